/*
 * Builds and checks the lists that animators later read by index. Each definition is tested
 * against those already added, so states and parameters must come before the transitions that name
 * them. Entries are appended and not removed, which keeps an index valid once given out. Because
 * bad references are refused here, the animator can use the looked-up indices of a transition
 * without testing them.
 */
#include "engine/anim/AnimatorController.h"

#include "engine/core/Log.h"

#include <algorithm>

namespace ww {
namespace {

// Works for each track type that has a `curve`. Starting from 0 means that no tracks, or tracks
// without keys, give 0.
template <class Track>
float LastKey(const std::vector<Track>& tracks) {
    float end = 0.0f;
    for (const Track& t : tracks) end = std::max(end, t.curve.EndTime());
    return end;
}

}  // namespace

bool AnimatorController::AddParameter(AnimatorParameter parameter) {
    if (parameter.name.empty()) {
        LogError("AnimatorController: a parameter needs a name");
        return false;
    }
    // Triggers and bools share one set of names, so a bool cannot reuse the name of a trigger.
    if (ParameterIndex(parameter.name) >= 0) {
        LogError("AnimatorController: parameter '" + parameter.name + "' is defined twice; the second is ignored");
        return false;
    }
    parameters_.push_back(std::move(parameter));
    return true;
}

void AnimatorController::AddTrigger(std::string name) {
    AddParameter({.name = std::move(name), .type = AnimatorParameterType::Trigger});
}

void AnimatorController::AddBool(std::string name, bool initial) {
    AddParameter({.name = std::move(name), .type = AnimatorParameterType::Bool, .initial = initial});
}

void AnimatorController::AddState(AnimatorStateDef state) {
    // The reserved name is what a transition's `from` uses to mean every state, so a real state of
    // that name could not be told apart.
    if (state.name.empty() || state.name == kAnyState) {
        LogError("AnimatorController: a state needs a name other than '" + std::string(kAnyState) + "'");
        return;
    }
    if (StateIndex(state.name) >= 0) {
        LogError("AnimatorController: state '" + state.name + "' is defined twice; the second is ignored");
        return;
    }
    // A length given by hand is kept, even 0 or one shorter than the tracks. Otherwise, with the
    // last key at 0.3 and an event at 0.5, the length becomes 0.5, so the event is still reached.
    if (state.length < 0.0f) {
        float end = std::max({LastKey(state.transforms), LastKey(state.floats), LastKey(state.colors)});
        for (const AnimationEvent& e : state.events) end = std::max(end, e.time);
        state.length = end;
    }
    states_.push_back(std::move(state));
    if (defaultState_ < 0) defaultState_ = 0;
}

// An unknown name keeps the previous default. Animators read the default when they are given the
// controller, so one already running is not moved.
void AnimatorController::SetDefaultState(std::string_view name) {
    const int index = StateIndex(name);
    if (index < 0) {
        LogError("AnimatorController: no state named '" + std::string(name) +
                 "' to make the default (states: " + StateNames() + ")");
        return;
    }
    defaultState_ = index;
}

// The order of adding matters beyond the checks: where several transitions could fire in the same
// step, the animator prefers the earlier one within its group.
void AnimatorController::AddTransition(AnimatorTransitionDef t) {
    const std::string label = "AnimatorController: transition '" + t.from + "' -> '" + t.to + "'";
    if (t.from != kAnyState && StateIndex(t.from) < 0) {
        LogError(label + " starts at an unknown state (states: " + StateNames() + "); it is ignored");
        return;
    }
    if (StateIndex(t.to) < 0) {
        LogError(label + " leads to an unknown state (states: " + StateNames() + "); it is ignored");
        return;
    }
    for (const AnimatorCondition& c : t.conditions) {
        const int p = ParameterIndex(c.parameter);
        if (p < 0) {
            LogError(label + " tests an unknown parameter '" + c.parameter + "'; it is ignored");
            return;
        }
        const bool wantsTrigger = c.kind == ConditionKind::Trigger;
        // The kinds must match because a trigger condition clears its parameter when the
        // transition is taken, which would switch a bool off. IsTrue and IsFalse both count as
        // bool tests.
        if (wantsTrigger != (parameters_[static_cast<std::size_t>(p)].type == AnimatorParameterType::Trigger)) {
            LogError(label + " tests '" + c.parameter + "' as a " + (wantsTrigger ? "trigger" : "bool") +
                     ", but it is a " + (wantsTrigger ? "bool" : "trigger") + "; it is ignored");
            return;
        }
    }
    // An empty condition list holds at once and a negative exit time skips the time test, so
    // nothing would keep the animator in the `from` state.
    if (t.conditions.empty() && t.exitTime < 0.0f) {
        LogError(label + " has neither a condition nor an exit time, so it would fire at once; it is ignored");
        return;
    }
    transitions_.push_back(std::move(t));
}

// A linear search with exact, case-sensitive comparison; AddState keeps names unique, so there is
// at most one match.
int AnimatorController::StateIndex(std::string_view name) const {
    for (std::size_t i = 0; i < states_.size(); ++i) {
        if (states_[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

int AnimatorController::ParameterIndex(std::string_view name) const {
    for (std::size_t i = 0; i < parameters_.size(); ++i) {
        if (parameters_[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

std::string AnimatorController::StateNames() const {
    std::string out;
    for (const AnimatorStateDef& s : states_) {
        if (!out.empty()) out += ", ";
        out += s.name;
    }
    return out.empty() ? "none" : out;
}

}  // namespace ww
