#include "game/Foundation/GameStores.h"

#include "engine/core/Engine.h"
#include "game/Foundation/SaveKeys.h"

#include <cstdint>
#include <limits>
#include <string>

namespace ww {
namespace {

struct StoresState {
    std::filesystem::path directory;
    std::uint64_t engineSerial = 0;
    bool loaded = false;
    SaveStore save;
    PreferenceStore preferences;
};

StoresState& Raw() {
    static StoresState state;
    return state;
}

void Reload(StoresState& s) {
    if (s.directory.empty()) {
        s.save = SaveStore{};
        s.preferences = PreferenceStore{};
        ApplyStoreRules(s.save, s.preferences);
    } else {
        ApplyStoreRules(s.save, s.preferences);
        s.save.Load(s.directory / StoreFiles::SaveStore);
        s.preferences.Load(s.directory / StoreFiles::PreferenceStore);
    }
    s.loaded = true;
}

StoresState& State() {
    StoresState& s = Raw();
    const Engine* engine = Engine::Current();
    const std::uint64_t serial = engine ? engine->Serial() : 0;
    if (!s.loaded || serial != s.engineSerial) {
        s.engineSerial = serial;
        Reload(s);
    }
    return s;
}

}  // namespace

void GameStores::Open(const std::filesystem::path& dataDirectory) {
    StoresState& s = Raw();
    s.directory = dataDirectory;
    const Engine* engine = Engine::Current();
    s.engineSerial = engine ? engine->Serial() : 0;
    Reload(s);
}

SaveStore& GameStores::Save() { return State().save; }
SaveStore::Transaction GameStores::Action() { return SaveStore::Transaction(Save()); }
PreferenceStore& GameStores::Preferences() { return State().preferences; }
const std::filesystem::path& GameStores::DataDirectory() { return Raw().directory; }

}  // namespace ww
