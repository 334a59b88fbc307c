#pragma once
// The outside services' key and token: release settings, never part of the program. Each is
// read from its environment variable, else from "services.json" in the data directory
// ({"adMediationSdkKey": "...", "attributionAppToken": "..."}), and checked against its form.
// Neither value is ever logged or written anywhere by the game: reports say only whether a
// setting is there and well formed, and Fingerprint() is what may be recorded instead.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace ww {

// A setting whose value must stay out of logs and files.
class SecretSetting {
public:
    SecretSetting() = default;
    explicit SecretSetting(std::string value) : value_(std::move(value)) {}

    [[nodiscard]] bool IsSet() const { return value_.has_value(); }
    // The value, for the one call that hands it to its service; empty when not set.
    [[nodiscard]] const std::string& Reveal() const;
    // "set:" and 8 hex digits of a hash of the value (or "unset"): tells two values apart in a
    // record without giving either away.
    [[nodiscard]] std::string Fingerprint() const;

private:
    std::optional<std::string> value_;
};

inline constexpr const char* kAdMediationKeyVariable = "WOODWRIGHT_AD_MEDIATION_SDK_KEY";
inline constexpr const char* kAttributionTokenVariable = "WOODWRIGHT_ATTRIBUTION_APP_TOKEN";
inline constexpr const char* kServicesConfigFile = "services.json";

// 86 characters of letters, digits and underscore.
[[nodiscard]] bool IsValidAdMediationSdkKey(std::string_view key);
// 12 characters of lowercase letters and digits.
[[nodiscard]] bool IsValidAttributionAppToken(std::string_view token);

struct ServiceSettings {
    SecretSetting adMediationSdkKey;
    SecretSetting attributionAppToken;
    // Development builds let the services log verbosely (with the device identifier); release
    // builds never do.
    bool developmentBuild = false;
};

// True in builds made for development (assertions on).
[[nodiscard]] bool IsDevelopmentBuild();

using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;
// The process environment.
[[nodiscard]] std::optional<std::string> ProcessEnvironment(const char* name);

// Reads both settings (environment first, then the config file in `dataDirectory`, which may
// be empty: no file). A config file that cannot be read or parsed is reported in one line and
// counts as holding neither.
[[nodiscard]] ServiceSettings ReadServiceSettings(const std::filesystem::path& dataDirectory,
                                                  const EnvironmentLookup& environment = ProcessEnvironment);

inline constexpr const char* kDeviceIdFile = "device_id";

// An identifier of this installation, made once at random and kept in "device_id" in the data
// directory (memory only without one): what the services know the player by. A file that is not
// an identifier is moved aside with one error line before a new one is made; one that cannot
// be read is left alone (one error line) and the run uses a new identifier in memory.
[[nodiscard]] std::string DeviceIdentifier(const std::filesystem::path& dataDirectory);

}  // namespace ww
