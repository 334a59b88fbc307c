#pragma once
// Simple meshes made in code: for scenes, tests and placeholders. All have normals, one uv set
// and counter-clockwise front faces.

#include "engine/render/Mesh.h"

#include <memory>

namespace ww {

// An axis-aligned cube centred on the origin, hard edges (4 vertices per face), uv 0..1 per face.
std::shared_ptr<Mesh> MakeCube(float size = 1.0f);
// A flat rectangle in the x-z plane facing +Y, centred on the origin, uv 0..1 across it.
std::shared_ptr<Mesh> MakePlane(float width, float depth, int segments = 1);
// A rectangle in the x-y plane facing +Z, centred on the origin, uv 0..1 across it.
std::shared_ptr<Mesh> MakeQuad(float width, float height);
// A UV sphere centred on the origin.
std::shared_ptr<Mesh> MakeSphere(float radius, int segments = 24);

}  // namespace ww
