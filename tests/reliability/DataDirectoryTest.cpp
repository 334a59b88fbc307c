// The real game and its data directory as a hostile or careless user meets them: a second game
// started on a directory in use, links planted where the game writes, the signals a system
// sends to end a process, and a umask that would share the files with every user.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "GameProcess.h"

namespace ww::reliability {
namespace {

constexpr int kStartGold = 1000000;

std::string SeedSave() {
    return nlohmann::json{{"version", 1},
                          {"entries",
                           {{"CurrentGold", kStartGold},
                            {"DealPrice", 100},
                            {"TutorialState", 1},
                            {"AllMergablesList", nlohmann::json::array({nlohmann::json::array({{1.0, 2.0}, 1})})}}}}
        .dump();
}

nlohmann::json SavedEntries(const fs::path& data) {
    const auto document = nlohmann::json::parse(ReadAll(data / "save.json"), nullptr, false);
    return document.is_discarded() ? nlohmann::json() : document.value("entries", nlohmann::json());
}

// `purchases` purchases, each followed by a dump of the board, then a wait far longer than any
// test: the game plays on until it is told to stop.
std::string BuyThenWait(int purchases) {
    std::string script = "{\"wait\":3.2}\n";
    for (int i = 0; i < purchases; ++i) script += "{\"click\":\"DealButton\"}\n{\"frames\":2}\n{\"dump\":\"state\"}\n";
    // A script ends with its last command; the frame after the wait keeps the game going.
    return script + "{\"wait\":1000000}\n{\"frames\":1}\n";
}

// The bot plays; the console only keeps the run going until it is done.
const char* kBotScript = "{\"wait\":1000000}\n{\"frames\":1}\n";

// Plays so that every file of the data directory is written: on the merge board a purchase
// (save, analytics), the settings (preferences), the mode switch (app settings), the services
// (their log, the device identifier); then a lathe level passed (the player file).
void PlayEveryWriter(const fs::path& data, const fs::path& work) {
    GameProcess merge(data, work,
                      "{\"wait\":3.2}\n{\"click\":\"DealButton\"}\n{\"wait\":0.5}\n{\"click\":\"SettingsButton\"}\n"
                      "{\"wait\":0.5}\n{\"click\":\"Sound\"}\n{\"wait\":0.2}\n{\"dump\":\"state\"}\n",
                      {}, "merge-");
    EXPECT_EQ(merge.Wait(), 0) << merge.Stderr();
    GameProcess lathe(data, work, kBotScript, {"--scene", "lathe", "--bot", "--levels", "1"}, "lathe-");
    EXPECT_EQ(lathe.Wait(), 0) << lathe.Stderr();
}

int ModeOf(const fs::path& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

TEST(DataDirectory, ASecondGameOnADirectoryInUseIsRefusedAndTheFirstPlaysOn) {
    TempDir work("second-game");
    const fs::path data = work.Path() / "data";
    fs::create_directories(data);
    WriteAll(data / "save.json", SeedSave());

    GameProcess first(data, work.Path(), BuyThenWait(1), {}, "first-");
    ASSERT_TRUE(first.WaitForDumps(1)) << first.Stderr();

    GameProcess second(data, work.Path(), "{\"wait\":3.2}\n{\"click\":\"DealButton\"}\n{\"dump\":\"state\"}\n", {},
                       "second-");
    EXPECT_NE(second.Wait(), 0);
    const std::vector<std::string> errors = second.ErrorLines();
    ASSERT_EQ(errors.size(), 1u) << second.Stderr();
    EXPECT_NE(errors[0].find(data.string()), std::string::npos) << errors[0];
    EXPECT_TRUE(second.Dumps().empty()) << "the second game never played";

    // The first game ends normally and its purchase is what the directory holds.
    const nlohmann::json shown = first.Dumps().back();
    EXPECT_EQ(first.Signal(SIGTERM), 0);
    EXPECT_TRUE(first.ErrorLines().empty()) << first.Stderr();
    const nlohmann::json saved = SavedEntries(data);
    EXPECT_EQ(saved.value("CurrentGold", -1), shown["gold"]);
    EXPECT_EQ(saved.value("CurrentGold", -1), kStartGold - 100);
    EXPECT_EQ(saved.value("DealPrice", -1), 110);
    EXPECT_EQ(saved["AllMergablesList"].size(), 2u);

    // The lock dies with its process: after a kill the next game starts at once.
    GameProcess killed(data, work.Path(), BuyThenWait(1), {}, "killed-");
    ASSERT_TRUE(killed.WaitForDumps(1)) << killed.Stderr();
    EXPECT_EQ(killed.Kill(), -SIGKILL);
    GameProcess after(data, work.Path(), "{\"wait\":3.2}\n{\"dump\":\"state\"}\n", {}, "after-");
    EXPECT_EQ(after.Wait(), 0) << after.Stderr();
    EXPECT_TRUE(after.ErrorLines().empty()) << after.Stderr();
    ASSERT_EQ(after.Dumps().size(), 1u);
}

// What a headless game holds when SIGTERM, SIGINT or SIGHUP arrives is on the disk when it
// ends, and it ends as a normal quit does.
TEST(DataDirectory, EachQuitSignalEndsAHeadlessGameCleanlyWithEverythingWritten) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        TempDir work("signal");
        const fs::path data = work.Path() / "data";
        fs::create_directories(data);
        WriteAll(data / "save.json", SeedSave());
        GameProcess game(data, work.Path(), BuyThenWait(5));
        ASSERT_TRUE(game.WaitForDumps(5)) << game.Stderr();
        EXPECT_EQ(game.Signal(signal), 0) << "a normal quit, not a death by the signal";
        const nlohmann::json shown = game.Dumps().back();
        const nlohmann::json saved = SavedEntries(data);
        EXPECT_EQ(saved.value("CurrentGold", -1), shown["gold"]);
        EXPECT_EQ(saved.value("DealPrice", -1), shown["dealPrice"]);
        EXPECT_EQ(saved.value("DealPrice", -1), 150) << "all five purchases";
        EXPECT_EQ(saved["AllMergablesList"].size(), shown["saved"].size());
        EXPECT_TRUE(game.ErrorLines().empty()) << game.Stderr();
    }
}

// Links at every temporary and log name, pointing outside the data directory, at files that
// exist and at names that do not: nothing outside is written or created. The store files that
// are links themselves are replaced by the game's rename, as any store file is.
TEST(DataDirectory, LinksPlantedWhereTheGameWritesRedirectNothing) {
    const std::vector<std::string> temporaries = {"save.json.tmp", "preferences.json.tmp", "player_data.txt.tmp",
                                                  "app.json.tmp", "device_id.tmp"};
    const std::vector<std::string> logs = {"services.jsonl", "analytics.jsonl"};
    for (const bool dangling : {false, true}) {
        SCOPED_TRACE(dangling ? "links to names that do not exist" : "links to files that exist");
        TempDir work("links");
        const fs::path data = work.Path() / "data";
        const fs::path outside = work.Path() / "outside";
        fs::create_directories(data);
        fs::create_directories(outside);
        WriteAll(outside / "save.json", SeedSave());
        fs::create_symlink(outside / "save.json", data / "save.json");
        std::vector<std::string> planted = temporaries;
        planted.insert(planted.end(), logs.begin(), logs.end());
        for (const std::string& name : planted) {
            if (!dangling) WriteAll(outside / name, "not the game's");
            fs::create_symlink(outside / name, data / name);
        }

        WriteAll(data / "notes.tmp", "the user's own");  // a directory given by --data-dir may hold anything
        PlayEveryWriter(data, work.Path());

        for (const std::string& name : planted) {
            if (dangling) {
                EXPECT_FALSE(fs::exists(fs::symlink_status(outside / name))) << name << " was created outside";
            } else {
                EXPECT_EQ(ReadAll(outside / name), "not the game's") << name << " was written through its link";
            }
        }
        EXPECT_EQ(ReadAll(outside / "save.json"), SeedSave()) << "the linked save was written through";
        for (const char* name : {"save.json", "preferences.json", "player_data.txt", "app.json", "device_id"}) {
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(data / name))) << name << " is the game's own file";
        }
        EXPECT_EQ(SavedEntries(data).value("CurrentGold", -1), kStartGold - 100)
            << "read through the link, then replaced";
        for (const auto& entry : fs::directory_iterator(data)) {
            if (entry.path().filename() == "notes.tmp") continue;
            EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos)
                << entry.path().filename() << " is left";
        }
        EXPECT_EQ(ReadAll(data / "notes.tmp"), "the user's own") << "only the game's own temporaries are cleared";
    }
}

