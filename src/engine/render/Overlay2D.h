#pragma once
// Screen-space geometry collected during a frame (by the UI system) and drawn by the renderer
// after every camera, in submit order, with alpha blending and no depth test.

#include "engine/core/Engine.h"
#include "engine/render/Texture.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <memory>
#include <vector>

namespace ww {

struct ScreenVertex {
    glm::vec2 position;  // pixels, origin bottom left
    glm::vec2 uv;        // 0..1, v up (row 0 of a texture is its bottom)
    glm::vec4 color;     // 0..1, multiplies the texture
};

struct ScreenBatch {
    std::shared_ptr<Texture> texture;    // nullptr: plain colour
    std::vector<ScreenVertex> vertices;  // triangle list
    glm::vec4 clipRect{0, 0, -1, -1};    // x, y, w, h in pixels; w < 0: no clipping
};

// One per engine. It is registered with its engine as a system and empties itself at the start
// of every frame, so batches never pile up when no renderer consumes them.
class Overlay2D final : public EngineSystem {
public:
    // The engine's overlay, created on first use; the engine owns it.
    static Overlay2D& Of(Engine& engine);

    // Batches without vertices are dropped.
    void Submit(ScreenBatch batch);
    [[nodiscard]] const std::vector<ScreenBatch>& Batches() const { return batches_; }
    void Clear() { batches_.clear(); }  // the renderer clears after drawing

    void BeginFrame(Engine&) override { Clear(); }

private:
    std::vector<ScreenBatch> batches_;
};

}  // namespace ww
