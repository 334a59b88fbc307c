#pragma once
// Everything the lathe scene draws, made once per scene build: the lathe itself (bed, headstock,
// tailstock, tool rest) as procedural meshes, the wood-look material of the turned piece that
// shows its paint, the materials of the pattern and silhouette displays and the background, the
// start brush, the decal pictures, the chisel head icons and the HUD's sprites.

#include "engine/ui/Sprite.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <memory>
#include <span>
#include <string>
#include <vector>

namespace ww {

class Engine;
class Material;
class Mesh;
class SceneObject;
class Texture;

// A named picture of a table entry (a decal, a chisel head's button icon).
struct LathePicture {
    std::string name;
    std::shared_ptr<Texture> texture;
};

// The surface shader of the turned piece: lit wood with the "_PaintTex" paint laid over it.
// Properties: "_PaintTex" (the paint, transparent: bare wood), "_WoodColor", "_RingColor",
// "_GrainScale" (growth rings per scene unit), "_Specular", "_Shininess".
inline constexpr const char* kLatheWoodShader = "LatheWood";

struct LatheArt {
    // --- the lathe -------------------------------------------------------------------------------
    // In units of the blank's radius (BuildLatheRig scales them); the bed, the tool rest and the
    // bench are made by BuildLatheRig for the blank's length.
    std::shared_ptr<Mesh> headstock;    // motor housing, pulley cover, spindle and spur drive (left end)
    std::shared_ptr<Mesh> tailstock;    // body, quill, hand wheel and live centre (right end)
    std::shared_ptr<Material> machine;  // lit, vertex coloured: the lathe's paint and steel
    std::shared_ptr<Material> timber;   // lit, vertex coloured: the bench

    // --- the piece and its displays ------------------------------------------------------------
    std::shared_ptr<Material> pieceMaterial;              // kLatheWoodShader; each piece copies it (per-renderer paint)
    std::shared_ptr<Material> patternMaterial;            // the target shape laid over the piece: translucent, bright
    std::shared_ptr<Material> projectionMaterial;         // the piece's own flat silhouette
    std::shared_ptr<Material> evaluationPatternMaterial;  // the pattern standing beside the finished piece
    std::shared_ptr<Material> background;   // unlit, a soft vertical shade; BackgroundColor tints it by "_Color"
    std::shared_ptr<Mesh> quad;             // 1 x 1 facing +z (the background)
    std::shared_ptr<Material> chiselSteel;  // lit steel of the chisels' heads and shanks
    std::shared_ptr<Material> chiselWood;   // lit, vertex coloured: their handles

    // --- pictures ------------------------------------------------------------------------------
    std::shared_ptr<Texture> startBrush;    // a round brush with a soft rim, white
    std::vector<LathePicture> decals;       // at least six stamps, drawn in their own colours
    std::vector<LathePicture> chiselIcons;  // "Round", "Square", "V", "Skew"

    // --- HUD -----------------------------------------------------------------------------------
    Sprite nextFace, resetFace, tryAgainFace;  // the big step buttons
    Sprite toolbar;                            // the tray behind a tool bar
    Sprite slot, slotFrame;                    // a tool button's face and its highlight frame
    Sprite swatch;                             // a colour button's paint blob (white: tinted by the icon colour)
    Sprite panel, pill, ribbon;                // result card, money pill, title ribbon
    Sprite barBack, barFill;                   // the accuracy bar
    Sprite coin, arrow, resetIcon, star, check;
};

// Starts drawing the lathe's sprites and pictures on the art workers; BuildLatheArt takes what
// they made (or draws what they did not get to). Cheap to call again.
void PrepareLatheArt();
[[nodiscard]] std::shared_ptr<const LatheArt> BuildLatheArt();

// Where the lathe stands: the spin axis runs along world x through `axisCentre`, and the blank
// between the centres is `blankLength` long with a radius of `blankRadius` (scene units).
struct LatheRigPlacement {
    glm::vec3 axisCentre{0.0f};
    float blankLength = 1.0f;
    float blankRadius = 0.5f;
};

// Builds the lathe (bench, bed, headstock, tailstock, tool rest) as one object "Lathe" with a
// child per part, sized around the blank; the cut happens in the plane z = axisCentre.z below
// the axis, so nothing of the lathe stands between the camera (on +z) and the cut.
SceneObject* BuildLatheRig(Engine& engine, const LatheArt& art, const LatheRigPlacement& placement);

// The look of a chisel whose cutting head has `headOutline` (convex, in the chisel's own space,
// scene units, as its shape has it): a steel head plate, with shank and handle reaching down
// from it, as children of `chisel`.
void DressChisel(SceneObject& chisel, const LatheArt& art, std::span<const glm::vec2> headOutline);

}  // namespace ww
