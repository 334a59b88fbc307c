/*
 * Grades a level by the drops it took and shows the grade on a panel. DropTally adds each drop
 * event to a count in the save store, tagged with its level. When LevelStars is enabled, it reads
 * that count back, compares it with the number of ClampElements found, and sets the star colours
 * and the caption.
 */
#include "content/merge/LevelStars.h"

#include "engine/core/Engine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/CarvingStage/ClampElement.h"
#include "game/Foundation/EventManager.h"
#include "game/Foundation/GameStores.h"
#include "game/Foundation/SaveKeys.h"
#include "game/MergeBoard/LevelManager.h"

#include <algorithm>

namespace ww {
namespace {

constexpr glm::vec4 kUnearned{0.32f, 0.27f, 0.24f, 0.45f};

}  // namespace

// With 4 sections, up to 4 drops give 3 stars, 5 to 8 give 2, and 9 or more give 1. A section
// count below 1 is taken as 1.
int MergeLevelStars(int drops, int sections) {
    sections = std::max(sections, 1);
    if (drops <= sections) return 3;
    return drops <= 2 * sections ? 2 : 1;
}

std::string MergeLevelStarsCaption(int drops, int sections) {
    const std::string carved = std::to_string(drops) + (drops == 1 ? " drop" : " drops");
    if (MergeLevelStars(drops, sections) == 3) return "Carved in " + carved + ": top marks!";
    return carved + " (3 stars: " + std::to_string(std::max(sections, 1)) + " or fewer)";
}

int DropTally::DropsOf(int level) {
    const SaveStore& save = GameStores::Save();
    if (save.GetInt(SaveKeys::LevelDropsLevel, 0) != level) return 0;
    return save.GetInt(SaveKeys::LevelDrops, 0);
}

void DropTally::OnEnable() {
    EventManager::Bus().MergableDrop.Add(this, &DropTally::Count);
}
void DropTally::OnDisable() {
    EventManager::Bus().MergableDrop.Remove(this, &DropTally::Count);
}

void DropTally::Count() {
    const int level = LevelManager::Run().CurrentLevel;
    const int drops = DropsOf(level);
    // The old count is read above, before the level tag changes: DropsOf gives 0 for another
    // level's tag, so a new level's first drop stores 1.
    const auto drop = GameStores::Action();  // one write for the drop
    GameStores::Save().Set(SaveKeys::LevelDropsLevel, level);
    // Capping before the add keeps the stored count at MaxCurrentLevel at most.
    GameStores::Save().Set(SaveKeys::LevelDrops, std::min(drops, SaveKeys::MaxCurrentLevel - 1) + 1);
}

void LevelStars::OnEnable() {
    const int drops = DropTally::DropsOf(LevelManager::Run().CurrentLevel);
    const int sections = static_cast<int>(engine().FindObjectsOfType<ClampElement>(true).size());
    // A level finished before drops were counted (an older save) shows its stars as it did.
    const int earned = drops > 0 ? MergeLevelStars(drops, sections) : 3;
    for (std::size_t i = 0; i < stars.size(); ++i) {
        if (Image* star = stars[i].Get()) star->color = static_cast<int>(i) < earned ? glm::vec4(1.0f) : kUnearned;
    }
    if (Text* text = caption.Get()) {
        text->SetText(drops > 0 ? MergeLevelStarsCaption(drops, sections) : "");
    }
}

}  // namespace ww
