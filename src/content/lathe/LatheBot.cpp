#include "content/lathe/LatheBot.h"

namespace ww {

std::unique_ptr<Bot> CreateLatheBot(int /*levels*/, std::ostream& /*out*/) { return nullptr; }

}  // namespace ww
