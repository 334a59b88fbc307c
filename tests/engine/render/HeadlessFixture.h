/*
 * Base fixture for render tests: every test gets a fresh engine with a null renderer attached as a
 * system. Tests build their scene through engine and AddCamera, then read the renderer's
 * bookkeeping through device().
 */
#pragma once
// An engine with the null renderer: the same scene walk and bookkeeping as on the GPU.

#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/GpuDevice.h"
#include "engine/render/Renderer.h"

#include <gtest/gtest.h>

#include <memory>

namespace ww::test {

class HeadlessRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetLogToStderr(false);
        EngineConfig config;
        config.fixedFrameTime = 1.0f / 60.0f;
        config.screen.width = 180;
        config.screen.height = 320;
        engine = std::make_unique<Engine>(config);
        renderer = Renderer::CreateNull();
        engine->AddSystem(renderer.get());
    }
    void TearDown() override {
        // AddSystem was given a raw pointer while the fixture owns the renderer, so it is detached
        // before anything is destroyed. The engine and its scene then go before the renderer.
        engine->RemoveSystem(renderer.get());
        engine.reset();
        renderer.reset();
        SetLogToStderr(true);
    }

    Camera* AddCamera(const glm::vec3& at = glm::vec3(0.0f)) {
        SceneObject* o = engine->CreateObject("Camera");
        o->SetPosition(at);
        return o->AddComponent<Camera>();
    }
    GpuDevice& device() { return renderer->Device(); }

    std::unique_ptr<Engine> engine;
    std::unique_ptr<Renderer> renderer;
};

}  // namespace ww::test
