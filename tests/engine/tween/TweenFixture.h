#pragma once
// A deterministic engine with its own tween system, for the tween tests.

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/tween/EulerAngles.h"
#include "engine/tween/TweenSystem.h"
#include "engine/tween/Tweens.h"

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include <functional>
#include <string>
#include <vector>

namespace ww::test {

// Frames of exactly `frameSeconds`; the tween system is bound to the engine and goes first.
class TweenFixture : public ::testing::Test {
protected:
    explicit TweenFixture(float frameSeconds = 0.1f) : engine(Config(frameSeconds)), tweens(engine) {}

    static EngineConfig Config(float frameSeconds) {
        EngineConfig config;
        config.fixedFrameTime = frameSeconds;
        return config;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Tick(0.0f);
    }
    SceneObject* Make(const std::string& name = "object", SceneObject* parent = nullptr) {
        return engine.CreateObject(name, parent);
    }

    Engine engine;
    TweenSystem tweens;
};

// A component whose frame callback runs whatever the test gives it.
class Hook : public Component {
public:
    std::function<void()> onUpdate;
    void OnUpdate() override {
        if (onUpdate) onUpdate();
    }
};

// Same rotation (q and -q are one rotation).
inline ::testing::AssertionResult SameRotation(const glm::quat& a, const glm::quat& b, float tolerance = 1e-5f) {
    const float d = std::abs(glm::dot(a, b));
    if (d >= 1.0f - tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "rotations differ: |dot| = " << d;
}

// Angle of a rotation about one axis, in degrees (-180..180], assuming it is about that axis.
inline float AngleAbout(const glm::quat& q, const glm::vec3& axis) {
    float a = glm::degrees(2.0f * std::atan2(glm::dot(glm::vec3(q.x, q.y, q.z), axis), q.w));
    while (a > 180.0f) a -= 360.0f;
    while (a <= -180.0f) a += 360.0f;
    return a;
}

}  // namespace ww::test
