// The save store reading a file of arbitrary bytes, as the game reads save.json at start-up.
//
// Beyond not crashing: whatever the store keeps from a file, and then writes, it must read back
// without a complaint. A file the game wrote itself is never "damaged".

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "FuzzSupport.h"
#include "engine/core/Log.h"
#include "engine/store/OrderedMap.h"
#include "engine/store/SaveStore.h"
#include "game/Foundation/SaveKeys.h"

using namespace ww;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto& dir = fuzz::ScratchDirectory("save");
    const auto path = dir / "save.json";
    fuzz::WriteFile(path, std::string_view(reinterpret_cast<const char*>(data), size));

    SaveStore save;
    PreferenceStore unused;
    ApplyStoreRules(save, unused);
    save.Load(path);

    // Every read the game makes, and each stored key read as every type, so that wrong types
    // and their previews in error lines are reached too.
    const int gold = save.GetInt(SaveKeys::CurrentGold, 100);
    const int price = save.GetInt(SaveKeys::DealPrice, 100);
    if (gold < SaveKeys::MinGold || price < SaveKeys::MinDealPrice) fuzz::Fail("a read escaped its range");
    (void)save.GetInt(SaveKeys::MergableLevel, 1);
    (void)save.GetInt(SaveKeys::CurrentLevel, 1);
    (void)save.GetInt(SaveKeys::TutorialState, 0);
    (void)save.Get(SaveKeys::AllMergablesList, OrderedMap<glm::vec2, int>{});
    (void)save.Get(SaveKeys::BarkSave, OrderedMap<int, bool>{});
    (void)save.Get(SaveKeys::BlendWeightList, std::vector<float>{});
    for (const std::string& key : save.Keys()) {
        (void)save.GetString(key, "");
        (void)save.GetFloat(key, 0.0f);
        (void)save.GetBool(key, false);
    }

    // A purchase, as one action, and a restart.
    const std::vector<std::string> keysBefore = save.Keys();
    {
        SaveStore::Transaction action(save);
        save.Set(SaveKeys::CurrentGold, gold);
        save.Set(SaveKeys::DealPrice, price);
    }
    if (!save.WritesToDisk()) return 0;  // e.g. a damaged file that could not be moved aside
    LogCapture log;
    SaveStore reloaded;
    ApplyStoreRules(reloaded, unused);
    reloaded.Load(path);
    if (log.CountAtLevel(LogLevel::Error) != 0) fuzz::Fail("the store could not read back what it wrote");
    if (reloaded.GetInt(SaveKeys::CurrentGold, -1) != gold) fuzz::Fail("gold did not survive a write and a read");
    std::vector<std::string> expected = keysBefore;
    for (std::string_view k : {SaveKeys::CurrentGold, SaveKeys::DealPrice}) {
        if (std::find(expected.begin(), expected.end(), std::string(k)) == expected.end()) expected.emplace_back(k);
    }
    std::sort(expected.begin(), expected.end());
    if (reloaded.Keys() != expected) fuzz::Fail("a key was lost or invented by a write");
    return 0;
}
