/*
 * Holds one engine's tweens in creation order and moves the running ones forward at each update.
 * Add appends, Advance walks the list, and the kill functions share KillWhere, which gathers its
 * hits before it stops the first. Tween callbacks may call back into this class during those
 * loops, so busy_ counts the loops in progress, and Compact, which takes out ended entries, waits
 * until it is zero. Tweens nested in a sequence are passed over here and leave the list at the
 * next Compact.
 */
#include "engine/tween/TweenSystem.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <utility>

namespace ww {
TweenSystem& TweenSystem::Of(Engine& engine) {
    if (TweenSystem* own = engine.GetSystem<TweenSystem>()) return *own;
    return engine.AddOwnedSystem(std::make_unique<TweenSystem>());
}

void TweenSystem::Release(Engine& engine) {
    TweenSystem* own = engine.GetSystem<TweenSystem>();
    if (own == nullptr) return;
    if (own->busy_ > 0) {
        LogError("TweenSystem::Release: called from inside a tween callback; the tween system stays");
        return;
    }
    const std::unique_ptr<EngineSystem> dropped = engine.TakeOwnedSystem(own);
}

TweenSystem::TweenSystem(Engine& engine) : boundEngine_(&engine) {
    engine.AddSystem(this);
}

TweenSystem::~TweenSystem() {
    if (boundEngine_) boundEngine_->RemoveSystem(this);
    // Callbacks' captures are destroyed after the list is already empty, so nothing they do on
    // the way out can find a half-destroyed list.
    auto doomed = std::move(tweens_);
    tweens_.clear();
    ++busy_;
    doomed.clear();
}

void TweenSystem::Update(Engine& engine, float deltaTime) {
    Advance(deltaTime, engine.time().unscaledDeltaTime);
}

void TweenSystem::Advance(float scaledDelta, float unscaledDelta) {
    // Only a second Advance is refused; a kill from a callback goes through, and busy_ keeps it
    // from reshaping the list.
    if (updating_) {
        LogError("TweenSystem: an update was started from inside a tween callback; ignored");
        return;
    }
    updating_ = true;
    ++busy_;
    // Tweens added from callbacks land past `count` and wait for the next update.
    const std::size_t count = tweens_.size();
    // Indexed because Add from a callback can reallocate the vector; Compact cannot shrink it
    // while busy_ is up. With 3 tweens at the start and one added by the second, the loop still
    // ends after index 2.
    for (std::size_t i = 0; i < count; ++i) {
        std::shared_ptr<Tween> tween = tweens_[i];  // the list may grow while it runs
        if (!tween->IsAlive() || tween->IsNested()) continue;
        tween->Advance(tween->settings.unscaledTime ? unscaledDelta : scaledDelta);
    }
    --busy_;
    updating_ = false;
    // Does nothing yet if a completing kill's callback started this update: busy_ is still above
    // zero then, and KillWhere compacts when it ends.
    Compact();
}

void TweenSystem::ObjectDestroyed(Engine& /*engine*/, SceneObject& object) {
    const TweenKey identity = TweenKey::Of(&object);
    KillWhere(
        [&](const Tween& t) {
            return t.TouchesTarget(&object) || t.settings.id == identity || t.settings.tag == identity;
        },
        false);
}

void TweenSystem::Add(std::shared_ptr<Tween> tween) {
    if (!tween) return;
    tween->system_ = this;
    tweens_.push_back(std::move(tween));
}

int TweenSystem::KillWhere(const std::function<bool(const Tween&)>& match, bool complete) {
    // Strong references taken up front: a completing callback may add tweens, which can invalidate
    // iterators into tweens_.
    std::vector<std::shared_ptr<Tween>> hits;
    for (const auto& t : tweens_) {
        if (t->IsAlive() && !t->IsNested() && match(*t)) hits.push_back(t);
    }
    ++busy_;
    int stopped = 0;
    for (const auto& t : hits) {
        if (!t->IsAlive()) continue;  // an earlier one's callback already stopped it
        // Asked before the stop, which ends it. A tween that is alive but not active is still
        // stopped, yet not counted.
        if (t->IsActive()) ++stopped;
        if (complete) {
            t->Complete();
        } else {
            t->Kill();
        }
    }
    --busy_;
    Compact();
    return stopped;
}

int TweenSystem::Kill(const TweenKey& id, bool complete) {
    // Tweens without an id hold the empty key, so it would match all of them.
    if (id.Empty()) return 0;
    return KillWhere([&](const Tween& t) { return t.settings.id == id; }, complete);
}

int TweenSystem::KillByTag(const TweenKey& tag, bool complete) {
    if (tag.Empty()) return 0;
    return KillWhere([&](const Tween& t) { return t.settings.tag == tag; }, complete);
}

int TweenSystem::KillTarget(const SceneObject* target, bool complete) {
    if (!target) return 0;
    return KillWhere([&](const Tween& t) { return t.TouchesTarget(target); }, complete);
}

int TweenSystem::KillAll(bool complete) {
    return KillWhere([](const Tween&) { return true; }, complete);
}

bool TweenSystem::IsTweening(const TweenKey& id) const {
    if (id.Empty()) return false;
    return std::any_of(tweens_.begin(), tweens_.end(),
                       [&](const auto& t) { return !t->IsNested() && t->settings.id == id && t->IsActive(); });
}

bool TweenSystem::IsTweening(const SceneObject* target) const {
    if (!target) return false;
    return std::any_of(tweens_.begin(), tweens_.end(),
                       [&](const auto& t) { return !t->IsNested() && t->TouchesTarget(target) && t->IsActive(); });
}

int TweenSystem::ActiveCount() const {
    return static_cast<int>(
        std::count_if(tweens_.begin(), tweens_.end(), [](const auto& t) { return !t->IsNested() && t->IsActive(); }));
}

void TweenSystem::Compact() {
    if (busy_ > 0) return;
    std::vector<std::shared_ptr<Tween>> kept;
    std::vector<std::shared_ptr<Tween>> dropped;
    kept.reserve(tweens_.size());
    for (auto& t : tweens_) {
        (t->IsAlive() && !t->IsNested() ? kept : dropped).push_back(std::move(t));
    }
    tweens_ = std::move(kept);
    // Destroying a tween destroys what its callbacks captured, and that may call back in here.
    // tweens_ is whole by then, and busy_ keeps a second Compact from starting.
    ++busy_;
    dropped.clear();  // nested tweens live on in their sequences
    --busy_;
}

}  // namespace ww
