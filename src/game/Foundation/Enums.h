#pragma once
// The merge scene's shared enumerations. Their integer values are stored in the save file and
// compared with level numbers, so they never change.

#include <cstdint>
#include <string_view>

namespace ww {

enum class GridState : std::int32_t { EMPTY = 0, OCCUPIED = 1 };

// Tier of a tool item. NINE is the top tier that play can reach; the tool table also holds
// tiers 0 and 10, which the spawner's clamp can ask for.
enum class MergableItemLevel : std::int32_t {
    ZERO = 0,
    ONE = 1,
    TWO = 2,
    THREE = 3,
    FOUR = 4,
    FIVE = 5,
    SIX = 6,
    SEVEN = 7,
    EIGHT = 8,
    NINE = 9,
    TEN = 10,
};

enum class MergableItemState : std::int32_t { ONGRID = 0, OFFGRID = 1 };

enum class CanvasTypes : std::int32_t {
    ButtonCanvas = 0,
    LoadingCanvas = 1,
    MoneyCanvas = 2,
    NewToolUnlockedCanvas = 3,
    NextLevelCanvas = 4,
    SettingsCanvas = 5,
};
inline constexpr CanvasTypes kAllCanvasTypes[] = {CanvasTypes::ButtonCanvas,    CanvasTypes::LoadingCanvas,
                                                  CanvasTypes::MoneyCanvas,     CanvasTypes::NewToolUnlockedCanvas,
                                                  CanvasTypes::NextLevelCanvas, CanvasTypes::SettingsCanvas};

enum class DropState : std::int32_t { DROP = 0, GRID = 1 };

enum class LogTypes : std::int32_t { LOG = 0, WARNING = 1, ERROR = 2 };

[[nodiscard]] constexpr std::string_view ToString(GridState s) {
    return s == GridState::EMPTY ? "EMPTY" : "OCCUPIED";
}
[[nodiscard]] constexpr std::string_view ToString(DropState s) {
    return s == DropState::DROP ? "DROP" : "GRID";
}
[[nodiscard]] constexpr std::string_view ToString(CanvasTypes c) {
    switch (c) {
        case CanvasTypes::ButtonCanvas:
            return "ButtonCanvas";
        case CanvasTypes::LoadingCanvas:
            return "LoadingCanvas";
        case CanvasTypes::MoneyCanvas:
            return "MoneyCanvas";
        case CanvasTypes::NewToolUnlockedCanvas:
            return "NewToolUnlockedCanvas";
        case CanvasTypes::NextLevelCanvas:
            return "NextLevelCanvas";
        case CanvasTypes::SettingsCanvas:
            return "SettingsCanvas";
    }
    return "";
}

}  // namespace ww