TEST(DataDirectory, TheGameKeepsItsFilesToItsUser) {
    TempDir work("private");
    const fs::path data = work.Path() / "nested" / "data";  // made by the game
    const mode_t previous = ::umask(022);
    {
        GameProcess first(data, work.Path(), "{\"wait\":1}\n", {}, "first-");  // the first start: the tutorial
        EXPECT_EQ(first.Wait(), 0) << first.Stderr();
        WriteAll(data / "save.json", SeedSave());  // as the test writes it: 0644
        // Files as earlier versions left them, readable by all; the identifier is never rewritten.
        std::ofstream(data / "services.jsonl", std::ios::app) << "{\"service\":\"earlier\"}\n";
        for (const char* name : {"device_id", "services.jsonl"}) fs::permissions(data / name, fs::perms(0644));
        PlayEveryWriter(data, work.Path());
    }
    ::umask(previous);
    EXPECT_EQ(ModeOf(data), 0700);
    EXPECT_EQ(ModeOf(data.parent_path()), 0700);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(data)) {
        names.push_back(entry.path().filename().string());
        EXPECT_EQ(ModeOf(entry.path()), 0600) << entry.path().filename();
    }
    for (const char* name : {"save.json", "preferences.json", "player_data.txt", "app.json", "device_id",
                             "services.jsonl", "analytics.jsonl"}) {
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name << " was not written";
    }
}

}  // namespace
}  // namespace ww::reliability
