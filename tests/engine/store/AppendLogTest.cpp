// The appended records (service calls, analytics events): bounded on the device with the
// newest lines kept, never written through a link, private to the user.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "StoreTestSupport.h"
#include "engine/store/AppendLog.h"

namespace ww::test {
namespace {

using AppendLogTest = StoreTest;

// Splits at each '\n' and leaves the newline out. Text after the last newline is not returned, so
// "a\nb" gives only "a".
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    return lines;
}

TEST_F(AppendLogTest, AFullFileMakesWayForTheNewestLinesAndTheTwoStayBounded) {
    constexpr std::size_t kBound = 100;
    AppendLog log(Dir() / "events.jsonl", kBound);
    // Ten lines of 7 bytes and forty of 8 make 390 bytes. Two files of at most 100 bytes cannot
    // hold that, so older lines must have been dropped along the way.
    for (int i = 0; i < 50; ++i) ASSERT_TRUE(log.Append("line " + std::to_string(i) + "\n"));

    const std::string current = ReadBytes(log.Path());
    const std::string older = ReadBytes(log.RotatedPath());
    EXPECT_LE(current.size(), kBound);
    EXPECT_LE(older.size(), kBound);
    // The rotated file holds the earlier lines, so it goes first to restore the order of writing.
    const std::vector<std::string> kept = Lines(older + current);
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(kept.back(), "line 49") << "the newest line is kept";
    // What is kept is the unbroken tail of what was written.
    const int first = std::stoi(kept.front().substr(5));
    // The number starts after the five characters of "line ". Counting up from the first kept one
    // shows a gap or a swap at the seam between the two files.
    for (std::size_t i = 0; i < kept.size(); ++i)
        EXPECT_EQ(kept[i], "line " + std::to_string(first + static_cast<int>(i)));
    EXPECT_EQ(FilesStartingWith(Dir(), "events.jsonl"), (std::vector<std::string>{"events.jsonl", "events.jsonl.1"}));
}

TEST_F(AppendLogTest, ALineLongerThanTheBoundStillLandsWhole) {
    AppendLog log(Dir() / "events.jsonl", 10);
    ASSERT_TRUE(log.Append("short\n"));
    // These 41 bytes exceed the bound of 10 even in an empty file. The log moves "short" aside
    // first, then writes the line uncut.
    ASSERT_TRUE(log.Append(std::string(40, 'x') + "\n"));
    EXPECT_EQ(ReadBytes(log.Path()), std::string(40, 'x') + "\n");
    EXPECT_EQ(ReadBytes(log.RotatedPath()), "short\n");
}

TEST_F(AppendLogTest, ALinkAtTheFileIsRefusedWithOneErrorAndItsTargetIsUntouched) {
    const fs::path outside = Dir() / "outside.txt";
    WriteBytes(outside, "someone else's");
    fs::create_directories(Dir() / "data");
    fs::create_symlink(outside, Dir() / "data" / "events.jsonl");
    AppendLog log(Dir() / "data" / "events.jsonl");
    EXPECT_FALSE(log.Append("one\n"));
    // The second refusal is reported to the caller as well, but adds no second line to the log.
    EXPECT_FALSE(log.Append("two\n"));
    EXPECT_EQ(ReadBytes(outside), "someone else's");
    EXPECT_EQ(Errors(), 1);
    EXPECT_EQ(Log().CountContaining("events.jsonl"), 1);
}

TEST_F(AppendLogTest, FilesAreTheUsersAloneWhateverTheUmask) {
    // A umask of 0 masks nothing, so the modes checked below come from the log itself. It is put
    // back before the first ASSERT, which could leave the test early.
    const mode_t previous = ::umask(0);
    const fs::path file = Dir() / "made" / "events.jsonl";
    AppendLog log(file);
    EXPECT_TRUE(log.Append("one\n"));
    // A file of an earlier version, readable by all, is made private at its next line.
    const fs::path old = Dir() / "old.jsonl";
    WriteBytes(old, "before\n");
    fs::permissions(old, fs::perms(0644));
    EXPECT_TRUE(AppendLog(old).Append("after\n"));
    ::umask(previous);
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also carries.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(file.parent_path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(old.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(ReadBytes(old), "before\nafter\n");
}

}  // namespace
}  // namespace ww::test
