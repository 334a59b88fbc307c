#pragma once
// Small pieces the merge scene is built from: a child-object helper, and components that only
// dress the scene (they read game state, never change it).

#include "engine/core/Component.h"

#include <glm/vec3.hpp>

#include <string>

namespace ww {

class AudioSource;
class ParticleEffect;
class SceneObject;
class Text;
struct ParticleEffectDef;

// A new object under `parent`, placed at `localPosition` in the parent's space.
SceneObject* Child(SceneObject& parent, std::string name, const glm::vec3& localPosition = glm::vec3(0.0f));
// A new object under `parent` that plays the effect `def`.
ParticleEffect* AddEffect(SceneObject& parent, std::string name, const glm::vec3& localPosition,
                          const ParticleEffectDef& def);

// Shows "LEVEL n" for the level being played on a text of the same object.
class LevelLabel : public Component {
public:
    std::string prefix = "LEVEL ";

    void OnUpdate() override;
    std::string TypeName() const override { return "LevelLabel"; }

private:
    int shown_ = -1;
};

// The level-end panel's message on a text of the same object: the log is done, and which tools
// leave the board with the level (they would otherwise vanish without a word).
class LevelEndMessage : public Component {
public:
    void OnUpdate() override;
    std::string TypeName() const override { return "LevelEndMessage"; }

private:
    std::string shown_;
};

// Turns its object about a local axis at a steady speed (degrees per second, scaled time).
class Spinner : public Component {
public:
    glm::vec3 axis{1.0f, 0.0f, 0.0f};
    float degreesPerSecond = 40.0f;

    void OnUpdate() override;
    std::string TypeName() const override { return "Spinner"; }
};

// A quiet tune under the game: it starts a moment after the scene and follows the sound
// setting (silent while sound is off, back when it is on again).
class BackgroundMusic : public Component {
public:
    Handle<AudioSource> source;  // a looping source with the tune as its clip
    float delay = 0.7f;          // seconds after the first frame

    void OnUpdate() override;
    std::string TypeName() const override { return "BackgroundMusic"; }

private:
    float waited_ = 0.0f;
};

}  // namespace ww
