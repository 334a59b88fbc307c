#pragma once
// Where the game keeps its files on this device.

#include <filesystem>
#include <optional>
#include <string>

namespace ww {

// The data directory: `overridePath` when given and not empty (the --data-dir option; a
// relative path is taken from the current directory), else $XDG_DATA_HOME/woodwright when that
// variable holds an absolute path, else $HOME/.local/share/woodwright, else (no home at all,
// with a warning) ./woodwright-data. The directory is
// created when missing. When it cannot be created this logs one error line and still returns
// the path: the stores then run in memory and do not report the same directory again.
[[nodiscard]] std::filesystem::path DataDirectory(const std::optional<std::string>& overridePath);

}  // namespace ww
