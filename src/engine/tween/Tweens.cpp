/*
 * Builds tweens, hands them to the tween system of the right engine and returns weak handles to
 * them. The public functions mostly choose how a value is read and written; helpers in the unnamed
 * namespace check the arguments, make the tween and pass it to Start, which fills in settings,
 * duration and target before adding it. Position, scale and function tweens are ValueTweens over a
 * getter and a setter, while rotations and punches have tween types of their own. A missing
 * engine, setter or required target leaves an error line and gives an empty handle, on which
 * further calls do nothing.
 */
#include "engine/tween/Tweens.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/tween/TweenSystem.h"
#include "engine/tween/ValueTween.h"

#include <memory>
#include <string>

namespace ww::Tweens {
namespace {

// The system a tween on `target` (or, without one, on the current engine) runs in.
TweenSystem* SystemFor(SceneObject* target, const char* what) {
    // A target's own engine wins even if another one is current. Engine::Current() decides only
    // for calls without an object, such as To, Value or Sequence with a null link.
    Engine* engine = target ? &target->engine() : Engine::Current();
    if (!engine) {
        LogError(std::string("Tweens::") + what + ": no engine is running; nothing is tweened");
        return nullptr;
    }
    return &TweenSystem::Of(*engine);
}

float CheckedDuration(float duration, const char* what) {
    // Written as >= so that NaN, which fails every such comparison, ends up in the warning too:
    // -0.5 and NaN both become 0, while 0 itself passes silently.
    if (duration >= 0.0f) return duration;
    LogWarning(std::string("Tweens::") + what + ": a negative or invalid duration counts as 0");
    return 0.0f;
}

TweenHandle Start(SceneObject* target, const std::shared_ptr<Tween>& tween, float duration,
                  const TweenSettings& settings, const char* what) {
    TweenSystem* system = SystemFor(target, what);
    // The tween was never added, so it is freed once the caller's pointer goes.
    if (!system) return {};
    tween->settings = settings;
    tween->duration = CheckedDuration(duration, what);
    // Set before Add, so that the system can find the tween by its object from the moment it is
    // listed. The returned handle is weak: after this function the system's list is what keeps the
    // tween alive.
    tween->SetTarget(target);
    system->Add(tween);
    return TweenHandle(tween);
}

// Has to come before Start, because SystemFor accepts a null target and would quietly fall back to
// the current engine.
bool NeedTarget(SceneObject* target, const char* what) {
    if (target) return true;
    LogError(std::string("Tweens::") + what + ": no target object; nothing is tweened");
    return false;
}

// A tween of one vector property of a scene object, read and written through a handle.
TweenHandle VectorTween(SceneObject* target, const glm::vec3& to, float duration, const TweenSettings& settings,
                        const char* what, glm::vec3 (*read)(const SceneObject&),
                        void (*write)(SceneObject&, const glm::vec3&)) {
    if (!NeedTarget(target, what)) return {};
    // Both closures keep a handle instead of the raw pointer. Once the object is gone, Get() gives
    // null, so a late read yields a zero vector and a late write does nothing.
    Handle<SceneObject> h(target);
    auto tween = std::make_shared<ValueTween<glm::vec3>>(
        [h, read] {
            const SceneObject* o = h.Get();
            return o ? read(*o) : glm::vec3(0.0f);
        },
        [h, write](glm::vec3 v) {
            if (SceneObject* o = h.Get()) write(*o, v);
        },
        to);
    return Start(target, std::move(tween), duration, settings, what);
}

// A tween of one axis (0, 1, 2) of a position; writing keeps the other two axes as they are now.
TweenHandle AxisTween(SceneObject* target, int axis, bool local, float to, float duration,
                      const TweenSettings& settings, const char* what) {
    if (!NeedTarget(target, what)) return {};
    Handle<SceneObject> h(target);
    auto tween = std::make_shared<ValueTween<float>>(
        [h, axis, local] {
            const SceneObject* o = h.Get();
            if (!o) return 0.0f;
            return (local ? o->LocalPosition() : o->Position())[axis];
        },
        [h, axis, local](float v) {
            SceneObject* o = h.Get();
            if (!o) return;
            // Read afresh at each write, so tweens on different axes can share an object. If MoveX
            // writes 3 while MoveY has brought y to 5, the result is (3, 5, z), not an old y. The
            // getter and setter must use the same space, chosen by `local`.
            glm::vec3 p = local ? o->LocalPosition() : o->Position();
            p[axis] = v;
            local ? o->SetLocalPosition(p) : o->SetPosition(p);
        },
        to);
    return Start(target, std::move(tween), duration, settings, what);
}

template <class T>
TweenHandle FunctionTween(SceneObject* link, std::function<T()> getter, std::function<void(T)> setter, const T& to,
                          float duration, const TweenSettings& settings, const char* what) {
    // Calling an empty std::function throws, which would otherwise surface in the middle of a
    // later update.
    if (!setter) {
        LogError(std::string("Tweens::") + what + ": no setter; nothing is tweened");
        return {};
    }
    auto tween = std::make_shared<ValueTween<T>>(std::move(getter), std::move(setter), to);
    return Start(link, std::move(tween), duration, settings, what);
}

}  // namespace

TweenHandle Move(SceneObject* target, const glm::vec3& to, float duration, const TweenSettings& settings) {
    // The two lambdas capture nothing, which is what lets them convert to the plain function
    // pointers VectorTween takes; the object reaches them as an argument.
    return VectorTween(
        target, to, duration, settings, "Move", [](const SceneObject& o) { return o.Position(); },
        [](SceneObject& o, const glm::vec3& v) { o.SetPosition(v); });
}

TweenHandle MoveLocal(SceneObject* target, const glm::vec3& to, float duration, const TweenSettings& settings) {
    return VectorTween(
        target, to, duration, settings, "MoveLocal", [](const SceneObject& o) { return o.LocalPosition(); },
        [](SceneObject& o, const glm::vec3& v) { o.SetLocalPosition(v); });
}

// The number indexes a glm::vec3 (0 is x, 1 is y, 2 is z) and the flag picks local over world
// position. The five functions below differ only in these two and in the name used for log lines.
TweenHandle MoveX(SceneObject* t, float to, float d, const TweenSettings& s) {
    return AxisTween(t, 0, false, to, d, s, "MoveX");
}
TweenHandle MoveY(SceneObject* t, float to, float d, const TweenSettings& s) {
    return AxisTween(t, 1, false, to, d, s, "MoveY");
}
TweenHandle MoveZ(SceneObject* t, float to, float d, const TweenSettings& s) {
    return AxisTween(t, 2, false, to, d, s, "MoveZ");
}
TweenHandle MoveLocalX(SceneObject* t, float to, float d, const TweenSettings& s) {
    return AxisTween(t, 0, true, to, d, s, "MoveLocalX");
}
TweenHandle MoveLocalY(SceneObject* t, float to, float d, const TweenSettings& s) {
    return AxisTween(t, 1, true, to, d, s, "MoveLocalY");
}
TweenHandle MoveLocalZ(SceneObject* t, float to, float d, const TweenSettings& s) {
    return AxisTween(t, 2, true, to, d, s, "MoveLocalZ");
}

TweenHandle Rotate(SceneObject* target, const glm::quat& to, float duration, const TweenSettings& settings) {
    // Checked here and not left to Start, as the tween's constructor is already given the target.
    if (!NeedTarget(target, "Rotate")) return {};
    return Start(target, std::make_shared<RotationTween>(target, RotateSpace::World, to), duration, settings, "Rotate");
}

TweenHandle Rotate(SceneObject* target, const glm::vec3& eulerDegrees, float duration, RotateMode mode,
                   const TweenSettings& settings) {
    if (!NeedTarget(target, "Rotate")) return {};
    // The angles and the mode go to the tween unconverted. Turned into a quaternion here, (0, 360,
    // 0) would be the same orientation as no rotation at all, and the full turn would be lost.
    return Start(target, std::make_shared<RotationTween>(target, RotateSpace::World, mode, eulerDegrees), duration,
                 settings, "Rotate");
}

TweenHandle RotateLocal(SceneObject* target, const glm::quat& to, float duration, const TweenSettings& settings) {
    if (!NeedTarget(target, "RotateLocal")) return {};
    return Start(target, std::make_shared<RotationTween>(target, RotateSpace::Local, to), duration, settings,
                 "RotateLocal");
}

TweenHandle RotateLocal(SceneObject* target, const glm::vec3& eulerDegrees, float duration, RotateMode mode,
                        const TweenSettings& settings) {
    if (!NeedTarget(target, "RotateLocal")) return {};
    return Start(target, std::make_shared<RotationTween>(target, RotateSpace::Local, mode, eulerDegrees), duration,
                 settings, "RotateLocal");
}

TweenHandle RotateBy(SceneObject* target, const glm::vec3& eulerDegrees, float duration,
                     const TweenSettings& settings) {
    if (!NeedTarget(target, "RotateBy")) return {};
    // The same tween as RotateLocal makes with LocalAxisAdd, but log lines name RotateBy.
    return Start(target,
                 std::make_shared<RotationTween>(target, RotateSpace::Local, RotateMode::LocalAxisAdd, eulerDegrees),
                 duration, settings, "RotateBy");
}

TweenHandle Scale(SceneObject* target, const glm::vec3& to, float duration, const TweenSettings& settings) {
    return VectorTween(
        target, to, duration, settings, "Scale", [](const SceneObject& o) { return o.LocalScale(); },
        [](SceneObject& o, const glm::vec3& v) { o.SetLocalScale(v); });
}

TweenHandle Scale(SceneObject* target, float uniform, float duration, const TweenSettings& settings) {
    // One number sets all three axes: with 2, an object scaled (1, 3, 1) ends at (2, 2, 2), so its
    // old proportions are not kept.
    return Scale(target, glm::vec3(uniform), duration, settings);
}

namespace {
// Common to the three punch functions, which differ in kind and log name. Vibrato and elasticity
// are passed on as given; only the duration is checked, in Start.
TweenHandle Punch(SceneObject* target, PunchKind kind, const glm::vec3& punch, float duration, int vibrato,
                  float elasticity, const TweenSettings& settings, const char* what) {
    if (!NeedTarget(target, what)) return {};
    return Start(target, std::make_shared<PunchTween>(target, kind, punch, vibrato, elasticity), duration, settings,
                 what);
}
}  // namespace

TweenHandle PunchPosition(SceneObject* target, const glm::vec3& punch, float duration, int vibrato, float elasticity,
                          const TweenSettings& settings) {
    return Punch(target, PunchKind::Position, punch, duration, vibrato, elasticity, settings, "PunchPosition");
}

TweenHandle PunchScale(SceneObject* target, const glm::vec3& punch, float duration, int vibrato, float elasticity,
                       const TweenSettings& settings) {
    return Punch(target, PunchKind::Scale, punch, duration, vibrato, elasticity, settings, "PunchScale");
}

TweenHandle PunchRotation(SceneObject* target, const glm::vec3& punch, float duration, int vibrato, float elasticity,
                          const TweenSettings& settings) {
    return Punch(target, PunchKind::Rotation, punch, duration, vibrato, elasticity, settings, "PunchRotation");
}

// `link` is not what gets written; it picks the engine and ends the tween when that object is
// destroyed. Whatever the getter and setter capture must stay valid while the tween can run, which
// without a link means until it finishes, is killed or its system goes.
TweenHandle To(SceneObject* link, std::function<float()> getter, std::function<void(float)> setter, float to,
               float duration, const TweenSettings& settings) {
    return FunctionTween<float>(link, std::move(getter), std::move(setter), to, duration, settings, "To");
}

TweenHandle To(SceneObject* link, std::function<glm::vec2()> getter, std::function<void(glm::vec2)> setter,
               const glm::vec2& to, float duration, const TweenSettings& settings) {
    return FunctionTween<glm::vec2>(link, std::move(getter), std::move(setter), to, duration, settings, "To");
}

TweenHandle To(SceneObject* link, std::function<glm::vec3()> getter, std::function<void(glm::vec3)> setter,
               const glm::vec3& to, float duration, const TweenSettings& settings) {
    return FunctionTween<glm::vec3>(link, std::move(getter), std::move(setter), to, duration, settings, "To");
}

TweenHandle To(SceneObject* link, std::function<glm::vec4()> getter, std::function<void(glm::vec4)> setter,
               const glm::vec4& to, float duration, const TweenSettings& settings) {
    return FunctionTween<glm::vec4>(link, std::move(getter), std::move(setter), to, duration, settings, "To");
}

TweenHandle Value(SceneObject* link, float from, float to, float duration, std::function<void(float)> onValue,
                  const TweenSettings& settings) {
    // The getter always answers `from`, so a delay cannot change the start value. With `relative`
    // set the end is an offset: from 5 and to 3 end at 8. The type is spelled out because it
    // cannot be deduced from a lambda.
    return FunctionTween<float>(
        link, [from] { return from; }, std::move(onValue), to, duration, settings, "Value");
}

TweenHandle Value(SceneObject* link, const glm::vec4& from, const glm::vec4& to, float duration,
                  std::function<void(glm::vec4)> onValue, const TweenSettings& settings) {
    // `from` is captured by copy: the parameter is a reference, possibly to a temporary that is
    // gone before the tween first reads it.
    return FunctionTween<glm::vec4>(
        link, [from] { return from; }, std::move(onValue), to, duration, settings, "Value");
}

SequenceHandle Sequence(SceneObject* target) {
    TweenSystem* system = SystemFor(target, "Sequence");
    if (!system) return {};
    // Qualified, since plain Sequence means this function here. It goes in empty and without
    // Start, as its steps and options come through the handle; those set right away are in place
    // before the next update moves it.
    auto sequence = std::make_shared<ww::Sequence>();
    sequence->SetTarget(target);
    system->Add(sequence);
    return SequenceHandle(sequence);
}

}  // namespace ww::Tweens
