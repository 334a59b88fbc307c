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

// Which keys the game reads and what each may hold, given to the stores before they load.
void SetRules(SaveStore& save, PreferenceStore& preferences) {
    save.SetKnownKeys({std::string(SaveKeys::CurrentGold), std::string(SaveKeys::DealPrice),
                       std::string(SaveKeys::MergableLevel), std::string(SaveKeys::CurrentLevel),
                       std::string(SaveKeys::AllMergablesList), std::string(SaveKeys::TutorialState),
                       std::string(SaveKeys::BarkSave), std::string(SaveKeys::BlendWeightList)});
    save.SetRange(SaveKeys::CurrentGold, SaveKeys::MinGold, SaveKeys::MaxGold);
    save.SetRange(SaveKeys::DealPrice, SaveKeys::MinDealPrice, SaveKeys::MaxDealPrice);
    save.SetRange(SaveKeys::MergableLevel, 1, SaveKeys::MaxMergableLevel);
    save.SetRange(SaveKeys::CurrentLevel, 1, SaveKeys::MaxCurrentLevel);
    // No range for "TutorialState": any value but 0 counts as finished, so a damaged one never
    // takes the player for a newcomer and wipes their progress.
    // The wood collider keys are made from object names; only the two settings are fixed.
    preferences.SetKnownKeys({std::string(PreferenceKeys::SoundOnOffCheck), std::string(PreferenceKeys::VibroOnOffCheck)});
    preferences.SetRange(PreferenceKeys::SoundOnOffCheck, 0, std::numeric_limits<int>::max());
    preferences.SetRange(PreferenceKeys::VibroOnOffCheck, 0, std::numeric_limits<int>::max());
}

void Reload(StoresState& s) {
    if (s.directory.empty()) {
        s.save = SaveStore{};
        s.preferences = PreferenceStore{};
        SetRules(s.save, s.preferences);
    } else {
        SetRules(s.save, s.preferences);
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
