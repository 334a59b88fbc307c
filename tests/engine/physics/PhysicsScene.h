#pragma once
// A headless engine with one physics step per frame, and builders for the usual test bodies.

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ww::test {

// Writes every trigger and press callback of its object to a shared log as "<object> <what> <other>".
class ContactLog : public Component {
public:
    explicit ContactLog(std::vector<std::string>* log) : log_(log) {}
    void OnTriggerEnter(Collider& other) override {
        log_->push_back(sceneObject().Name() + " enter " + other.sceneObject().Name());
    }
    void OnTriggerExit(Collider& other) override {
        log_->push_back(sceneObject().Name() + " exit " + other.sceneObject().Name());
    }
    void OnPress() override { log_->push_back(sceneObject().Name() + " press"); }

private:
    std::vector<std::string>* log_;
};

class PhysicsScene : public ::testing::Test {
protected:
    static constexpr float kStep = 0.02f;

    SceneObject* Box(const std::string& name, glm::vec3 position, glm::vec3 size = glm::vec3(1.0f), int layer = 0,
                     bool trigger = false) {
        SceneObject* o = engine.CreateObject(name);
        o->SetPosition(position);
        o->SetLayer(layer);
        auto* box = o->AddComponent<BoxCollider>();
        box->SetSize(size);
        box->SetIsTrigger(trigger);
        return o;
    }
    SceneObject* Trigger(const std::string& name, glm::vec3 position, glm::vec3 size = glm::vec3(1.0f), int layer = 0) {
        return Box(name, position, size, layer, true);
    }
    Rigidbody* Body(const std::string& name, glm::vec3 position, glm::vec3 size = glm::vec3(1.0f), float mass = 1.0f) {
        SceneObject* o = Box(name, position, size);
        auto* body = o->AddComponent<Rigidbody>();
        body->mass = mass;
        return body;
    }
    // Logs the trigger and press callbacks of these objects into `log`.
    void Listen(std::initializer_list<SceneObject*> objects) {
        for (SceneObject* o : objects) o->AddComponent<ContactLog>(&log);
    }
    void Steps(int count) { engine.RunFrames(count); }

    Engine engine{EngineConfig{.fixedFrameTime = kStep}};
    PhysicsSystem physics{engine};
    std::vector<std::string> log;
};

}  // namespace ww::test
