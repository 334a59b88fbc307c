/*
 * Steps a clock through the current state and turns it into event calls, state changes and poses.
 * OnUpdate hands a scaled frame time to Advance, which moves the clock, fires the events it passed
 * and then either takes one transition or writes the pose. Enter is where a state change is
 * recorded, and the fresh mark it leaves tells the next Advance to include events at the entry
 * time itself. Event calls and track setters run outside code that may call Play or SetController,
 * so the controller is held by a local pointer and compared again afterwards.
 */
#include "engine/anim/Animator.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace ww {
namespace {

// CurrentStateName returns a reference, so the empty name has to outlive the call.
const std::string kNoState;
// Slack for rounding in exit times: a summed clock that reads 0.999995 still counts as having
// reached 1.0.
constexpr float kTimeEpsilon = 1e-5f;
constexpr int kMaxEventPasses = 64;  // a huge step through a short loop fires its events this often at most

}  // namespace

Animator::Animator(std::shared_ptr<const AnimatorController> controller) {
    SetController(std::move(controller));
}

// No pose is written here; Enter only sets fields, and the first pose comes with the next Advance
// or Play. Warnings already given are forgotten, so a new controller can report its own problems.
void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    values_.clear();
    warned_.clear();
    state_ = -1;
    time_ = 0.0f;
    if (!controller_) return;
    for (const AnimatorParameter& p : controller_->Parameters()) {
        // One entry per parameter in the controller's order, so an index from ParameterIndex fits
        // both lists. Triggers start unset whatever their `initial` says.
        values_.push_back(p.type == AnimatorParameterType::Bool && p.initial);
    }
    if (controller_->DefaultState() >= 0) Enter(controller_->DefaultState(), 0.0f);
}

// The pointer leads into the controller's own list, so it is good only while that controller is
// kept alive.
const AnimatorStateDef* Animator::State() const {
    if (!controller_ || state_ < 0) return nullptr;
    return &controller_->States()[static_cast<std::size_t>(state_)];
}

const std::string& Animator::CurrentStateName() const {
    const AnimatorStateDef* s = State();
    return s ? s->name : kNoState;
}

float Animator::CurrentStateLength() const {
    const AnimatorStateDef* s = State();
    return s ? s->length : 0.0f;
}

float Animator::NormalizedTime() const {
    const AnimatorStateDef* s = State();
    if (!s) return 0.0f;
    // Not capped at 1: 0.75 s into a 0.5 s state reads 1.5, looping or not. That lets an exit time
    // of 2 mean "after two passes".
    return s->length > 0.0f ? time_ / s->length : 1.0f;
}

// Also used to restart the state already running; the index then stays the same and the fresh mark
// is what shows the change.
void Animator::Enter(int state, float time) {
    state_ = state;
    time_ = time;
    freshState_ = true;
}

bool Animator::Play(std::string_view stateName, float normalizedTime) {
    const std::string owner = "Animator on '" + sceneObject().Name() + "'";
    if (!controller_) {
        LogError(owner + ": cannot play '" + std::string(stateName) + "', it has no controller");
        return false;
    }
    const int index = controller_->StateIndex(stateName);
    if (index < 0) {
        LogError(owner + ": no state named '" + std::string(stateName) + "' (states: " + controller_->StateNames() +
                 "); it stays in '" + CurrentStateName() + "'");
        return false;
    }
    const AnimatorStateDef& s = controller_->States()[static_cast<std::size_t>(index)];
    // Negative, NaN and infinite positions start at 0. Otherwise the fraction is scaled by the
    // length: 0.5 of a 0.8 s state starts at 0.4 s, and 1.5 of a loop starts midway through its
    // second pass.
    const float n = std::isfinite(normalizedTime) ? std::max(0.0f, normalizedTime) : 0.0f;
    Enter(index, n * s.length);
    // A disabled animator changes state but leaves the object's pose alone; the new pose is
    // written once it advances again.
    if (Enabled()) Sample(s, time_);
    return true;
}

int Animator::Parameter(std::string_view name, AnimatorParameterType type, const char* operation) const {
    const int index = controller_ ? controller_->ParameterIndex(name) : -1;
    std::string problem;
    if (index < 0) {
        problem = "has no parameter '" + std::string(name) + "'";
    } else if (controller_->Parameters()[static_cast<std::size_t>(index)].type != type) {
        problem = "'" + std::string(name) + "' is a " + (type == AnimatorParameterType::Bool ? "trigger" : "bool") +
                  ", not a " + (type == AnimatorParameterType::Bool ? "bool" : "trigger");
    } else {
        return index;
    }
    // The set is keyed by name alone, so after one warning other operations on the same name are
    // ignored silently.
    if (warned_.insert(std::string(name)).second) {
        LogWarning("Animator on '" + sceneObject().Name() + "' " + problem + "; " + operation + " is ignored");
    }
    return -1;
}

