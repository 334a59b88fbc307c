/*
 * Helpers that hang objects and particle effects under a parent, and components that each do their
 * work in OnUpdate. The two text components rebuild their wording from LevelManager and touch the
 * Text only when it differs from what they last showed; the others turn an object and hold the
 * music to the sound setting.
 */
#include "content/merge/SceneBits.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/render/ParticleEffect.h"
#include "engine/ui/Text.h"
#include "game/MergeBoard/LevelManager.h"
#include "game/Periphery/AudioManager.h"

#include <glm/gtc/quaternion.hpp>

namespace ww {

SceneObject* Child(SceneObject& parent, std::string name, const glm::vec3& localPosition) {
    SceneObject* child = parent.engine().CreateObject(std::move(name), &parent);
    child->SetLocalPosition(localPosition);
    return child;
}

ParticleEffect* AddEffect(SceneObject& parent, std::string name, const glm::vec3& localPosition,
                          const ParticleEffectDef& def) {
    auto* fx = Child(parent, std::move(name), localPosition)->AddComponent<ParticleEffect>();
    fx->Define(def);
    return fx;
}

void LevelLabel::OnUpdate() {
    const int level = LevelManager::Run().CurrentLevel;
    if (level == shown_) return;
    if (Text* text = GetComponent<Text>()) {
        text->SetText(prefix + std::to_string(level));
        // Recorded only after a Text took the string, so without one the lookup is tried again
        // next frame.
        shown_ = level;
    }
}

void LevelEndMessage::OnUpdate() {
    const std::string message =
        "The log is carved!\n" + LevelManager::RetiringToolsCaption() + "\nFresh wood is waiting.";
    if (message == shown_) return;
    if (Text* text = GetComponent<Text>()) {
        text->SetText(message);
        shown_ = message;
    }
}

void Spinner::OnUpdate() {
    const float angle = glm::radians(degreesPerSecond * engine().time().deltaTime);
    SceneObject& o = sceneObject();
    // Multiplying on the right turns about the object's own axis, not the parent's. The axis must
    // not be zero, as it is normalized here.
    o.SetLocalRotation(o.LocalRotation() * glm::angleAxis(angle, glm::normalize(axis)));
}

void BackgroundMusic::OnUpdate() {
    AudioSource* music = source.Get();
    if (!music) return;
    if (waited_ < delay) {
        waited_ += engine().time().deltaTime;
        return;
    }
    const bool soundOn = AudioManager::SoundOnOffCheck() == 0;
    if (soundOn && !music->IsPlaying()) music->Play();
    if (!soundOn && music->IsPlaying()) music->Stop();
}

}  // namespace ww
