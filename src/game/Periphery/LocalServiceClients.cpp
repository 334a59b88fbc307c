/*
 * Stands in for the three outside services by recording each request and answering on the spot.
 * The clients share one ServiceCallLog, so their calls land in a single sequence in the order they
 * were made. Ad mediation and the social client run the caller's callbacks inside Initialise,
 * before it returns, so a caller must be ready for them by then.
 */
#include "game/Periphery/LocalServiceClients.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "game/Periphery/ServiceSettings.h"

namespace ww {

ServiceCallLog::ServiceCallLog(std::filesystem::path file) : file_(std::move(file)) {
    // Built from the member, because the parameter has already been moved from. With an empty path
    // there is no appender and Append only fills calls_.
    if (!file_.empty()) appender_.emplace(file_);
}

void ServiceCallLog::Append(nlohmann::json call) {
    // A record of what happened, not state: appending a line is enough, a torn last line after
    // a crash costs only that line. Failures are reported by the appender, once.
    if (appender_) appender_->Append(call.dump() + '\n');
    // Moved last: the line above still needs the contents to write the text.
    calls_.push_back(std::move(call));
}

namespace {

nlohmann::json Call(const char* service, const char* call) {
    return {{"service", service}, {"call", call}};
}

}  // namespace

// The callback is only stored here and runs from the first Initialise, so it must be subscribed
// before that call.
void LocalAdMediationClient::SubscribeInitialised(std::function<void()> initialised) {
    log_->Append(Call("adMediation", "SubscribeInitialised"));
    subscribers_.push_back(std::move(initialised));
}

void LocalAdMediationClient::SetSdkKey(const std::string& sdkKey) {
    auto call = Call("adMediation", "SetSdkKey");
    // Wrapped only to get the fingerprint; the key itself never enters the record.
    call["sdkKey"] = SecretSetting(sdkKey).Fingerprint();
    log_->Append(std::move(call));
}

void LocalAdMediationClient::SetUserId(const std::string& userId) {
    auto call = Call("adMediation", "SetUserId");
    call["userId"] = userId;
    log_->Append(std::move(call));
}

void LocalAdMediationClient::SetVerboseLogging(bool enabled) {
    auto call = Call("adMediation", "SetVerboseLogging");
    call["enabled"] = enabled;
    log_->Append(std::move(call));
}

void LocalAdMediationClient::Initialise() {
    log_->Append(Call("adMediation", "Initialise"));
    // A repeated call is recorded as "Initialise" but adds no second "Initialised" and runs no
    // subscriber again.
    if (initialised_) return;
    // Set before the subscribers run, so one that calls Initialise again returns at the check
    // above instead of recursing.
    initialised_ = true;
    log_->Append(Call("adMediation", "Initialised"));
    // Growing subscribers_ during the loop could reallocate it and invalidate the iterators; the
    // copy stays fixed.
    const auto subscribers = subscribers_;  // a subscriber may subscribe again
    for (const auto& s : subscribers) s();
}

void LocalAttributionClient::AttachSdkComponent(SceneObject& object) {
    auto call = Call("attribution", "AttachSdkComponent");
    call["object"] = object.Name();
    log_->Append(std::move(call));
    object.AddComponent<AttributionSdkComponent>();
}

void LocalAttributionClient::Start(const AttributionConfig& config) {
    auto call = Call("attribution", "Start");
    call["appToken"] = SecretSetting(config.appToken).Fingerprint();
    call["environment"] = ToString(config.environment);
    call["allowSuppressLogLevel"] = config.allowSuppressLogLevel;
    call["logLevel"] = ToString(config.logLevel);
    call["sendInBackground"] = config.sendInBackground;
    log_->Append(std::move(call));
}

bool LocalSocialClient::IsInitialised() const {
    return initialised_;
}

void LocalSocialClient::Initialise(std::function<void()> initialised, std::function<void(bool)> hideGame) {
    log_->Append(Call("social", "Initialise"));
    // Both members are set before the callback runs, so inside it IsInitialised() is already true
    // and SimulateHideGame reaches the new handler. There is no guard against repeats: a second
    // call replaces the handler and runs its callback too.
    hideGame_ = std::move(hideGame);
    initialised_ = true;
    if (initialised) initialised();
}

void LocalSocialClient::ActivateApp() {
    log_->Append(Call("social", "ActivateApp"));
}

void LocalSocialClient::SimulateHideGame(bool isGameShown) {
    // Does nothing before Initialise, or when that was given an empty function.
    if (hideGame_) hideGame_(isGameShown);
}

LocalServiceClients MakeLocalServiceClients(const std::filesystem::path& dataDirectory) {
    LocalServiceClients clients;
    // An empty directory has to stay an empty path: joined with the file name it would become a
    // relative path, and the record would land in the working directory.
    clients.log = std::make_shared<ServiceCallLog>(dataDirectory.empty() ? std::filesystem::path()
                                                                         : dataDirectory / "services.jsonl");
    clients.adMediation = std::make_shared<LocalAdMediationClient>(clients.log);
    clients.attribution = std::make_shared<LocalAttributionClient>(clients.log);
    clients.social = std::make_shared<LocalSocialClient>(clients.log);
    return clients;
}

const char* ToString(AttributionEnvironment environment) {
    // Every value other than Production reads as "sandbox".
    return environment == AttributionEnvironment::Production ? "production" : "sandbox";
}

const char* ToString(AttributionLogLevel level) {
    switch (level) {
        case AttributionLogLevel::Verbose:
            return "verbose";
        case AttributionLogLevel::Debug:
            return "debug";
        case AttributionLogLevel::Info:
            return "info";
        case AttributionLogLevel::Warn:
            return "warn";
        case AttributionLogLevel::Error:
            return "error";
        case AttributionLogLevel::Suppress:
            return "suppress";
    }
    // For a value outside the enumerators; the same level AttributionConfig has by default.
    return "info";
}

}  // namespace ww
