#pragma once
// Vibration presets played through SDL's rumble: the phone's vibrator or a game controller,
// whichever is there. Without a device every call does nothing but count, silently, so that
// the game can call it freely and tests can check what was asked for.
// Main thread only.

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <deque>
#include <string_view>

namespace ww {

enum class HapticPreset { Selection, LightImpact, MediumImpact, HeavyImpact };

struct HapticEvent {
    HapticPreset preset = HapticPreset::HeavyImpact;
    float strength = 0.0f;  // 0..1
    int durationMs = 0;
    bool delivered = false;  // a device took it
};

class Haptics {
public:
    // Opens the controller and haptic subsystems and looks for a rumble device. Until this is
    // called (never when headless) no device is touched. Calling it again does nothing.
    static void Init();
    static void Shutdown();
    [[nodiscard]] static bool HasDevice();

    static void Play(HapticPreset preset);
    static void Selection() { Play(HapticPreset::Selection); }
    static void LightImpact() { Play(HapticPreset::LightImpact); }
    static void MediumImpact() { Play(HapticPreset::MediumImpact); }
    static void HeavyImpact() { Play(HapticPreset::HeavyImpact); }

    // --- record (the last 1024 requests) -------------------------------------------------------
    [[nodiscard]] static const std::deque<HapticEvent>& Record();
    [[nodiscard]] static int Count(HapticPreset preset);
    [[nodiscard]] static std::int64_t TotalCount();  // every request since the last ClearRecord
    static void ClearRecord();
    [[nodiscard]] static nlohmann::json RecordJson();
};

[[nodiscard]] std::string_view ToString(HapticPreset preset);

}  // namespace ww
