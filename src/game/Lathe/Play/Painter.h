#pragma once
// Turns the pointer into paint on a PaintingController. Each Paint() hands the brush (its
// picture, tint and the square it covers on screen) and the camera and object matrices to the
// texture-space paint material, and the subject draws its mesh with it unwrapped into its paint
// texture: every texel whose surface point lies under the brush on screen, on a side of the piece
// that faces the camera, gets the tinted brush laid over its old paint; every other texel keeps
// its paint.

#include "engine/core/Camera.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <memory>

namespace ww {

class Material;
class PaintingController;
class Texture;

// The shader of the texture-space paint pass, registered by MakeUVSpacePaintMaterial.
inline constexpr const char* kUVSpacePaintShader = "UVPaint";
// Registers the paint shader (once per process) and returns a new material of it.
[[nodiscard]] std::shared_ptr<Material> MakeUVSpacePaintMaterial();

// The brush square and its on-screen part, as the paint pass receives them: the rectangle
// (left, bottom, width, height) and the clamp (x min, y min, x max, y max), in 0..1 of the screen.
struct BrushRect {
    glm::vec4 rect{0.0f};
    glm::vec4 clamp{0.0f};
};
// The brush of `size` pixels centred at `pointer` (pixels from the bottom left) on a screen of
// `screen` pixels. The rectangle may reach past the screen; the clamp never does.
[[nodiscard]] BrushRect ComputeBrushRect(glm::vec2 pointer, glm::vec2 screen, float size);

class Painter : public Component {
public:
    Painter();

    std::shared_ptr<Material> uvSpaceMaterial;  // editor value; a material of kUVSpacePaintShader by default
    float brushSize = 50.0f;                    // screen pixels across the brush square
    glm::vec4 color{1.0f};                      // brush tint
    Handle<PaintingController> subject;         // the paint target; none: Paint() draws nothing
    std::shared_ptr<Texture> brushTexture;      // the brush picture; null: a plain square

    // One paint pass at the primary pointer's position. Works whether or not the component is
    // enabled: the painting states decide when to call it. False when nothing was drawn.
    bool Paint();
    // The same at a given screen position (pixels, origin bottom left).
    bool PaintAt(glm::vec2 pointer);

    void OnCreate() override;
    std::string TypeName() const override { return "Painter"; }
    void Report(nlohmann::json& out) const override;

private:
    [[nodiscard]] Camera* MainCamera();

    Handle<Camera> mainCamera;  // the scene's main camera, taken on creation (again if it goes)
};

}  // namespace ww
