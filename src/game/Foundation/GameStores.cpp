#include "game/Foundation/GameStores.h"

#include "engine/core/Engine.h"
#include "game/Foundation/SaveKeys.h"

#include <cstdint>
#include <limits>
#include <string>

namespace ww {
namespace {

// One engine's stores (Engine::State): a new engine reads the files again.
struct StoresState {
    std::filesystem::path directory;
    bool loaded = false;
    SaveStore save;
    PreferenceStore preferences;
};

StoresState& Raw() {
    return CurrentState<StoresState>();
}

void Reload(StoresState& s) {
    if (s.directory.empty()) {
        s.save = SaveStore{};
        s.preferences = PreferenceStore{};
        ApplyStoreRules(s.save, s.preferences);
    } else {
        ApplyStoreRules(s.save, s.preferences);
        // An action's write must not stall the frame that made it.
        s.save.SetWritesInBackground(true);
        s.preferences.SetWritesInBackground(true);
        s.save.Load(s.directory / StoreFiles::SaveStore);
        s.preferences.Load(s.directory / StoreFiles::PreferenceStore);
    }
    s.loaded = true;
}

StoresState& State() {
    StoresState& s = Raw();
    if (!s.loaded) Reload(s);
    return s;
}

}  // namespace

void GameStores::Open(const std::filesystem::path& dataDirectory) {
    StoresState& s = Raw();
    // The scene set-up and the scene each open the stores; reading the files twice in one run
    // would report a damaged or unreadable file twice.
    if (s.loaded && s.directory == dataDirectory) return;
    s.directory = dataDirectory;
    Reload(s);
}

SaveStore& GameStores::Save() {
    return State().save;
}
SaveStore::Transaction GameStores::Action() {
    return SaveStore::Transaction(Save());
}
PreferenceStore& GameStores::Preferences() {
    return State().preferences;
}
const std::filesystem::path& GameStores::DataDirectory() {
    return Raw().directory;
}

}  // namespace ww
