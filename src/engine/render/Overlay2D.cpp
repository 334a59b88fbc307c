#include "engine/render/Overlay2D.h"

#include <map>

namespace ww {

namespace {

// Keyed by engine address. An engine gives no notice when it dies, so an entry is trusted only
// while its overlay is still registered with the engine found at that address; otherwise (a new
// engine at a reused address) it is replaced.
std::map<const Engine*, std::unique_ptr<Overlay2D>>& Registry() {
    static std::map<const Engine*, std::unique_ptr<Overlay2D>> registry;
    return registry;
}

}  // namespace

Overlay2D& Overlay2D::Of(Engine& engine) {
    if (auto* existing = engine.GetSystem<Overlay2D>()) return *existing;
    auto overlay = std::make_unique<Overlay2D>();
    Overlay2D* raw = overlay.get();
    Registry()[&engine] = std::move(overlay);
    engine.AddSystem(raw);
    return *raw;
}

void Overlay2D::Submit(ScreenBatch batch) {
    if (batch.vertices.empty()) return;
    batches_.push_back(std::move(batch));
}

}  // namespace ww
