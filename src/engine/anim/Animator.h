#pragma once
// Runs an AnimatorController on its scene object: one current state, advanced every frame by
// the scaled frame time, its tracks written to the object (and named children), and the
// controller's transitions taken when their triggers, bools and exit times say so.
//
// Disabling the component freezes the object in the pose it has; enabling it again carries on
// from the same state and time.

#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace ww {

class Animator : public Component {
public:
    Animator() = default;
    explicit Animator(std::shared_ptr<const AnimatorController> controller);

    // Takes a controller (may be null) and enters its default state with fresh parameters.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    [[nodiscard]] const AnimatorController* Controller() const { return controller_.get(); }

    float speed = 1.0f;            // multiplies the frame time
    bool useUnscaledTime = false;  // true: runs on while the game's time scale is 0

    // Switches to the named state at once, at `normalizedTime` of it, and writes its pose.
    // An unknown name logs one error and changes nothing; returns whether it switched.
    bool Play(std::string_view stateName, float normalizedTime = 0.0f);

    // A trigger stays set until a transition uses it up or it is reset.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    [[nodiscard]] bool GetTrigger(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    [[nodiscard]] bool GetBool(std::string_view name) const;

    // The state the animator is in now; a Play or a transition shows here immediately.
    [[nodiscard]] const std::string& CurrentStateName() const;
    [[nodiscard]] float CurrentStateLength() const;  // seconds; 0 without a state
    [[nodiscard]] bool IsInState(std::string_view name) const { return CurrentStateName() == name; }
    // Time in the state over its length: 1 at the end of a single pass; a loop's integer part
    // counts finished passes. A zero-length state reads 1 at once.
    [[nodiscard]] float NormalizedTime() const;
    [[nodiscard]] float StateTime() const { return time_; }  // seconds in the current state

    // One step of `seconds` of animation time: events, a transition if one is due, the pose.
    void Advance(float seconds);

    void OnUpdate() override;
    void Report(nlohmann::json& out) const override;

private:
    [[nodiscard]] const AnimatorStateDef* State() const;
    void Enter(int state, float time);
    void Sample(const AnimatorStateDef& state, float time);
    void FireEvents(const AnimatorStateDef& state, float from, float to, bool includeFrom);
    [[nodiscard]] bool ConditionsHold(const AnimatorTransitionDef& t) const;
    bool TakeTransition();
    [[nodiscard]] SceneObject* Resolve(const std::string& path);
    // The parameter's index, or -1 after one warning per name for a missing or mistyped one.
    int Parameter(std::string_view name, AnimatorParameterType type, const char* operation) const;

    std::shared_ptr<const AnimatorController> controller_;
    int state_ = -1;
    float time_ = 0.0f;
    bool freshState_ = false;   // events at the state's very start are still due
    std::vector<bool> values_;  // per controller parameter: trigger set / bool value
    std::map<std::string, Handle<SceneObject>, std::less<>> targets_;
    mutable std::set<std::string, std::less<>> warned_;
};

}  // namespace ww
