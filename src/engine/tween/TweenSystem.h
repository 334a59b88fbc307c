#pragma once
// Runs every tween of one engine, in its Update hook (after OnUpdate and the routines).
//
// Getting one:
//  - `TweenSystem::Of(engine)` returns the tween system added to that engine, and otherwise
//    creates one that the engine owns (it goes with the engine, every tween in it). The Tweens::
//    functions use this, so nothing has to be set up. Release(engine) drops it earlier.
//  - An owner may instead hold its own, declared after the engine so that it goes first:
//    `Engine engine{config}; TweenSystem tweens{engine};` adds itself and removes itself again
//    when destroyed. Of() then finds that one.
//
// Order and safety: tweens update in the order they were created. A tween created during an
// update (from a callback) first moves on the next update; a tween killed during an update
// stops at once, even later in the same pass. Nothing is freed while a callback runs.

#include "engine/core/Engine.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenKey.h"

#include <concepts>
#include <functional>
#include <memory>
#include <vector>

namespace ww {

class TweenSystem final : public EngineSystem {
public:
    [[nodiscard]] static TweenSystem& Of(Engine& engine);
    // Drops the system Of() made for this engine (removing it from the engine first). Refused
    // from inside a tween callback, where it would free the running system.
    static void Release(Engine& engine);

    TweenSystem() = default;  // not added anywhere (Of() hands its own to the engine)
    // Added to `engine` now and removed from it when destroyed: must not outlive the engine.
    explicit TweenSystem(Engine& engine);
    ~TweenSystem() override;
    TweenSystem(const TweenSystem&) = delete;  // tweens point back at their system
    TweenSystem& operator=(const TweenSystem&) = delete;

    void Update(Engine& engine, float deltaTime) override;
    // A destroyed object takes with it, at once, every tween and sequence acting on it (its
    // callbacks included) and every one whose id or tag is its identity. The engine reports
    // each object of a destroyed tree, so its descendants' tweens go too.
    void ObjectDestroyed(Engine& engine, SceneObject& object) override;
    // One update: scaled tweens move by `scaledDelta`, unscaled ones by `unscaledDelta` seconds.
    void Advance(float scaledDelta, float unscaledDelta);

    // Starts a tween: it first moves on the next update.
    void Add(std::shared_ptr<Tween> tween);

    // Each returns how many running tweens it stopped. With `complete` they first jump to their
    // end and run their callbacks, in the order they were created. Only top-level tweens and
    // sequences carry ids and tags; the empty key matches nothing.
    int Kill(const TweenKey& id, bool complete = false);
    int KillByTag(const TweenKey& tag, bool complete = false);
    // Every tween acting on this object, and every sequence with a step acting on it.
    int KillTarget(const SceneObject* target, bool complete = false);
    int KillAll(bool complete = false);

    [[nodiscard]] bool IsTweening(const TweenKey& id) const;
    template <std::integral I>
    [[nodiscard]] bool IsTweening(I id) const {  // keeps a literal 0 from meaning a null target
        return IsTweening(TweenKey(id));
    }
    // Whether a running tween (or a step of a running sequence) acts on this object.
    [[nodiscard]] bool IsTweening(const SceneObject* target) const;

    // Running top-level tweens and sequences.
    [[nodiscard]] int ActiveCount() const;

private:
    int KillWhere(const std::function<bool(const Tween&)>& match, bool complete);
    void Compact();

    Engine* boundEngine_ = nullptr;               // set by the binding constructor only
    std::vector<std::shared_ptr<Tween>> tweens_;  // creation order; the only owner of top-level tweens
    int busy_ = 0;                                // > 0 while tweens or their callbacks run
    bool updating_ = false;
};

}  // namespace ww