void Animator::SetTrigger(std::string_view name) {
    if (const int i = Parameter(name, AnimatorParameterType::Trigger, "SetTrigger"); i >= 0)
        values_[static_cast<std::size_t>(i)] = true;
}

void Animator::ResetTrigger(std::string_view name) {
    if (const int i = Parameter(name, AnimatorParameterType::Trigger, "ResetTrigger"); i >= 0)
        values_[static_cast<std::size_t>(i)] = false;
}

bool Animator::GetTrigger(std::string_view name) const {
    const int i = Parameter(name, AnimatorParameterType::Trigger, "GetTrigger");
    return i >= 0 && values_[static_cast<std::size_t>(i)];
}

void Animator::SetBool(std::string_view name, bool value) {
    if (const int i = Parameter(name, AnimatorParameterType::Bool, "SetBool"); i >= 0)
        values_[static_cast<std::size_t>(i)] = value;
}

bool Animator::GetBool(std::string_view name) const {
    const int i = Parameter(name, AnimatorParameterType::Bool, "GetBool");
    return i >= 0 && values_[static_cast<std::size_t>(i)];
}

void Animator::OnUpdate() {
    const Time& t = engine().time();
    // Advance multiplies by the state's speed as well: 0.02 s at speed 2 in a state of speed 0.5
    // moves the clock by 0.02 s.
    Advance((useUnscaledTime ? t.unscaledDeltaTime : t.deltaTime) * speed);
}

void Animator::Advance(float seconds) {
    // Held for the whole step: an event or setter may swap the controller out.
    const std::shared_ptr<const AnimatorController> controller = controller_;
    const AnimatorStateDef* s = State();
    if (!s) return;
    const int state = state_;
    const float from = time_;
    const float step = std::isfinite(seconds) ? seconds * s->speed : 0.0f;
    // The clock does not run backwards: a negative or non-finite step leaves it where it is,
    // though a due transition can still be taken.
    time_ += std::max(0.0f, step);
    // The mark is cleared before the events run, so finding it set afterwards means that one of
    // them entered a state, perhaps this same one again.
    const bool includeFrom = std::exchange(freshState_, false);
    FireEvents(*s, from, time_, includeFrom);
    if (controller_ != controller || state_ != state || freshState_) return;  // an event chose what comes next
    // A transition has already written both the old and the new pose. Time left over from the step
    // is dropped, and the new state starts at 0.
    if (TakeTransition()) return;
    Sample(*s, time_);
}

void Animator::FireEvents(const AnimatorStateDef& s, float from, float to, bool includeFrom) {
    if (s.events.empty()) return;
    // The start of the step is normally left out because the previous step included it as its end:
    // an event at 0.5 fires in the step 0.4 to 0.5 and not again in 0.5 to 0.6.
    auto due = [&](float at) { return (includeFrom ? at >= from : at > from) && at <= to; };
    // Due events are collected first and called afterwards, pass by pass and in the order they
    // were defined, not sorted by time.
    std::vector<const AnimationEvent*> calls;
    if (s.loop && s.length > 0.0f) {
        // The clock of a loop is not wrapped, so each pass shifts the event times by one length.
        // With length 0.5, an event at 0.1 and a step from 0.4 to 1.2, passes 0 to 2 put it at
        // 0.1, 0.6 and 1.1, and it fires twice.
        const auto last = static_cast<long long>(std::floor(to / s.length));
        // When a step spans too many passes, the earliest are dropped and the latest kept.
        const auto first = std::max(static_cast<long long>(std::floor(from / s.length)), last - kMaxEventPasses);
        for (long long pass = first; pass <= last; ++pass) {
            for (const AnimationEvent& e : s.events) {
                if (due(static_cast<float>(pass) * s.length + e.time)) calls.push_back(&e);
            }
        }
    } else {
        for (const AnimationEvent& e : s.events) {
            // The clock runs on past the end of a single pass, so without the length test an event
            // placed after the end would still fire.
            if (e.time <= s.length && due(e.time)) calls.push_back(&e);
        }
    }
    const Handle<Animator> self(this);
    for (const AnimationEvent* e : calls) {
        if (!self) return;
        if (e->call) e->call(sceneObject());
    }
}

bool Animator::ConditionsHold(const AnimatorTransitionDef& t) const {
    for (const AnimatorCondition& c : t.conditions) {
        // The index needs no check, since AddTransition refuses conditions on unknown parameters.
        // An empty list holds, which leaves such a transition to its exit time.
        const bool value = values_[static_cast<std::size_t>(controller_->ParameterIndex(c.parameter))];
        if (c.kind == ConditionKind::IsFalse ? value : !value) return false;
    }
    return true;
}

