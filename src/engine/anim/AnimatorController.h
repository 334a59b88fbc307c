#pragma once
// The definition of an animation controller: its parameters (triggers and bools), its named
// states with keyframed tracks, and the transitions between them. Plain data, built by content
// code and shared by every Animator that uses it; the per-object values live in the Animator.
//
// Tracks that animate something other than the transform (an image's colour or fill, a light)
// carry a setter that receives the target scene object, so this module needs neither the
// renderer nor the UI, and one controller serves any number of copies of a template.

#include "engine/anim/AnimationCurve.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ww {

class SceneObject;

enum class TransformProperty { LocalPosition, LocalScale, LocalEulerAngles };  // euler in degrees

struct TransformTrack {
    std::string path;  // object below the animator's ("name" or "a/b"); empty: the animator's own
    TransformProperty property = TransformProperty::LocalPosition;
    Vec3Curve curve;
};

struct FloatTrack {
    std::string path;
    FloatCurve curve;
    std::function<void(SceneObject& target, float value)> apply;  // e.g. sets an image's fill amount
};

struct ColorTrack {
    std::string path;
    ColorCurve curve;
    std::function<void(SceneObject& target, const glm::vec4& rgba)> apply;
};

// A call at a moment of a state, on the animator's own object; once per pass of a loop.
struct AnimationEvent {
    float time = 0.0f;  // seconds
    std::function<void(SceneObject& object)> call;
};

struct AnimatorStateDef {
    std::string name;
    float length = -1.0f;  // seconds; < 0: the time of the last key or event of its tracks
    bool loop = false;
    float speed = 1.0f;  // multiplies the animator's time in this state
    std::vector<TransformTrack> transforms;
    std::vector<FloatTrack> floats;
    std::vector<ColorTrack> colors;
    std::vector<AnimationEvent> events;
};

enum class ConditionKind { Trigger, IsTrue, IsFalse };

struct AnimatorCondition {
    ConditionKind kind = ConditionKind::Trigger;
    std::string parameter;

    static AnimatorCondition Trigger(std::string name) { return {ConditionKind::Trigger, std::move(name)}; }
    static AnimatorCondition IsTrue(std::string name) { return {ConditionKind::IsTrue, std::move(name)}; }
    static AnimatorCondition IsFalse(std::string name) { return {ConditionKind::IsFalse, std::move(name)}; }
};

struct AnimatorTransitionDef {
    std::string from;  // a state name, or AnimatorController::kAnyState
    std::string to;
    std::vector<AnimatorCondition> conditions;  // all must hold; triggers among them are used up
    float exitTime = -1.0f;                     // normalised time of `from` from which it may fire; < 0: any time
    bool canTransitionToSelf = false;           // any-state transitions only: may restart the state it is in
};

enum class AnimatorParameterType { Trigger, Bool };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Trigger;
    bool initial = false;  // bools only
};

class AnimatorController {
public:
    static constexpr std::string_view kAnyState = "Any State";

    // Every Add checks its names and logs one clear error for a definition it cannot use
    // (duplicate, unknown state or parameter, a transition that could never wait); that
    // definition is then left out and the rest works.
    void AddTrigger(std::string name);
    void AddBool(std::string name, bool initial = false);
    void AddState(AnimatorStateDef state);  // the first state added is the default
    void AddTransition(AnimatorTransitionDef transition);
    void SetDefaultState(std::string_view name);

    [[nodiscard]] const std::vector<AnimatorStateDef>& States() const { return states_; }
    [[nodiscard]] const std::vector<AnimatorTransitionDef>& Transitions() const { return transitions_; }
    [[nodiscard]] const std::vector<AnimatorParameter>& Parameters() const { return parameters_; }
    [[nodiscard]] int DefaultState() const { return defaultState_; }  // -1 while there are no states
    [[nodiscard]] int StateIndex(std::string_view name) const;        // -1 if unknown
    [[nodiscard]] int ParameterIndex(std::string_view name) const;    // -1 if unknown
    [[nodiscard]] std::string StateNames() const;                     // "A, B, C" for messages

private:
    bool AddParameter(AnimatorParameter parameter);

    std::vector<AnimatorParameter> parameters_;
    std::vector<AnimatorStateDef> states_;
    std::vector<AnimatorTransitionDef> transitions_;
    int defaultState_ = -1;
};

}  // namespace ww
