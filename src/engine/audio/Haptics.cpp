#include "engine/audio/Haptics.h"

#include "engine/core/Log.h"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <string>

namespace ww {
namespace {

// Play drops the oldest entries before adding one, so the record never grows past this.
constexpr std::size_t kRecordLimit = 1024;

struct PresetShape {
    float strength;
    int durationMs;
};

// Short, single pulses: a phone's impact presets feel like one firm tap, not a buzz.
PresetShape ShapeOf(HapticPreset preset) {
    switch (preset) {
        case HapticPreset::Selection:
            return {0.25f, 12};
        case HapticPreset::LightImpact:
            return {0.4f, 20};
        case HapticPreset::MediumImpact:
            return {0.7f, 35};
        case HapticPreset::HeavyImpact:
            return {1.0f, 50};
    }
    return {0.0f, 0};
}

struct State {
    bool initialised = false;
    SDL_Haptic* haptic = nullptr;              // owned; a vibrator or a rumble-capable device
    SDL_GameController* controller = nullptr;  // owned; used when there is no haptic device
    // -1 differs from a count of zero, so the first scan after Init looks even on a machine
    // without devices.
    int scannedJoysticks = -1;                 // device counts at the last scan
    int scannedHaptics = -1;
    std::deque<HapticEvent> record;
    std::int64_t total = 0;
};

State& S() {
    static State state;
    return state;
}

void CloseDevices(State& s) {
    if (s.haptic) SDL_HapticClose(s.haptic);
    if (s.controller) SDL_GameControllerClose(s.controller);
    // Cleared handles make a second call harmless and let Scan look for a new device.
    s.haptic = nullptr;
    s.controller = nullptr;
}

bool ControllerAttached(State& s) {
    return s.controller && SDL_GameControllerGetAttached(s.controller);
}

// Looks for a device only when the number of devices changed since the last look, so that a
// machine without one pays nothing per call and a device plugged in later is still found.
void Scan(State& s, bool announce) {
    if (s.haptic || ControllerAttached(s)) return;
    // A controller is still held here but has been unplugged; its handle is closed before another
    // device is sought.
    if (s.controller) CloseDevices(s);
    const int joysticks = SDL_NumJoysticks();
    const int haptics = SDL_NumHaptics();
    if (joysticks == s.scannedJoysticks && haptics == s.scannedHaptics) return;
    s.scannedJoysticks = joysticks;
    s.scannedHaptics = haptics;

    for (int i = 0; i < haptics && !s.haptic; ++i) {
        SDL_Haptic* h = SDL_HapticOpen(i);
        if (!h) continue;
        // SDL_HapticRumblePlay needs the rumble initialised first; a device that fails either test
        // is closed again at once.
        if (SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0) {
            s.haptic = h;
        } else {
            SDL_HapticClose(h);
        }
    }
    // Controllers are tried only when no haptic device was taken, so at most one of the two
    // handles is set.
    for (int i = 0; i < joysticks && !s.haptic && !s.controller; ++i) {
        if (!SDL_IsGameController(i)) continue;
        SDL_GameController* gc = SDL_GameControllerOpen(i);
        if (!gc) continue;
        if (SDL_GameControllerHasRumble(gc) == SDL_TRUE) {
            s.controller = gc;
        } else {
            SDL_GameControllerClose(gc);
        }
    }
    if (s.haptic) {
        const char* name = SDL_HapticName(SDL_HapticIndex(s.haptic));
        LogInfo("Haptics: vibration on '" + std::string(name ? name : "haptic device") + "'");
    } else if (s.controller) {
        const char* name = SDL_GameControllerName(s.controller);
        LogInfo("Haptics: vibration on '" + std::string(name ? name : "game controller") + "'");
    } else if (announce) {
        // Init asks for this message and Play does not, so repeated requests without a device
        // don't fill the log.
        LogInfo("Haptics: no vibration device; requests are only counted");
    }
}

}  // namespace

std::string_view ToString(HapticPreset preset) {
    switch (preset) {
        case HapticPreset::Selection:
            return "selection";
        case HapticPreset::LightImpact:
            return "lightImpact";
        case HapticPreset::MediumImpact:
            return "mediumImpact";
        case HapticPreset::HeavyImpact:
            return "heavyImpact";
    }
    return "?";
}

void Haptics::Init() {
    State& s = S();
    if (s.initialised) return;
    // On failure the flag stays false: a later Init tries again, and until then Play records
    // requests as undelivered.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_HAPTIC) != 0) {
        LogInfo(std::string("Haptics: unavailable (") + SDL_GetError() + "); requests are only counted");
        return;
    }
    s.initialised = true;
    // Forgets the counts from before an earlier Shutdown; if they were unchanged, Scan would
    // return without reopening the device.
    s.scannedJoysticks = s.scannedHaptics = -1;
    Scan(s, true);
}

void Haptics::Shutdown() {
    State& s = S();
    if (!s.initialised) return;
    // Devices are closed while their subsystems still run. The record and the total survive a
    // shutdown.
    CloseDevices(s);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_HAPTIC);
    s.initialised = false;
}

// Does not look for new devices: a controller plugged in since the last scan shows up here after
// the next Play has found it.
bool Haptics::HasDevice() {
    State& s = S();
    return s.haptic || ControllerAttached(s);
}

void Haptics::Play(HapticPreset preset) {
    State& s = S();
    const PresetShape shape = ShapeOf(preset);
    HapticEvent event{.preset = preset, .strength = shape.strength, .durationMs = shape.durationMs};
    if (s.initialised) {
#ifdef __EMSCRIPTEN__
        // A browser vibrates the phone itself, where it can (not in every browser, never on a
        // desktop); the page's glue answers whether it took the request. navigator.vibrate
        // exists only in the page itself, not in the workers that run a threaded build's threads.
        event.delivered =
            MAIN_THREAD_EM_ASM_INT({ return Module.woodwrightVibrate ? Module.woodwrightVibrate($0) : 0; },
                                   shape.durationMs) != 0;
#else
        Scan(s, false);
        if (s.haptic) {
            event.delivered =
                SDL_HapticRumblePlay(s.haptic, shape.strength, static_cast<Uint32>(shape.durationMs)) == 0;
        } else if (ControllerAttached(s)) {
            const auto level = static_cast<Uint16>(std::lround(shape.strength * 0xFFFF));
            // The low-frequency motor carries the thump of an impact; the high one adds its edge.
            event.delivered = SDL_GameControllerRumble(s.controller, level, static_cast<Uint16>(level / 2),
                                                       static_cast<Uint32>(shape.durationMs)) == 0;
        }
#endif
    }
    ++s.total;
    while (s.record.size() >= kRecordLimit) s.record.pop_front();
    s.record.push_back(event);
}

const std::deque<HapticEvent>& Haptics::Record() {
    return S().record;
}

int Haptics::Count(HapticPreset preset) {
    const auto& r = S().record;
    return static_cast<int>(
        std::count_if(r.begin(), r.end(), [&](const HapticEvent& e) { return e.preset == preset; }));
}

std::int64_t Haptics::TotalCount() {
    return S().total;
}

void Haptics::ClearRecord() {
    S().record.clear();
    S().total = 0;
}

nlohmann::json Haptics::RecordJson() {
    nlohmann::json out = nlohmann::json::array();
    for (const HapticEvent& e : S().record) {
        out.push_back({{"preset", ToString(e.preset)},
                       {"strength", e.strength},
                       {"durationMs", e.durationMs},
                       {"delivered", e.delivered}});
    }
    return out;
}

}  // namespace ww
