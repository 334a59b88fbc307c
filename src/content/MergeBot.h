#pragma once
#include "content/Bot.h"

namespace ww {

// Plays merge and carve: buys while affordable, merges equal tiers, drops, continues at the
// level end.
[[nodiscard]] std::unique_ptr<Bot> CreateMergeBot(int levels, std::ostream& out);

}  // namespace ww
