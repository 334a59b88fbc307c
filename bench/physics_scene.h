#pragma once
// The benchmark scene shared by bench_physics_step and bench_physics_raycast: a floor of 40
// static boxes (8 x 5 tiles), 20 trigger boxes above it, and a number of dynamic boxes dropped
// onto it in a staggered grid, in rows that fall through the triggers.

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

#include <memory>
#include <vector>

namespace ww::bench {

struct PhysicsBenchScene {
    explicit PhysicsBenchScene(int bodyCount) {
        for (int i = 0; i < 8; ++i) {
            for (int k = 0; k < 5; ++k) {
                Add("Tile", {-8.75f + 2.5f * static_cast<float>(i), 0.0f, -5.0f + 2.5f * static_cast<float>(k)},
                    {2.5f, 0.5f, 2.5f}, false);
            }
        }
        for (int i = 0; i < 5; ++i) {
            for (int k = 0; k < 4; ++k) {
                Add("Zone", {-8.0f + 4.0f * static_cast<float>(i), 1.5f, -4.5f + 3.0f * static_cast<float>(k)},
                    {1.0f, 1.0f, 1.0f}, true);
            }
        }
        for (int n = 0; n < bodyCount; ++n) {
            SceneObject* o = Add("Body", {}, {0.6f, 0.6f, 0.6f}, false);
            bodies.push_back(o->AddComponent<Rigidbody>());
        }
        Drop();
    }

    // Puts every body back at its start, at rest, to fall again.
    void Drop() {
        for (std::size_t n = 0; n < bodies.size(); ++n) {
            const int i = static_cast<int>(n);
            bodies[n]->sceneObject().SetPosition({-9.0f + 1.3f * static_cast<float>(i % 15),
                                                  3.0f + 0.8f * static_cast<float>(i / 60),
                                                  -4.5f + 3.0f * static_cast<float>((i / 15) % 4)});
            bodies[n]->sceneObject().SetRotation(glm::angleAxis(0.3f * static_cast<float>(i), glm::vec3(0, 1, 0)));
            bodies[n]->SetVelocity({0, 0, 0});
            bodies[n]->SetAngularVelocity({0, 0, 0});
        }
    }

    SceneObject* Add(const char* name, glm::vec3 position, glm::vec3 size, bool trigger) {
        SceneObject* o = engine.CreateObject(name);
        o->SetPosition(position);
        auto* box = o->AddComponent<BoxCollider>();
        box->SetSize(size);
        box->SetIsTrigger(trigger);
        return o;
    }

    Engine engine{EngineConfig{.fixedFrameTime = 0.02f}};
    PhysicsSystem physics{engine};
    std::vector<Rigidbody*> bodies;
};

}  // namespace ww::bench
