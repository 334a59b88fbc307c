/*
 * Gathers what the outside services need at launch: the key, the token, the build kind and the
 * device identifier. ReadServiceSettings takes each secret from the environment or else from the
 * config file, and wraps it in a SecretSetting without checking its form; the IsValid functions do
 * that for whoever uses the value. DeviceIdentifier works apart from the settings and keeps its
 * own file in the same directory. Problems with either file are logged and lead to an unset value
 * or a fresh identifier, so the caller gets a result in those cases too.
 */
#include "game/Periphery/ServiceSettings.h"

#include "engine/core/JsonReader.h"
#include "engine/core/Log.h"
#include "engine/store/AtomicFile.h"
#include "engine/store/SaveStore.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

namespace ww {
namespace {

bool AllOf(std::string_view text, std::size_t length, bool (*allowed)(unsigned char)) {
    // The length must match exactly, and is compared before any character is looked at. The cast
    // matters because the <cctype> functions are undefined for negative values, which a plain char
    // can hold.
    return text.size() == length &&
           std::all_of(text.begin(), text.end(), [&](char c) { return allowed(static_cast<unsigned char>(c)); });
}

bool KeyCharacter(unsigned char c) {
    return std::isalnum(c) != 0 || c == '_';
}
bool TokenCharacter(unsigned char c) {
    return std::isdigit(c) != 0 || (c >= 'a' && c <= 'z');
}

std::string Hex32(std::uint32_t v) {
    // Eight digits and the terminating zero. Padding keeps the length fixed: 255 gives "000000ff".
    char buffer[9];
    std::snprintf(buffer, sizeof buffer, "%08x", v);
    return buffer;
}

// The config file's two values; none on any failure (reported once, without the contents).
struct ConfigValues {
    std::optional<std::string> key;
    std::optional<std::string> token;
};

ConfigValues ReadConfigFile(const std::filesystem::path& dataDirectory) {
    if (dataDirectory.empty()) return {};
    const AtomicFile file(dataDirectory / kServicesConfigFile);
    const AtomicFile::ReadResult read = file.Read();
    // Having no config file is a normal case, so it is not reported, unlike a failed read.
    if (read.status == AtomicFile::ReadStatus::Missing) return {};
    if (read.status == AtomicFile::ReadStatus::Failed) {
        LogWarning("Services: cannot read " + file.Path().string() + ": " + read.error + "; its settings are ignored");
        return {};
    }
    const JsonReadResult parsed = ReadJson(read.contents, {.maxDepth = SaveStore::kMaxFileDepth});
    const nlohmann::json& j = parsed.value;
    if (!parsed.ok || !j.is_object()) {
        LogWarning("Services: " + file.Path().string() + " is not a JSON object; its settings are ignored");
        return {};
    }
    ConfigValues values;
    // Fills `out` only from a single string value and otherwise leaves it unset. Each name is
    // judged alone, so a bad key does not cost the token.
    auto take = [&](const char* name, std::optional<std::string>& out) {
        auto it = j.find(name);
        if (it == j.end()) return;
        // Compares the first element of each duplicate's entry with the name, so an entry must not
        // be empty. A repeated name leaves open which value was meant, so none is taken.
        const bool repeated = std::any_of(parsed.duplicates.begin(), parsed.duplicates.end(),
                                          [&](const std::vector<std::string>& at) { return at.front() == name; });
        if (repeated) {
            LogWarning(std::string("Services: \"") + name + "\" is given more than once in " + file.Path().string() +
                       "; it is ignored");
            return;
        }
        if (it->is_string()) {
            out = it->get<std::string>();
        } else {
            LogWarning(std::string("Services: \"") + name + "\" in " + file.Path().string() +
                       " is not a string; it is ignored");
        }
    };
    take("adMediationSdkKey", values.key);
    take("attributionAppToken", values.token);
    return values;
}

}  // namespace

const std::string& SecretSetting::Reveal() const {
    // Static, so the returned reference stays valid after the call when there is no value.
    static const std::string empty;
    return value_ ? *value_ : empty;
}

std::string SecretSetting::Fingerprint() const {
    if (!value_) return "unset";
    std::uint32_t h = 2166136261u;  // FNV-1a: enough to tell values apart, far too short to recover one
    // Unsigned bytes keep characters above 127 from being sign-extended into the hash, and the
    // multiplication wraps modulo 2^32 by definition. The value "a" gives "set:e40c292c".
    for (unsigned char c : *value_) {
        h ^= c;
        h *= 16777619u;
    }
    return "set:" + Hex32(h);
}

bool IsValidAdMediationSdkKey(std::string_view key) {
    return AllOf(key, 86, KeyCharacter);
}
bool IsValidAttributionAppToken(std::string_view token) {
    return AllOf(token, 12, TokenCharacter);
}

bool IsDevelopmentBuild() {
#ifdef NDEBUG
    return false;
#else
    return true;
#endif
}

std::optional<std::string> ProcessEnvironment(const char* name) {
    const char* value = std::getenv(name);
    // A variable that is set but empty counts as absent, so the config file's value is used
    // instead.
    if (!value || !*value) return std::nullopt;
    return std::string(value);
}

ServiceSettings ReadServiceSettings(const std::filesystem::path& dataDirectory, const EnvironmentLookup& environment) {
    const ConfigValues file = ReadConfigFile(dataDirectory);
    auto pick = [&](const char* variable, const std::optional<std::string>& fromFile) {
        // The environment wins whenever it yields a value, even a malformed one; the file's value
        // is then not tried.
        if (auto v = environment(variable)) return SecretSetting(std::move(*v));
        return fromFile ? SecretSetting(*fromFile) : SecretSetting();
    };
    ServiceSettings settings;
    settings.adMediationSdkKey = pick(kAdMediationKeyVariable, file.key);
    settings.attributionAppToken = pick(kAttributionTokenVariable, file.token);
    settings.developmentBuild = IsDevelopmentBuild();
    return settings;
}

std::string DeviceIdentifier(const std::filesystem::path& dataDirectory) {
    auto valid = [](const std::string& id) {
        // Accepts upper-case digits too, though Hex32 writes lower-case ones. A trailing newline
        // makes 33 characters and fails.
        return id.size() == 32 && std::all_of(id.begin(), id.end(),
                                              [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
    };
    std::random_device random;
    std::string fresh;
    // Four 32-bit numbers of 8 digits each give the 32 digits `valid` asks for. Made before the
    // file is read, so that each fallback below can return it.
    for (int i = 0; i < 4; ++i) fresh += Hex32(random());
    if (dataDirectory.empty()) return fresh;

    // The services know the player by this; a new one is a new player to them, so it is never
    // replaced without a word, and one that cannot be read is not overwritten.
    const AtomicFile file(dataDirectory / kDeviceIdFile);
    file.RemoveStaleTemporaries();
    const AtomicFile::ReadResult read = file.Read();
    if (read.status == AtomicFile::ReadStatus::Ok && valid(read.contents)) {
        file.MakePrivate();  // written once, long ago, perhaps readable by every user
        return read.contents;
    }
    if (read.status == AtomicFile::ReadStatus::Failed) {
        LogError("Cannot read the device identifier \"" + file.Path().string() + "\" (" + read.error +
                 "); using a new one for this run and leaving the file as it is");
        return fresh;
    }
    if (read.status == AtomicFile::ReadStatus::Ok) {
        std::string error;
        const auto aside = file.MoveAside("corrupt", error);
        // The damaged file must be out of the way before the write below, which would otherwise
        // replace it; if the move fails, the new identifier lasts for this run only.
        if (!aside) {
            LogError("The device identifier \"" + file.Path().string() +
                     "\" is damaged (not 32 hexadecimal digits) and could not be moved aside (" + error +
                     "); using a new one for this run and leaving the file as it is");
            return fresh;
        }
        LogError("The device identifier \"" + file.Path().string() +
                 "\" is damaged (not 32 hexadecimal digits); moved it aside to \"" + aside->string() +
                 "\" and made a new one");
    }
    // By here an unreadable file has led to a return and a damaged one has been moved aside, so
    // this write replaces neither.
    file.Write(fresh);
    return fresh;
}

}  // namespace ww
