#include "game/Analytics/AnalyticsClient.h"

#include "engine/core/Log.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>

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
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::app);
    if (out) {
        out.write(line.data(), static_cast<std::streamsize>(line.size()));
        out.flush();
    }
    if (!out) {
        if (!failureReported_) {
            failureReported_ = true;
            LogError("Cannot write analytics events to \"" + path.string() +
                     "\"; events are dropped until the file can be written again");
        }
        return;
    }
    failureReported_ = false;
}

}  // namespace ww
