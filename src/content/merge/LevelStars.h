#pragma once
// The stars of the level-complete panel stand for how few drops carved the level: three when
// it took no more drops than it has sections, two for up to twice that, one for more. The panel
// says how many drops it took and what three stars take. Drops are counted per level in the
// save store ("LevelDrops" for the level "LevelDropsLevel"), so a restart keeps the count.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <array>
#include <string>

namespace ww {

class Image;
class Text;

// Stars for `drops` drops on a level of `sections` sections (both at least 1).
[[nodiscard]] int MergeLevelStars(int drops, int sections);
// What the panel says under the stars.
[[nodiscard]] std::string MergeLevelStarsCaption(int drops, int sections);

// Counts the drops of the level being played (Drop pressed), in the save store.
class DropTally : public Component {
public:
    // The drops counted for `level`; 0 when none were counted for it.
    [[nodiscard]] static int DropsOf(int level);

    void OnEnable() override;
    void OnDisable() override;
    std::string TypeName() const override { return "DropTally"; }

private:
    void Count();
};

// On the level-complete card: lights the stars earned and writes the caption when it opens.
class LevelStars : public Component {
public:
    std::array<Handle<Image>, 3> stars;  // left to right
    Handle<Text> caption;

    void OnEnable() override;
    std::string TypeName() const override { return "LevelStars"; }
};

}  // namespace ww
