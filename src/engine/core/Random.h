#pragma once
#include <cstdint>
#include <random>

namespace ww {

// The one seeded source of randomness; a fixed seed replays a run exactly.
class Random {
public:
    explicit Random(std::uint32_t seed = 12345u) : engine_(seed) {}
    void Seed(std::uint32_t seed) { engine_.seed(seed); }

    // Uniform in [0, 1].
    float Value() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(engine_); }
    // Uniform in [min, max].
    float Range(float min, float max) { return min + (max - min) * Value(); }
    // Uniform integer in [min, maxExclusive); returns min when the range is empty.
    int Range(int min, int maxExclusive) {
        if (maxExclusive <= min) return min;
        return std::uniform_int_distribution<int>(min, maxExclusive - 1)(engine_);
    }
    std::mt19937& Engine() { return engine_; }

private:
    std::mt19937 engine_;
};

}  // namespace ww
