#pragma once
// Immediate drawing outside the scene walk, through the current renderer's device: draw a mesh
// with one material pass into a render target, clear a target, copy a texture on the GPU. Used
// for painting in texture space. Every call logs an error and does nothing (false) when no
// renderer exists.
//
// The stateful form mirrors how painting code reads: remember the active target, make another
// one active, activate a material pass, DrawMeshNow, restore the target.

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

namespace ww {

class Material;
class Mesh;
class RenderTexture;
class Texture;

namespace Graphics {

// nullptr: the frame. A released render texture is refused and the target stays.
bool SetRenderTarget(RenderTexture* target);
[[nodiscard]] RenderTexture* ActiveRenderTarget();

// Activates pass `pass` of `material` for DrawMeshNow, with a snapshot of its values.
bool SetPass(const Material& material, int pass);
// Draws `mesh` with the active pass into the active target. View and projection are identity
// unless set with SetViewProjection.
bool DrawMeshNow(Mesh& mesh, const glm::mat4& model = glm::mat4(1.0f));
void SetViewProjection(const glm::mat4& view, const glm::mat4& projection);

// One pass of `material` over `mesh` into `target` (nullptr: the frame), nothing cleared.
bool DrawMesh(Mesh& mesh, const Material& material, int pass, RenderTexture* target,
              const glm::mat4& model = glm::mat4(1.0f), const glm::mat4& view = glm::mat4(1.0f),
              const glm::mat4& projection = glm::mat4(1.0f));

// Clears the active target.
bool Clear(const glm::vec4& color, bool clearDepth = true);
// Clears `target` without changing the active one.
bool Clear(RenderTexture& target, const glm::vec4& color, bool clearDepth = true);

// GPU copy, scaled (bilinear) when the sizes differ; false for a released destination or source.
bool CopyTexture(const Texture& source, RenderTexture& destination);
bool CopyTexture(const RenderTexture& source, RenderTexture& destination);

// The name of the graphics interface drawn with: "OpenGL 3.3 Core", "Null" (headless) or "None"
// (no renderer).
[[nodiscard]] const char* DeviceName();

}  // namespace Graphics
}  // namespace ww
