#include "content/merge/MergeBot.h"

namespace ww {

std::unique_ptr<Bot> CreateMergeBot(int /*levels*/, std::ostream& /*out*/) { return nullptr; }

}  // namespace ww
