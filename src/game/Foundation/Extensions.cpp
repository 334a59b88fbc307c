/*
 * Forwards a message to LogError for ERROR and discards it otherwise.
 */
#include "game/Foundation/Extensions.h"

#include "engine/core/Log.h"

namespace ww::Extensions {

void Logger(std::string_view message, LogTypes logType) {
    if (logType == LogTypes::ERROR) LogError(message);
}

}  // namespace ww::Extensions
