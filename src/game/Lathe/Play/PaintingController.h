#pragma once
// The paint on the turned piece: a square RGBA8 render texture that the piece's material reads
// as "_PaintTex", laid out by the mesh's first texture coordinates. Paint passes draw the mesh
// unwrapped into texture space into a second texture of the same size (the pass reads the
// current paint while it writes), which is then copied back on the GPU, so the current paint is
// always `mainTexture`. A cleared texture is white and fully transparent: the wood shows.
//
// The two textures hold the same paint between passes, so a brush pass (a material that carries
// the brush and the matrices, as the Painter's does) draws only the part of the mesh under the
// brush (PaintFootprint): the copy back then carries the new paint there and the same paint
// everywhere else. Any other pass unwraps the whole mesh.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/Lathe/Play/PaintFootprint.h"

#include <glm/vec4.hpp>

#include <memory>
#include <vector>

namespace ww {

class Material;
class Mesh;
class RenderTexture;

class PaintingController : public Component {
public:
    // The colour of cleared paint: white, fully transparent.
    static constexpr glm::vec4 kClearColor{1.0f, 1.0f, 1.0f, 0.0f};
    // The material property of the piece's renderer that shows the paint.
    static constexpr const char* kPaintTexProperty = "_PaintTex";

    int textureSize = 1024;  // editor value: texels across every paint texture (read on creation)

    // The current paint; owned, replaced by SetTexture. Null before creation.
    [[nodiscard]] const std::shared_ptr<RenderTexture>& MainTexture() const { return mainTexture; }
    // The render target of every paint pass; owned.
    [[nodiscard]] const std::shared_ptr<RenderTexture>& TargetTexture() const { return targetTexture1; }
    // The mesh that paint passes unwrap: the piece's own, shared with its renderer (may be null
    // before the first frame).
    [[nodiscard]] Mesh* PaintMesh();

    // Clears all paint to kClearColor.
    void ResetState();
    // One paint pass: draws the piece's mesh once with pass `pass` of `uvSpaceMaterial` into the
    // paint target (nothing cleared first), then copies the result into the current paint.
    // False when nothing could be drawn (no mesh, no renderer, a missing shader).
    bool RenderUVSpace(const Material& uvSpaceMaterial, int pass = 0);
    // Takes `texture` as the current paint (and ownership of it), releasing the one it replaces.
    // A released or null texture, or one of another size, is refused and the paint stays.
    void SetTexture(std::shared_ptr<RenderTexture> texture);
    // A new render texture of the paint format holding a GPU copy of the current paint; the
    // caller owns it. Null (with an error line) when the copy cannot be made.
    [[nodiscard]] std::shared_ptr<RenderTexture> GetCopyTexture() const;

    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;
    std::string TypeName() const override { return "PaintingController"; }
    void Report(nlohmann::json& out) const override;

private:
    [[nodiscard]] std::shared_ptr<RenderTexture> MakePaintTexture() const;
    void ShowPaint();  // points the piece's "_PaintTex" at mainTexture

    std::shared_ptr<RenderTexture> mainTexture;
    std::shared_ptr<RenderTexture> targetTexture1;
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Mesh> footprint_;  // the pieces of `mesh` under the brush, refilled per pass
    PaintFootprintScratch footprintScratch_;
};

}  // namespace ww
