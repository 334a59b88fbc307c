#pragma once
#include "content/Bot.h"

namespace ww {

// Plays the lathe: cuts toward the level's pattern, paints, stamps, is evaluated, goes on.
[[nodiscard]] std::unique_ptr<Bot> CreateLatheBot(int levels, std::ostream& out);

}  // namespace ww
