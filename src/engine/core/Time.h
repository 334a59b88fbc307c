#pragma once
#include <cstdint>

namespace ww {

// Frame timing, owned by the engine. Scaled values follow timeScale; unscaled ones do not.
struct Time {
    float deltaTime = 0.0f;          // seconds, scaled, of the current frame
    float unscaledDeltaTime = 0.0f;  // seconds
    double time = 0.0;               // scaled seconds since start
    double unscaledTime = 0.0;
    float timeScale = 1.0f;
    float fixedDeltaTime = 0.02f;  // physics step, seconds of scaled time
    double fixedTime = 0.0;
    float maximumDeltaTime = 0.3333f;  // a long hitch never runs more steps than this
    std::int64_t frameCount = 0;
    int targetFrameRate = -1;  // -1: as fast as the platform presents
    int vSyncCount = 1;
};

}  // namespace ww
