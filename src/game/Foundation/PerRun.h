#pragma once
// A game-wide value (a level number, the gold, a drag switch) kept per engine: each engine holds
// its own copy, which starts from the initial value, exactly as a fresh application start
// would. Two engines never see each other's values, and tests never see numbers left over from
// an earlier test. The static itself holds only the initial value and serves as the key.
//
// Reads and writes look like those of a plain field:
//   static inline PerRun<int> CurrentLevel{1};
//   LevelManager::CurrentLevel = LevelManager::CurrentLevel + 1;

#include "engine/core/Engine.h"

#include <memory>
#include <unordered_map>

namespace ww {

// Every PerRun value of one engine, by the address of its PerRun.
struct PerRunValues {
    std::unordered_map<const void*, std::shared_ptr<void>> values;
};

template <class T>
class PerRun {
public:
    constexpr explicit PerRun(T initial) : initial_(initial) {}
    PerRun(const PerRun&) = delete;  // a key, not a value to pass around
    PerRun& operator=(const PerRun& other) { return *this = static_cast<T>(other); }

    PerRun& operator=(const T& value) {
        Value() = value;
        return *this;
    }
    operator T() const {  // NOLINT: reads like the plain field it stands for
        return Value();
    }
    [[nodiscard]] T Get() const { return static_cast<T>(*this); }
    [[nodiscard]] const T& Initial() const { return initial_; }

    PerRun& operator+=(const T& d) { return *this = Get() + d; }
    PerRun& operator-=(const T& d) { return *this = Get() - d; }

private:
    T& Value() const {
        auto& values = CurrentState<PerRunValues>().values;
        auto [it, made] = values.try_emplace(this);
        if (made) it->second = std::make_shared<T>(initial_);
        return *static_cast<T*>(it->second.get());
    }

    const T initial_;
};

}  // namespace ww
