#pragma once
// A static global of the game (a level number, the gold, a drag switch) that starts from its
// initial value in every run. A run is the life of one Engine: when a new engine is created the
// value reads as its initial value again, exactly as a fresh application start would, so tests
// never see numbers left over from an earlier test.
//
// Reads and writes look like those of a plain field:
//   static inline PerRun<int> CurrentLevel{1};
//   LevelManager::CurrentLevel = LevelManager::CurrentLevel + 1;

#include "engine/core/Engine.h"

#include <cstdint>

namespace ww {

template <class T>
class PerRun {
public:
    constexpr explicit PerRun(T initial) : initial_(initial), value_(initial) {}
    PerRun(const PerRun&) = delete;  // a global, not a value to pass around
    PerRun& operator=(const PerRun& other) { return *this = static_cast<T>(other); }

    PerRun& operator=(const T& value) {
        Sync();
        value_ = value;
        return *this;
    }
    operator T() const {  // NOLINT: reads like the plain field it stands for
        Sync();
        return value_;
    }
    [[nodiscard]] T Get() const { return static_cast<T>(*this); }
    [[nodiscard]] const T& Initial() const { return initial_; }

    PerRun& operator+=(const T& d) { return *this = Get() + d; }
    PerRun& operator-=(const T& d) { return *this = Get() - d; }

private:
    void Sync() const {
        const Engine* engine = Engine::Current();
        const std::uint64_t serial = engine ? engine->Serial() : 0;
        if (serial != serial_) {
            serial_ = serial;
            value_ = initial_;
        }
    }

    T initial_;
    mutable T value_;
    mutable std::uint64_t serial_ = 0;
};

}  // namespace ww
