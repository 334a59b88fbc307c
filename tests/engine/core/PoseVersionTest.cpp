// World poses are kept per object: a change moves the pose of the object changed and of every
// object below it, and of nothing else; the kept world matrices follow.

#include "engine/core/Engine.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <functional>
#include <map>
#include <set>
#include <string>

namespace ww {
namespace {

// The world matrix as the chain of local matrices gives it, computed afresh.
glm::mat4 ChainProduct(const SceneObject& o) {
    return o.Parent() ? ChainProduct(*o.Parent()) * o.LocalMatrix() : o.LocalMatrix();
}

TEST(PoseVersion, ChangesForWhatMovedAndEverythingBelowItOnly) {
    Engine engine;
    SceneObject* root = engine.CreateObject("root");
    SceneObject* child = engine.CreateObject("child", root);
    SceneObject* leaf = engine.CreateObject("leaf", child);
    SceneObject* other = engine.CreateObject("other");
    const std::map<std::string, SceneObject*> all{{"root", root}, {"child", child}, {"leaf", leaf}, {"other", other}};

    struct Step {
        const char* change;
        std::function<void()> apply;
        std::set<std::string> moved;
    };
    const Step steps[] = {
        {"another root moves",
         [&] {
             other->SetPosition({-4, 0, 0});
         },
         {"other"}},
        {"the child turns",
         [&] { child->SetLocalRotation(glm::angleAxis(0.5f, glm::vec3(0, 1, 0))); },
         {"child", "leaf"}},
        {"the root grows",
         [&] {
             root->SetLocalScale({2, 2, 2});
         },
         {"root", "child", "leaf"}},
        // Last to move before it changes parents, under a parent that moved long ago.
        {"the leaf moves",
         [&] {
             leaf->SetLocalPosition({1, 2, 3});
         },
         {"leaf"}},
        {"a layer changes", [&] { leaf->SetLayer(3); }, {}},
        {"the leaf goes under the other root", [&] { leaf->SetParent(other, false); }, {"leaf"}},
        {"its new parent moves",
         [&] {
             other->SetLocalPosition({0, 5, 0});
         },
         {"other", "leaf"}},
        {"its old parent moves",
         [&] {
             child->SetPosition({7, 0, 0});
         },
         {"child"}},
        {"the leaf turns by angles",
         [&] {
             leaf->SetLocalEulerAngles({0, 90, 0});
         },
         {"leaf"}},
    };
    for (const Step& step : steps) {
        std::map<std::string, std::uint64_t> before;
        for (const auto& [name, o] : all) {
            before[name] = o->PoseVersion();
            (void)o->LocalToWorld();  // kept, to be found stale or not
        }
        step.apply();
        for (const auto& [name, o] : all) {
            EXPECT_EQ(o->PoseVersion() != before[name], step.moved.count(name) == 1) << step.change << ": " << name;
            EXPECT_EQ(o->LocalToWorld(), ChainProduct(*o)) << step.change << ": " << name;
        }
    }
}

}  // namespace
}  // namespace ww
