#include "game/Analytics/AnalyticsClient.h"

#include <nlohmann/json.hpp>

namespace ww {

JsonLinesAnalyticsClient::JsonLinesAnalyticsClient(std::function<std::filesystem::path()> directory)
    : directory_(std::move(directory)) {}

std::filesystem::path JsonLinesAnalyticsClient::FilePath() const {
    const std::filesystem::path dir = directory_ ? directory_() : std::filesystem::path{};
    return dir.empty() ? std::filesystem::path{} : dir / kFileName;
}

void JsonLinesAnalyticsClient::Send(const nlohmann::json& event) {
    const std::filesystem::path path = FilePath();
    if (path.empty()) return;
    // One line per event; replace rather than throw on text that is not valid UTF-8.
    const std::string line = event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    if (!log_ || log_->Path() != path) log_.emplace(path);
    log_->Append(line);
}

}  // namespace ww
