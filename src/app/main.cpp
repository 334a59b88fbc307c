/*
 * Turns the command line into an AppOptions and hands it to the program's entry: StartWebApp in an
 * Emscripten build, RunApp elsewhere. What that call returns becomes the exit code. Parsing comes
 * first, so a bad argument ends the process before either one starts.
 */
#include "app/App.h"

#include <CLI/CLI.hpp>

// What escapes here is a fault, and terminate names it and aborts, which shows it better than an
// exit code would.
// NOLINTNEXTLINE(bugprone-exception-escape)
int main(int argc, char** argv) {
    // CLI11 keeps references to these members and writes them while parsing, so the struct is
    // declared before `cli` and outlives it. An option left out keeps its default.
    ww::AppOptions options;
    CLI::App cli{"Woodwright: merge chisels, carve logs, turn wood on the lathe."};
    cli.add_flag("--headless", options.headless, "Run without a window or an audio device");
    // The check refuses negative counts, so the default of -1 (no limit) holds only when the
    // option is absent.
    cli.add_option("--frames", options.frames, "Stop after N frames")->check(CLI::NonNegativeNumber);
    cli.add_option("--fixed-dt", options.fixedDt, "Fixed frame time in seconds (deterministic mode)")
        ->check(CLI::Range(0.0f, 1.0f));
    cli.add_option("--seed", options.seed, "Seed of the random source");
    cli.add_option("--data-dir", options.dataDir, "Directory of the saved progress and settings");
    cli.add_option("--script", options.script, "Automation console: a file of JSON lines, or - for stdin");
    cli.add_option("--scene", options.scene, "Scene to open: merge, lathe or demo (default: the mode played last)");
    cli.add_option("--screenshot", options.screenshot, "Write a PNG of the last frame (or of --screenshot-frame)");
    cli.add_option("--screenshot-frame", options.screenshotFrame, "Frame number the screenshot is taken at");
    cli.add_flag("--bot", options.bot, "A built-in player plays the scene (merge or lathe)");
    cli.add_option("--levels", options.levels, "Levels the bot plays")->check(CLI::Range(1, 100000));
    cli.add_option("--bot-report", options.botReport,
                   "CSV file of the merge bot's levels (level, drops, gold earned, gold held, deal, seconds)");
    cli.add_flag("--verbose", options.verbose, "Also write the log's debug lines (traces) to standard error");
    cli.add_option("--width", options.width, "Window width")->check(CLI::Range(160, 8192));
    cli.add_option("--height", options.height, "Window height")->check(CLI::Range(160, 8192));
    // The macro itself returns from main when parsing throws, for --help as well as for bad
    // values.
    CLI11_PARSE(cli, argc, argv);
#ifdef __EMSCRIPTEN__
    return ww::StartWebApp(options);  // the page's URL parameters arrive here as the options
#else
    return ww::RunApp(options);
#endif
}
