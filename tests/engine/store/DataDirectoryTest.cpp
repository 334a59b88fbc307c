/*
 * Checks which folder DataDirectory picks and that the folder exists afterwards. A table of cases
 * feeds an override path plus temporary values of XDG_DATA_HOME and HOME, and compares each result
 * with a path under the fixture's own directory. The environment is process-wide state, so
 * ScopedEnv changes it only while its guards are alive, and the call under test has to fall inside
 * that span.
 */
#include "engine/store/DataDirectory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "StoreTestSupport.h"

namespace ww::test {
namespace {

// Sets (or, with nullopt, unsets) an environment variable and restores it afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
        // Has to run before Apply, which replaces the value getenv points to. old_ stays nullopt
        // for a variable that was unset, so the destructor unsets it again rather than leaving it
        // empty.
        if (const char* old = std::getenv(name)) old_ = old;
        Apply(value);
    }
    ~ScopedEnv() { Apply(old_); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    void Apply(const std::optional<std::string>& value) {
        if (value) {
            ::setenv(name_, value->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    // Held as a bare pointer, so the name must outlive the object; the tests pass string literals.
    const char* name_;
    std::optional<std::string> old_;
};

using DataDirectoryTest = StoreTest;

TEST_F(DataDirectoryTest, ChoosesOverrideThenXdgThenHomeAndCreatesIt) {
    const std::string root = Dir().string();
    struct Case {
        const char* name;
        std::optional<std::string> overridePath;
        std::optional<std::string> xdg;
        std::optional<std::string> home;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"override wins", root + "/custom", root + "/xdg", root + "/home", root + "/custom"},
        {"trailing slash dropped", root + "/custom2/", std::nullopt, root + "/home", root + "/custom2"},
        {"empty override ignored", "", root + "/xdg", root + "/home", root + "/xdg/woodwright"},
        {"xdg", std::nullopt, root + "/xdg", root + "/home", root + "/xdg/woodwright"},
        {"relative xdg ignored", std::nullopt, "relative/xdg", root + "/home", root + "/home/.local/share/woodwright"},
        {"empty xdg ignored", std::nullopt, "", root + "/home", root + "/home/.local/share/woodwright"},
        {"home", std::nullopt, std::nullopt, root + "/home2", root + "/home2/.local/share/woodwright"},
    };
    for (const Case& c : cases) {
        // Both guards end with each pass, so one case's values never leak into the next.
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        const fs::path dir = DataDirectory(c.overridePath);
        EXPECT_EQ(dir, fs::path(c.expected)) << c.name;
        EXPECT_TRUE(fs::is_directory(dir)) << c.name;
    }
    EXPECT_EQ(Errors(), 0);
}

TEST_F(DataDirectoryTest, AnExistingDirectoryIsKept) {
    const fs::path dir = Dir() / "data";
    fs::create_directory(dir);
    // A marker file: it would be gone or changed if the directory were emptied or recreated.
    WriteBytes(dir / "save.json", "{}");
    EXPECT_EQ(DataDirectory(dir.string()), dir);
    EXPECT_EQ(ReadBytes(dir / "save.json"), "{}");
    EXPECT_EQ(Errors(), 0);
}

}  // namespace
}  // namespace ww::test
