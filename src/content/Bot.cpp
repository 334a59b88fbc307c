/*
 * Picks the bot by exact scene name; `report` goes to the merge bot alone, and other names give
 * null.
 */
#include "content/Bot.h"

#include "content/LatheBot.h"
#include "content/MergeBot.h"

namespace ww {

std::unique_ptr<Bot> CreateBot(const std::string& scene, int levels, std::ostream& out, std::ostream* report) {
    if (scene == "merge") return CreateMergeBot(levels, out, report);
    if (scene == "lathe") return CreateLatheBot(levels, out);
    return nullptr;
}

}  // namespace ww
