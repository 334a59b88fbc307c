#pragma once
// Shared by the fuzz targets: a private scratch directory per process and a hard stop that
// libFuzzer (and the corpus replay) reports as a finding.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/core/Log.h"

namespace ww::fuzz {

// A directory of this process's own, emptied before each input and removed at exit.
inline const std::filesystem::path& ScratchDirectory(const char* name) {
    static const std::filesystem::path dir = [name] {
        SetLogToStderr(false);
        std::string pattern =
            (std::filesystem::temp_directory_path() / (std::string("ww-fuzz-") + name + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        static const std::string removeAtExit = pattern;
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(removeAtExit, ec);
        });
        return std::filesystem::path(pattern);
    }();
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        std::filesystem::remove_all(entry.path(), ec);
    return dir;
}

inline void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// An invariant of the code under test does not hold: stop with a message, as a crash would.
[[noreturn]] inline void Fail(const char* what) {
    std::fprintf(stderr, "fuzz invariant broken: %s\n", what);
    std::abort();
}

}  // namespace ww::fuzz
