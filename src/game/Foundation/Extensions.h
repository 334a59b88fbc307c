#pragma once
#include "game/Foundation/Enums.h"

#include <sstream>
#include <string>
#include <string_view>

namespace ww::Extensions {

// Level-filtered logging: only ERROR reaches the engine log; LOG and WARNING write nothing.
void Logger(std::string_view message, LogTypes logType);

template <class T>
void Logger(const T& message, LogTypes logType) {
    if (logType != LogTypes::ERROR) return;
    std::ostringstream text;
    text << message;
    Logger(std::string_view(text.str()), logType);
}

}  // namespace ww::Extensions
