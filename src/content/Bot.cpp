#include "content/Bot.h"

#include "content/lathe/LatheBot.h"
#include "content/merge/MergeBot.h"

namespace ww {

std::unique_ptr<Bot> CreateBot(const std::string& scene, int levels, std::ostream& out, std::ostream* report) {
    if (scene == "merge") return CreateMergeBot(levels, out, report);
    if (scene == "lathe") return CreateLatheBot(levels, out);
    return nullptr;
}

}  // namespace ww
