// The game in a real window: resized without a GL error; destroyed by another program (as a
// window manager's kill or `xdotool windowclose` does), it quits as when its window is closed,
// with its progress saved.

#include "AppRun.h"

#include <X11/Xlib.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

using namespace app_test;

// The first top-level window named `name`, or 0.
::Window FindWindow(Display* display, const char* name) {
    ::Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
    unsigned int count = 0;
    ::Window found = 0;
    if (!XQueryTree(display, root, &root, &parent, &children, &count)) return 0;
    for (unsigned int i = 0; i < count && !found; ++i) {
        char* title = nullptr;
        if (XFetchName(display, children[i], &title) && title) {
            if (std::string(title) == name) found = children[i];
            XFree(title);
        }
    }
    if (children) XFree(children);
    return found;
}

// Each resize makes the frame buffers anew; with the driver's debug output on (the test runs with
// WW_GL_DEBUG) any GL error is a line on standard error.
TEST_F(AppTest, AResizedWindowDrawsWithoutAGLError) {
    FinishedTutorialWith({});
    const std::string script =
        "{\"wait\":3}\n{\"resize\":[700,700]}\n{\"wait\":0.5}\n{\"resize\":[400,900]}\n"
        "{\"wait\":0.5}\n{\"quit\":true}\n";
    const auto scriptPath = dir_ / "script.jsonl";
    std::ofstream(scriptPath) << script;
    const std::string cmd = std::string(WOODWRIGHT_BINARY) + " --data-dir '" + Data().string() + "' --script '" +
                            scriptPath.string() + "' > /dev/null 2> '" + (dir_ / "stderr.txt").string() + "'";
    const int status = std::system(cmd.c_str());
    std::ifstream err(dir_ / "stderr.txt");
    const std::string stderrText((std::istreambuf_iterator<char>(err)), {});
    ASSERT_TRUE(WIFEXITED(status)) << stderrText;
    EXPECT_EQ(WEXITSTATUS(status), 0) << stderrText;
    EXPECT_EQ(stderrText.find("GL error"), std::string::npos) << stderrText;
}

TEST_F(AppTest, AWindowDestroyedFromOutsideQuitsCleanlyWithTheProgressSaved) {
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr) << "needs an X display (the test runs under Xvfb)";
    FinishedTutorialWith({{"CurrentGold", 250}});
    // A purchase, then a long wait the window's end cuts short.
    const auto scriptPath = dir_ / "script.jsonl";
    std::ofstream(scriptPath) << "{\"wait\":4}\n{\"click\":\"DealButton\"}\n{\"wait\":600}\n";
    const std::string cmd = std::string(WOODWRIGHT_BINARY) + " --data-dir '" + Data().string() + "' --script '" +
                            scriptPath.string() + "' > /dev/null 2> '" + (dir_ / "stderr.txt").string() + "'";
    int status = -1;
    std::thread game([&] { status = std::system(cmd.c_str()); });

    // Wait for the purchase to reach the disk, then destroy the window.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (SavedEntries().value("DealPrice", 100) != 110 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ::Window window = FindWindow(display, "Woodwright");
    ASSERT_NE(window, 0u) << "the game's window";
    XDestroyWindow(display, window);
    XFlush(display);
    game.join();
    XCloseDisplay(display);

    std::ifstream err(dir_ / "stderr.txt");
    const std::string stderrText((std::istreambuf_iterator<char>(err)), {});
    ASSERT_TRUE(WIFEXITED(status)) << stderrText;
    EXPECT_EQ(WEXITSTATUS(status), 0) << stderrText;
    // (A GL error may come from the frame under way when the drawable went: not checked here.)
    EXPECT_EQ(stderrText.find("X Error"), std::string::npos) << stderrText;
    EXPECT_NE(stderrText.find("destroyed from outside"), std::string::npos) << stderrText;
    const nlohmann::json saved = SavedEntries();
    EXPECT_EQ(saved["CurrentGold"], 150);
    EXPECT_EQ(saved["DealPrice"], 110);
    EXPECT_EQ(saved["AllMergablesList"].size(), 1u);
}

}  // namespace
