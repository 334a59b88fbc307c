#pragma once
// Where analytics events go. The publisher's package is an outside service; the game talks to
// it through this interface and ships a local default client that keeps every event in a file.

#include "engine/store/AppendLog.h"

#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <functional>
#include <optional>

namespace ww {

class AnalyticsClient {
public:
    virtual ~AnalyticsClient() = default;
    // One event as a JSON object. Must never throw or stop the game; failures are the
    // client's to report.
    virtual void Send(const nlohmann::json& event) = 0;
};

// Appends one compact JSON line per event to "analytics.jsonl" in a directory, kept to a bounded
// size (AppendLog). The directory is asked for at every event (it may be set up after the
// client); an empty one means events are dropped. A failed write is logged once per directory.
class JsonLinesAnalyticsClient : public AnalyticsClient {
public:
    static constexpr const char* kFileName = "analytics.jsonl";

    explicit JsonLinesAnalyticsClient(std::function<std::filesystem::path()> directory);
    void Send(const nlohmann::json& event) override;

    [[nodiscard]] std::filesystem::path FilePath() const;

private:
    std::function<std::filesystem::path()> directory_;
    std::optional<AppendLog> log_;
};

}  // namespace ww
