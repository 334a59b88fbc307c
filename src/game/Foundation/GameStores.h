#pragma once
// The merge game's two stores on this device: the save store (progress) and the preference
// store (settings), both files in the data directory (file names and keys in SaveKeys.h).
//
// The application opens them once with its data directory; a test points them at a private
// temporary directory. Without a directory they keep values in memory only.
//
// The stores belong to one run (one Engine): when a new engine starts, they are read again
// from their files, as a fresh application start would read them, so a test can "restart the
// game" on the same data directory by creating a new engine. Main thread only.

#include "engine/store/PreferenceStore.h"
#include "engine/store/SaveStore.h"

#include <filesystem>

namespace ww {

class GameStores {
public:
    // Uses `dataDirectory` from now on and reads both files from it. Empty: memory only. Opening
    // the directory already open in this run keeps the stores as they are.
    static void Open(const std::filesystem::path& dataDirectory);

    [[nodiscard]] static SaveStore& Save();
    // One player action (a purchase, a move, a swap, a merge, a level end): every save-store
    // write made while the returned scope lives reaches the disk as one crash-safe change when
    // it ends, so that a crash leaves the progress as it was before the action or after it.
    // Scopes nest; the outermost one writes.
    [[nodiscard]] static SaveStore::Transaction Action();
    [[nodiscard]] static PreferenceStore& Preferences();
    // The directory given to Open, or empty (memory only).
    [[nodiscard]] static const std::filesystem::path& DataDirectory();
};

}  // namespace ww
