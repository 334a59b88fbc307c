#include "content/Bot.h"

#include "content/LatheBot.h"
#include "content/MergeBot.h"

namespace ww {

std::unique_ptr<Bot> CreateBot(const std::string& scene, int levels, std::ostream& out) {
    if (scene == "merge") return CreateMergeBot(levels, out);
    if (scene == "lathe") return CreateLatheBot(levels, out);
    return nullptr;
}

}  // namespace ww
