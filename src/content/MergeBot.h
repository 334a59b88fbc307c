#pragma once
#include "content/Bot.h"

namespace ww {

// Plays merge and carve: buys while affordable, merges equal tiers, drops, continues at the
// level end. With `report`, also one CSV row per level there (see MergeBotReportHeader).
[[nodiscard]] std::unique_ptr<Bot> CreateMergeBot(int levels, std::ostream& out, std::ostream* report = nullptr);

// The header line of the merge bot's CSV report.
inline constexpr const char* kMergeBotReportHeader = "level,drops,gold_earned,gold_held,deal,seconds";

}  // namespace ww
