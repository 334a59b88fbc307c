#pragma once
// Starting tweens. Every function takes the object the tween acts on (or, for value tweens, the
// object it should die with, which may be null), the end value, the duration of one pass in
// seconds and optional settings, and returns a handle for further options:
//
//   Tweens::Scale(mesh, glm::vec3(desiredMeshScale), scaleTime)
//       .OnComplete([mesh] { Tweens::PunchScale(mesh, {-0.3f, 0.25f, 0.0f}, 0.45f, 10, 1.0f); });
//   auto seq = Tweens::Sequence(b);
//   seq.Append(Tweens::MoveX(b, b->Position().x - 0.6f, stretch, {.ease = easeType}))
//      .Join(Tweens::RotateBy(b, {0, 0, -360}, 1.2f * stretch))
//      .Append(Tweens::Move(b, start, closure))
//      .AppendCallback([] { ... });
//
// A tween starts moving on the next tween update (the frame's, if created before it), reads its
// start value when its delay ends, and dies silently with its target. Without a target and with
// no engine alive, nothing starts and an error line says so.

#include "engine/tween/PunchTween.h"
#include "engine/tween/RotationTween.h"
#include "engine/tween/TweenHandle.h"
#include "engine/tween/TweenSettings.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <functional>

namespace ww {
class SceneObject;
}

namespace ww::Tweens {

// --- position (world, or local to the parent) ------------------------------------------------
TweenHandle Move(SceneObject* target, const glm::vec3& to, float duration, const TweenSettings& settings = {});
TweenHandle MoveLocal(SceneObject* target, const glm::vec3& to, float duration, const TweenSettings& settings = {});
// One axis; the other two stay free for other tweens.
TweenHandle MoveX(SceneObject* target, float to, float duration, const TweenSettings& settings = {});
TweenHandle MoveY(SceneObject* target, float to, float duration, const TweenSettings& settings = {});
TweenHandle MoveZ(SceneObject* target, float to, float duration, const TweenSettings& settings = {});
TweenHandle MoveLocalX(SceneObject* target, float to, float duration, const TweenSettings& settings = {});
TweenHandle MoveLocalY(SceneObject* target, float to, float duration, const TweenSettings& settings = {});
TweenHandle MoveLocalZ(SceneObject* target, float to, float duration, const TweenSettings& settings = {});

// --- rotation ---------------------------------------------------------------------------------
TweenHandle Rotate(SceneObject* target, const glm::quat& to, float duration, const TweenSettings& settings = {});
TweenHandle Rotate(SceneObject* target, const glm::vec3& eulerDegrees, float duration,
                   RotateMode mode = RotateMode::Shortest, const TweenSettings& settings = {});
TweenHandle RotateLocal(SceneObject* target, const glm::quat& to, float duration, const TweenSettings& settings = {});
TweenHandle RotateLocal(SceneObject* target, const glm::vec3& eulerDegrees, float duration,
                        RotateMode mode = RotateMode::Shortest, const TweenSettings& settings = {});
// Adds the angles about the object's own axes, turns past 360 included (RotateMode::LocalAxisAdd).
TweenHandle RotateBy(SceneObject* target, const glm::vec3& eulerDegrees, float duration,
                     const TweenSettings& settings = {});

// --- scale (local) ----------------------------------------------------------------------------
TweenHandle Scale(SceneObject* target, const glm::vec3& to, float duration, const TweenSettings& settings = {});
TweenHandle Scale(SceneObject* target, float uniform, float duration, const TweenSettings& settings = {});

// --- punches (see PunchTween.h) ---------------------------------------------------------------
TweenHandle PunchPosition(SceneObject* target, const glm::vec3& punch, float duration, int vibrato = 10,
                          float elasticity = 1.0f, const TweenSettings& settings = {});
TweenHandle PunchScale(SceneObject* target, const glm::vec3& punch, float duration, int vibrato = 10,
                       float elasticity = 1.0f, const TweenSettings& settings = {});
// Euler degrees about the object's own axes.
TweenHandle PunchRotation(SceneObject* target, const glm::vec3& punch, float duration, int vibrato = 10,
                          float elasticity = 1.0f, const TweenSettings& settings = {});

// --- values through functions (colours are vec4) ----------------------------------------------
TweenHandle To(SceneObject* link, std::function<float()> getter, std::function<void(float)> setter, float to,
               float duration, const TweenSettings& settings = {});
TweenHandle To(SceneObject* link, std::function<glm::vec2()> getter, std::function<void(glm::vec2)> setter,
               const glm::vec2& to, float duration, const TweenSettings& settings = {});
TweenHandle To(SceneObject* link, std::function<glm::vec3()> getter, std::function<void(glm::vec3)> setter,
               const glm::vec3& to, float duration, const TweenSettings& settings = {});
TweenHandle To(SceneObject* link, std::function<glm::vec4()> getter, std::function<void(glm::vec4)> setter,
               const glm::vec4& to, float duration, const TweenSettings& settings = {});
// From a fixed start value; `onValue` receives every new value.
TweenHandle Value(SceneObject* link, float from, float to, float duration, std::function<void(float)> onValue,
                  const TweenSettings& settings = {});
TweenHandle Value(SceneObject* link, const glm::vec4& from, const glm::vec4& to, float duration,
                  std::function<void(glm::vec4)> onValue, const TweenSettings& settings = {});

// --- sequences --------------------------------------------------------------------------------
// An empty sequence; it dies with `target` (if any) and with the target of any of its steps.
SequenceHandle Sequence(SceneObject* target = nullptr);

}  // namespace ww::Tweens