bool Animator::TakeTransition() {
    const AnimatorStateDef& current = *State();
    const auto& all = controller_->Transitions();
    // Any-state transitions are tried before those of the current state. Within each group the
    // order of adding decides, and the first that fits is taken.
    for (const bool anyState : {true, false}) {
        for (const AnimatorTransitionDef& t : all) {
            if (anyState ? t.from != AnimatorController::kAnyState : t.from != current.name) continue;
            const int to = controller_->StateIndex(t.to);
            // Without this, an any-state transition on a bool would restart its own target at
            // every step while the bool holds.
            if (anyState && to == state_ && !t.canTransitionToSelf) continue;
            if (t.exitTime >= 0.0f && NormalizedTime() + kTimeEpsilon < t.exitTime) continue;
            if (!ConditionsHold(t)) continue;
            // Only the triggers of the transition taken are used up; others stay set for later
            // steps. This comes before the pose is written, because a setter that swaps the
            // controller also replaces `values_`.
            for (const AnimatorCondition& c : t.conditions) {
                if (c.kind == ConditionKind::Trigger)
                    values_[static_cast<std::size_t>(controller_->ParameterIndex(c.parameter))] = false;
            }
            // The state being left is written once more where it stopped, so that a pass cut
            // short by a frame boundary still ends on its final pose.
            const auto* before = controller_.get();
            Sample(current, time_);
            if (controller_.get() != before) return true;  // a setter swapped the controller
            Enter(to, 0.0f);
            Sample(controller_->States()[static_cast<std::size_t>(to)], 0.0f);
            return true;
        }
    }
    return false;
}

// Found objects are remembered by handle, and one that is gone or about to be destroyed is looked
// up again. A failed search is not remembered, so a child added later is picked up by the next
// pose.
SceneObject* Animator::Resolve(const std::string& path) {
    if (path.empty()) return &sceneObject();
    if (auto it = targets_.find(path); it != targets_.end()) {
        if (SceneObject* o = it->second.Get(); o && !o->IsPendingDestroy()) return o;
    }
    SceneObject* found = sceneObject().Find(path);
    if (!found) {
        // The prefix gives a path its own warning even if a parameter of the same name was already
        // reported.
        if (warned_.insert("path:" + path).second) {
            LogWarning("Animator on '" + sceneObject().Name() + "': no object '" + path +
                       "' below it; the tracks that animate it are skipped");
        }
        return nullptr;
    }
    targets_[path] = Handle<SceneObject>(found);
    return found;
}

void Animator::Sample(const AnimatorStateDef& s, float time) {
    // `s` belongs to the current controller; a setter may swap that out while the pose is written.
    const std::shared_ptr<const AnimatorController> keep = controller_;
    float local = 0.0f;
    // At 1.2 s, a 0.5 s loop shows its pose at 0.2 and a single pass holds its pose at 0.5. A
    // state of length 0 shows the pose at 0.
    if (s.length > 0.0f) local = s.loop ? std::fmod(time, s.length) : std::min(time, s.length);
    const Handle<Animator> self(this);
    for (const TransformTrack& track : s.transforms) {
        // A track without keys leaves the property as it is.
        if (track.curve.Empty()) continue;
        SceneObject* target = Resolve(track.path);
        if (!target) continue;
        const glm::vec3 v = track.curve.Evaluate(local);
        switch (track.property) {
            case TransformProperty::LocalPosition:
                target->SetLocalPosition(v);
                break;
            case TransformProperty::LocalScale:
                target->SetLocalScale(v);
                break;
            case TransformProperty::LocalEulerAngles:
                target->SetLocalEulerAngles(v);
                break;
        }
    }
    for (const FloatTrack& track : s.floats) {
        if (track.curve.Empty() || !track.apply || !self) continue;
        if (SceneObject* target = Resolve(track.path)) track.apply(*target, track.curve.Evaluate(local));
    }
    for (const ColorTrack& track : s.colors) {
        if (track.curve.Empty() || !track.apply || !self) continue;
        if (SceneObject* target = Resolve(track.path)) track.apply(*target, track.curve.Evaluate(local));
    }
}

void Animator::Report(nlohmann::json& out) const {
    out["state"] = CurrentStateName();
    out["normalizedTime"] = NormalizedTime();
    // Without a controller the report has an empty state name, time 0 and no "parameters" entry.
    if (!controller_) return;
    nlohmann::json parameters = nlohmann::json::object();
    for (std::size_t i = 0; i < controller_->Parameters().size(); ++i) {
        parameters[controller_->Parameters()[i].name] = static_cast<bool>(values_[i]);
    }
    out["parameters"] = std::move(parameters);
}

}  // namespace ww
