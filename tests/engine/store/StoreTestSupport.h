#pragma once
// Helpers shared by the store tests: a private temporary directory per test, whole-file reads
// and writes, and a listing of the files a store left next to its own.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace ww::test {

namespace fs = std::filesystem;

inline std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Names of the entries of `directory` that start with `prefix`, sorted.
inline std::vector<std::string> FilesStartingWith(const fs::path& directory, const std::string& prefix) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(directory, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) == 0) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Every test gets a fresh directory, removed afterwards; log lines are captured, not printed.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetLogToStderr(false);
        std::string pattern = (fs::temp_directory_path() / "ww-store-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        log_.emplace();
    }
    void TearDown() override {
        log_.reset();
        SetLogToStderr(true);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    [[nodiscard]] const fs::path& Dir() const { return dir_; }
    [[nodiscard]] LogCapture& Log() { return *log_; }
    [[nodiscard]] int Errors() { return log_->CountAtLevel(LogLevel::Error); }

private:
    fs::path dir_;
    std::optional<LogCapture> log_;
};

}  // namespace ww::test
