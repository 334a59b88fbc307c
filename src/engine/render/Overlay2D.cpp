/*
 * Finds or creates the engine's overlay and queues non-empty batches in the order they are
 * submitted.
 */
#include "engine/render/Overlay2D.h"

namespace ww {

Overlay2D& Overlay2D::Of(Engine& engine) {
    if (auto* existing = engine.GetSystem<Overlay2D>()) return *existing;
    return engine.AddOwnedSystem(std::make_unique<Overlay2D>());
}

void Overlay2D::Submit(ScreenBatch batch) {
    if (batch.vertices.empty()) return;
    batches_.push_back(std::move(batch));
}

}  // namespace ww
