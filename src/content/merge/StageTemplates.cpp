/*
 * Builds the carving stage of a level and gives a merge tool the parts it needs there. MakeStage
 * returns a Template whose build step runs BuildLog first, because that fills the StageParts which
 * the section, finished piece, target and confetti builders read and register their objects with.
 * AddToolStageParts works on a tool that already has its MergableDrop and MergableController. Both
 * sides draw on one StageArt, made on first use and kept in the MergeArt, so its materials are
 * shared and differences in colour go into property overrides on the renderers.
 */
#include "content/merge/StageTemplates.h"

#include "content/assets/MeshData.h"
#include "content/assets/Palette.h"
#include "content/assets/SpriteCanvas.h"
#include "content/merge/MergeArt.h"
#include "content/merge/MergeLayout.h"
#include "content/merge/SceneBits.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Texture.h"
#include "game/CarvingStage/BarkRotate.h"
#include "game/CarvingStage/CarvePiece.h"
#include "game/CarvingStage/CarvePieceController.h"
#include "game/CarvingStage/ClampElement.h"
#include "game/CarvingStage/ClampElementController.h"
#include "game/CarvingStage/CoinEffect.h"
#include "game/CarvingStage/GlyphText.h"
#include "game/CarvingStage/Laser.h"
#include "game/CarvingStage/LevelController.h"
#include "game/CarvingStage/MergableDrop.h"
#include "game/CarvingStage/MergablePieces.h"
#include "game/CarvingStage/PeelController.h"
#include "game/CarvingStage/PeelElement.h"
#include "game/CarvingStage/Rotate.h"
#include "game/CarvingStage/Wood.h"
#include "game/CarvingStage/WoodColl.h"
#include "game/Foundation/SaveKeys.h"
#include "game/MergeBoard/MergableController.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace ww {
namespace {

namespace L = merge_layout;
namespace S = stage_layout;
using palette::Hex;

// Radii of the log's layers, outermost last: the carved core, the carve piece, the bark, the
// flat skin and the curved skin.
constexpr float kCoreRadius = 1.0f;
// The bark's band runs from this radius to kBarkRadius and the flat skin's from there to
// kFlatSkinRadius, so the layers meet without overlapping. This radius also sets the piece's
// collider, the clamps' resting height and their travel, so a change here moves all of them.
constexpr float kPieceRadius = 1.08f;
constexpr float kBarkRadius = 1.12f;
constexpr float kFlatSkinRadius = 1.16f;
constexpr float kCurveSkinRadius = 1.2f;
// How deep a section's blend shape at weight 100 carves the core.
constexpr float kCarveDepth = 0.42f;
// Full height of a clamp's collider and jaw. BuildLog subtracts it when it places the clamps, so
// that the gap is measured from a clamp's top and not from its origin.
constexpr float kClampHeight = 0.25f;
// The three columns of the board (world x of their blades' tips): a corner, the middle, a corner.
constexpr float kColumnPitch = 1.5f;
// Time of one full turn about x. The wood, the carve pieces and both kinds of skin are given the
// same value so that they turn in step; only the small target log takes twice as long.
constexpr float kSpinSeconds = 2.4f;
// Where the target-mesh camera (at the board camera's place, lens shifted by 0.3 view sizes at
// the stage and 0.96 at the board) shows the target above the stage and just off the screen
// over the board: 0.97 half-heights above its axis at 6 units' depth.
constexpr glm::vec3 kTargetPreviewPosition{0.0f, 0.6f + 0.97f * 6.0f * 0.5095f, -6.5f};

// Hands the renderer back so that callers can tint this one object through its property overrides;
// setting a colour on the material instead would change every object that shares it.
MeshRenderer* Draw(SceneObject& object, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material) {
    auto* renderer = object.AddComponent<MeshRenderer>();
    renderer->mesh = std::move(mesh);
    renderer->material = std::move(material);
    return renderer;
}

std::shared_ptr<Material> Decal(const char* name, std::shared_ptr<Texture> texture) {
    auto m = Material::Create("Transparent");
    m->name = name;
    m->SetTexture("_MainTex", std::move(texture));
    return m;
}

// Lays a mesh built along y (from -w/2 to w/2) along x.
const glm::mat4 kAlongX = glm::rotate(glm::mat4(1.0f), glm::radians(-90.0f), glm::vec3(0, 0, 1));

// A band of `width` around the x axis, from radius `inner` out to `outer`.
MeshData BandData(float inner, float outer, float width, const glm::vec4& face, const glm::vec4& edge, float grain) {
    const float h = 0.5f * width;
    // The outline goes up one rim, across the outer face and down the other rim. There is no inner
    // wall and no cap, which leaves the band open like a ring around the layer beneath it.
    const std::vector<ProfilePoint> profile = {
        {inner, -h, edge}, {outer, -h, face}, {outer, h, edge}, {inner, h, edge}};
    MeshData band;
    meshes::AddLathe(band, profile,
                     {.segments = 32, .creaseAngle = 30.0f, .capBottom = false, .capTop = false, .grain = grain});
    band.Transform(kAlongX);
    return band;
}

// The front half of a band (the side the camera sees), as a loose curl of bark.
MeshData ShellData(float radius, float width, const glm::vec4& color) {
    MeshData shell;
    const int segments = 12;
    const float h = 0.5f * width;
    for (int i = 0; i <= segments; ++i) {
        // The angle runs from 90 to 270 degrees, so the normal goes from +y (i = 0) through +z (i
        // = 6) to -y (i = 12). Thirteen pairs of vertices make twelve strips, and every third pair
        // is dark to streak the bark.
        const float a = glm::pi<float>() * (0.5f + static_cast<float>(i) / static_cast<float>(segments));
        const glm::vec3 n(0.0f, std::sin(a), std::cos(a) * -1.0f);
        const glm::vec4 tone = i % 3 == 0 ? palette::kBarkDark : color;
        shell.AddVertex(glm::vec3(h, 0.0f, 0.0f) + n * radius, n, tone);
        shell.AddVertex(glm::vec3(-h, 0.0f, 0.0f) + n * radius, n, tone);
        if (i > 0) {
            // The pair just added has the indices b and b + 1, the one before it b - 2 and b - 1.
            // The first pair has no predecessor, so it adds no triangles.
            const auto b = static_cast<std::uint32_t>(2 * i);
            shell.AddTriangle(b - 2, b - 1, b);
            shell.AddTriangle(b - 1, b + 1, b);
        }
    }
    return shell;
}

// The section boundaries of a level's log, from +x (section 0) to -x: end pieces, a corner
// under the first column, the middle under the second, a corner under the third, end pieces.
std::vector<float> SectionBounds(const StageTuning& tuning) {
    // For level 1, with one end piece, the edges are half, 2.25, 0.75, -0.75, -2.25 and -half: six
    // edges for five sections. In general e end pieces give 2e + 4 edges, one more than
    // StageTuning::sections. The edges must keep falling, so half the log length has to stay above
    // 2.25.
    const float half = 0.5f * L::kLogLength;
    const float inner = 1.5f * kColumnPitch;  // the outer edge of the corner sections
    std::vector<float> bounds;
    for (int i = 0; i < tuning.endPieces; ++i) {
        bounds.push_back(half - (half - inner) * static_cast<float>(i) / static_cast<float>(tuning.endPieces));
    }
    bounds.push_back(inner);
    bounds.push_back(0.5f * kColumnPitch);
    bounds.push_back(-0.5f * kColumnPitch);
    // The first step lands on -inner, the outer edge of the second corner section. The last edge,
    // -half, is added after the loop and not computed, so it matches the log's end exactly.
    for (int i = 0; i < tuning.endPieces; ++i) {
        bounds.push_back(-inner - (half - inner) * static_cast<float>(i) / static_cast<float>(tuning.endPieces));
    }
    bounds.push_back(-half);
    return bounds;
}

// The carved core: a plain wood cylinder along x with a blend shape per section (19 in all;
// those past the level's sections move nothing) that cuts a rounded groove into it.
std::shared_ptr<Mesh> CoreMesh(const std::vector<float>& bounds) {
    // The first three profile points form the disc at the low end, with a darker ring at 0.78 of
    // the radius; the three pushed after the loops close the high end.
    const float half = 0.5f * L::kLogLength;
    std::vector<ProfilePoint> profile = {{0.0f, -half, palette::kHeartwood},
                                         {0.78f * kCoreRadius, -half, palette::kHeartwoodRing},
                                         {0.82f * kCoreRadius, -half, palette::kHeartwood}};
    const int ringsPerSection = 8;
    // The lathe runs along +y, which lies along world x: rings go from the last section's far
    // end (the lowest x) up.
    for (std::size_t s = bounds.size() - 1; s > 0; --s) {
        const float from = bounds[s];
        const float to = bounds[s - 1];
        // Places rings at 0/8 to 7/8 of the section. The ring at 8/8 is left out because the next
        // section starts with it, and the one at the log's far end is pushed after the loops.
        // Level 1 thus gets 3 + 5 * 8 + 3 = 46 profile points.
        for (int k = 0; k < ringsPerSection; ++k) {
            const float y = from + (to - from) * static_cast<float>(k) / static_cast<float>(ringsPerSection);
            profile.push_back({kCoreRadius, y, k % 2 == 0 ? palette::kHeartwood : palette::kHeartwoodRing});
        }
    }
    profile.push_back({kCoreRadius, half, palette::kHeartwood});
    profile.push_back({0.82f * kCoreRadius, half, palette::kHeartwoodRing});
    profile.push_back({0.0f, half, palette::kHeartwood});
    MeshData core;
    meshes::AddLathe(core, profile,
                     {.segments = 32, .creaseAngle = 50.0f, .capBottom = false, .capTop = false, .grain = 0.22f});
    core.Transform(kAlongX);
    std::shared_ptr<Mesh> mesh = ToMesh(core, "Log core");

    // Read after the core has been turned along x, since the grooves are placed by x. Each blend
    // shape needs one delta for every vertex of this finished mesh, including any that the lathe
    // doubled at creases.
    const std::vector<glm::vec3>& positions = mesh->Positions();
    const int sections = static_cast<int>(bounds.size()) - 1;
    // The shapes are added in section order, so shape index and section index are the same number,
    // which BuildTargetPreview relies on. Sections the level lacks still get a shape with zero
    // deltas, so every core has the same set of indices.
    for (int s = 0; s < Wood::kSections; ++s) {
        std::vector<glm::vec3> deltas(positions.size(), glm::vec3(0.0f));
        if (s < sections) {
            const float hi = bounds[static_cast<std::size_t>(s)];
            const float lo = bounds[static_cast<std::size_t>(s) + 1];
            for (std::size_t v = 0; v < positions.size(); ++v) {
                const glm::vec3& p = positions[v];
                // A vertex on an edge passes this test for both neighbouring sections. That does
                // no harm: the sine is zero at either end of a section, so the shared ring stays
                // put and the surface doesn't tear.
                if (p.x < lo || p.x > hi) continue;
                const glm::vec2 radial(p.y, p.z);
                const float r = glm::length(radial);
                // Skips the vertices on the axis, where dividing by r below would fail, and leaves
                // the middle of the end discs alone.
                if (r < 0.5f * kCoreRadius) continue;
                const float t = (p.x - lo) / std::max(hi - lo, 1e-4f);
                // Deepest halfway along the section. In the middle section, from -0.75 to 0.75, x
                // = 0 gives t = 0.5 and the full 0.42, taking the surface from radius 1 to 0.58; x
                // = 0.375 gives t = 0.75 and about 0.30.
                const float depth = kCarveDepth * std::sin(glm::pi<float>() * t);
                const glm::vec2 in = -radial / r * depth;
                deltas[v] = glm::vec3(0.0f, in.x, in.y);
            }
        }
        mesh->AddBlendShape("Section" + std::to_string(s), std::move(deltas));
    }
    return mesh;
}

// Keeps a carve piece's look centred on the log while the piece scales about its pivot above.
class OnLogAxis : public Component {
public:
    float pivotHeight = S::kPiecePivotHeight;
    void OnLateUpdate() override {
        SceneObject& self = sceneObject();
        const SceneObject* piece = self.Parent();
        if (!piece) return;
        // The parent's scale multiplies this object's local position, so dividing by it cancels
        // out: at scale 0.5 the local y is -2 * pivotHeight, which comes out as -pivotHeight
        // again. The lower limit avoids a division by zero when the piece is scaled away.
        const float sy = std::max(piece->LocalScale().y, 1e-3f);
        glm::vec3 p = self.LocalPosition();
        p.y = -pivotHeight / sy;
        self.SetLocalPosition(p);
    }
    std::string TypeName() const override { return "OnLogAxis"; }
};

// Shows a skin's "_Peeling" (0 intact .. 1 peeled): it lifts off the log and curls away.
class PeelLook : public Component {
public:
    // The value is read from the property overrides of the renderer on the same object, so
    // whatever peels the skin only has to set it there. If it is not set it counts as 0, an intact
    // skin.
    static inline const PropertyId kPeeling{"_Peeling"};
    void OnLateUpdate() override {
        const MeshRenderer* renderer = GetComponent<MeshRenderer>();
        if (!renderer) return;
        const float p = std::clamp(renderer->PropertyOverrides().GetFloat(kPeeling, 0.0f), 0.0f, 1.0f);
        if (p == last_) return;
        last_ = p;
        // At 0.5 the scale is (0.575, 1.15, 1.15), at 1 it is (0.15, 1.3, 1.3): narrower along the
        // log, wider around it. This replaces the local scale outright, so a scale set on the
        // object by other code is lost whenever the value changes.
        sceneObject().SetLocalScale(glm::vec3(1.0f - 0.85f * p, 1.0f + 0.3f * p, 1.0f + 0.3f * p));
    }
    std::string TypeName() const override { return "PeelLook"; }

private:
    // Outside the clamped range of 0 to 1, so the first update applies the scale even when the
    // skin is intact.
    float last_ = -1.0f;
};

}  // namespace

// Everything the stages and tools share, made once per scene's art.
struct StageArt {
    std::shared_ptr<Material> core, piece, bark, skin, clamp, pad, coin, chip;
    // Indexed by tier. An entry stays null where MergeArt has no metal mesh for that tier.
    std::array<std::shared_ptr<Mesh>, MergeArt::kTiers> bendingBlades;
    std::shared_ptr<Mesh> coinMesh, cube, quad;
    // Holds the digits, '+' and '.'; an amount written with GlyphText has no picture for other
    // characters.
    std::map<char, std::shared_ptr<Material>> glyphs;
    std::shared_ptr<Texture> carvedPattern;
};

namespace {

std::shared_ptr<Texture> DrawGlyph(char c) {
    SpriteCanvas canvas(64, 64);
    canvas.DrawText(std::string(1, c), glm::vec2(32.0f), 52.0f, palette::kButter, 5.0f, palette::kInk);
    return canvas.ToTexture();
}

std::shared_ptr<Texture> DrawCarvedPattern() {
    const int n = 64;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(n * n * 4));
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            // Depends on y alone, so the pattern is horizontal stripes. One stripe takes 2 pi /
            // 0.6, about 10.5 rows, which gives some six stripes over the 64 rows.
            const float band = 0.5f + 0.5f * std::sin(static_cast<float>(y) * 0.6f);
            // Stays within 200 to 255, so it fits a byte. Green and blue are scaled down from it
            // for a warm wood tone: 200 gives about 172 and 140.
            const auto v = static_cast<std::uint8_t>(200.0f + 55.0f * band);
            std::uint8_t* p = &pixels[static_cast<std::size_t>((y * n + x) * 4)];
            p[0] = v;
            p[1] = static_cast<std::uint8_t>(v * 0.86f);
            p[2] = static_cast<std::uint8_t>(v * 0.7f);
            p[3] = 255;
        }
    }
    return Texture::FromPixels(n, n, std::move(pixels));
}

// A copy of a blade with blend shape 0 bending its tip sideways (weights 0..100).
std::shared_ptr<Mesh> BendingBlade(const Mesh& blade) {
    // Works on a copy, so the blade mesh in MergeArt keeps its shape list unchanged for whatever
    // else draws it.
    auto mesh = std::make_shared<Mesh>();
    mesh->CopyDataFrom(blade);
    const std::vector<glm::vec3>& positions = mesh->Positions();
    // Both limits start at 0, so the measured range includes the blade's origin even when all its
    // vertices lie to one side of it.
    float lo = 0.0f, hi = 0.0f;
    for (const glm::vec3& p : positions) {
        lo = std::min(lo, p.y);
        hi = std::max(hi, p.y);
    }
    std::vector<glm::vec3> deltas(positions.size());
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const float t = std::clamp((positions[i].y - lo) / std::max(hi - lo, 1e-4f), 0.0f, 1.0f);
        // The sideways shift grows with the square of the height, which keeps the low end fixed
        // and curves the blade towards its tip. For a blade 1 unit high it is 0.055 halfway up and
        // 0.22 at the top, where the tip also drops by 0.04 so that the bent blade doesn't look
        // stretched.
        deltas[i] = glm::vec3(0.22f * (hi - lo) * t * t, -0.04f * (hi - lo) * t, 0.0f);
    }
    mesh->AddBlendShape("Bend", std::move(deltas));
    return mesh;
}

std::shared_ptr<const StageArt> StageArtOf(const std::shared_ptr<const MergeArt>& art) {
    // The result is kept in the MergeArt itself, so stages and tools made from the same art get
    // the same materials and meshes, and the cost of drawing the textures is paid once.
    if (art->stageArt.value) return art->stageArt.value;
    auto s = std::make_shared<StageArt>();
    s->core = LitMaterial("Log core", 0.06f, 10.0f);
    s->piece = LitMaterial("Carve piece", 0.06f, 10.0f);
    s->bark = LitMaterial("Bark", 0.04f, 8.0f);
    s->skin = LitMaterial("Bark skin", 0.04f, 8.0f);
    s->skin->SetColor("_Color", Hex(0xE8D2B8));
    s->clamp = LitMaterial("Clamp", 0.55f, 28.0f);
    s->pad = LitMaterial("Clamp pad", 0.2f, 12.0f);
    s->coin = LitMaterial("Coin", 0.7f, 30.0f);
    s->coin->SetColor("_EmissionColor", glm::vec4(0.18f, 0.12f, 0.0f, 1.0f));
    s->chip = LitMaterial("Shard", 0.5f, 24.0f);
    for (int tier = 0; tier < MergeArt::kTiers; ++tier) {
        const auto t = static_cast<std::size_t>(tier);
        if (art->toolMetal[t]) s->bendingBlades[t] = BendingBlade(*art->toolMetal[t]);
    }
    MeshData coin;
    const std::vector<ProfilePoint> disc = {{0.0f, -0.06f, palette::kGoldDeep}, {0.42f, -0.06f, palette::kGoldDeep},
                                            {0.45f, 0.0f, palette::kGold},      {0.42f, 0.06f, palette::kGold},
                                            {0.3f, 0.07f, palette::kGold},      {0.0f, 0.07f, palette::kGold}};
    meshes::AddLathe(coin, disc, {.segments = 28, .creaseAngle = 35.0f, .capBottom = false, .capTop = false});
    // Face the camera (its axis along z).
    coin.Transform(glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(1, 0, 0)));
    s->coinMesh = ToMesh(coin, "Coin");
    MeshData cube;
    meshes::AddBox(cube, glm::vec3(0.0f), glm::vec3(0.5f), glm::vec4(1.0f));
    s->cube = ToMesh(cube, "Shard");
    for (char c : std::string("0123456789+.")) s->glyphs[c] = Decal("Glyph", DrawGlyph(c));
    s->carvedPattern = DrawCarvedPattern();
    s->quad = art->quad;
    // Stored last, when all fields are filled, so a later call never picks up a half-made set.
    art->stageArt.value = s;
    return s;
}

}  // namespace

StageTuning StageTuningFor(int level) {
    StageTuning t;
    const int l = std::clamp(level, 1, 10);
    // Integer division makes the count rise every second level: 1 for levels 1 and 2, 2 for 3 and
    // 4, up to 5 for 9 and 10. The log therefore has 5 to 13 sections. That total has to stay
    // within Wood::kSections, as CoreMesh makes no blend shapes beyond it.
    t.endPieces = 1 + (l - 1) / 2;
    t.sections = 2 * t.endPieces + 3;
    // Five entries cut a level-1 piece; every level after asks three more.
    t.minScale = 0.955f - 0.03f * static_cast<float>(l - 1);
    // Number of thinnings that bring the piece from scale 1 down to minScale, rounded up. The
    // small subtraction keeps float error from adding one: a quotient of 5.0001 still counts as 5
    // and not 6.
    const int entries = static_cast<int>(std::ceil((1.0f - t.minScale) / ClampElement::kThinningPerEntry - 1e-3f));
    // The underside hangs the pivot height plus the piece's radius below the point it scales
    // about, so each thinning lifts it by that distance times the loss of scale.
    const float retreat = ClampElement::kThinningPerEntry * (S::kPiecePivotHeight + kPieceRadius);
    t.restGap = 0.9f;
    // How far a clamp may rise from its rest: across the gap to the piece, after the piece through
    // all its thinnings, and 0.4 to spare. If this were shorter than the first two together, the
    // clamp would stop before the last cut.
    t.maxClampY = t.restGap + static_cast<float>(entries) * retreat + 0.4f;
    return t;
}

void ConfigureStagePhysics(Engine& engine) {
    // Without a physics system there is nothing to set and the stage keeps the default collisions.
    PhysicsSystem* physics = PhysicsSystem::Of(engine);
    if (!physics) return;
    for (int layer = 0; layer < Physics::kLayerCount; ++layer) {
        // Dropped tools and loose parts touch nothing, and clamps touch carve pieces alone. A tool
        // finds its clamp with a ray instead, using the mask from ToolStageTuning, so turning off
        // its contacts doesn't keep it from pushing.
        physics->SetLayerCollision(MergableDrop::kDroppedLayer, layer, false);
        physics->SetLayerCollision(S::kLooseLayer, layer, false);
        physics->SetLayerCollision(S::kClampLayer, layer, layer == S::kPieceLayer);
    }
}

namespace {

// What a stage's steps share: its tuning and the objects its sections, finished piece and
// target hang from or report to.
struct StageParts {
    // BuildLog fills all of these. The pointers don't own anything: the objects belong to the
    // stage's root, and this struct lives only while the stage is being built.
    StageTuning tuning;
    std::vector<float> bounds;  // section edges along the log
    glm::vec4 tint{1.0f};       // this level's wood
    LevelController* controller = nullptr;
    Wood* wood = nullptr;
    SceneObject* core = nullptr;
    SkinnedMeshRenderer* coreRenderer = nullptr;
    SceneObject* segments = nullptr;
    SceneObject* pieces = nullptr;
    CarvePieceController* pieceController = nullptr;
    SceneObject* clamps = nullptr;
    ClampElementController* clampController = nullptr;
    SceneObject* skins = nullptr;
    PeelController* peels = nullptr;
};

// The spinning log with its core, and the parents of the sections' pieces, clamps and skins.
StageParts BuildLog(SceneObject& root, int level, const StageArt& look) {
    StageParts parts;
    parts.tuning = StageTuningFor(level);
    parts.bounds = SectionBounds(parts.tuning);
    const glm::vec3 axis = L::kLogPosition;
    parts.controller = root.AddComponent<LevelController>();
    parts.wood = root.AddComponent<Wood>();
    parts.wood->rotationVector = glm::vec3(360.0f, 0.0f, 0.0f);
    parts.wood->rotationDuration = kSpinSeconds;

    // Each level's log is another wood.
    const glm::vec4 woods[] = {{1.0f, 1.0f, 1.0f, 1.0f},
                               {1.06f, 0.94f, 0.88f, 1.0f},
                               {0.94f, 0.9f, 0.86f, 1.0f},
                               {1.1f, 1.02f, 0.92f, 1.0f},
                               {0.98f, 0.9f, 0.95f, 1.0f}};
    // The woods repeat every five levels, so level 6 looks like level 1 again. Levels must count
    // from 1 here: the value isn't clamped as it is in StageTuningFor, and a negative remainder
    // would index outside the array.
    parts.tint = woods[static_cast<std::size_t>((level - 1) % 5)];

    SceneObject* log = Child(root, "Log", axis);
    parts.core = Child(*log, "Core");
    parts.coreRenderer = parts.core->AddComponent<SkinnedMeshRenderer>();
    parts.coreRenderer->mesh = CoreMesh(parts.bounds);
    parts.coreRenderer->material = look.core;
    parts.coreRenderer->PropertyOverrides().SetColor("_Color", parts.tint);
    parts.wood->skinnedMeshRenderer = parts.coreRenderer;
    // Points at the core, not at its parent "Log". The barks hang under the core and so follow it,
    // while the wood segments sit beside it under "Log".
    parts.wood->woodTransform = parts.core;

    parts.segments = Child(*log, "Segments");
    // Raised by the pivot height, so that each piece's own origin, the point it scales about, lies
    // above the log. BuildSection shifts the collider and the look back down by the same amount.
    parts.pieces = Child(root, "CarvePieces", axis + glm::vec3(0.0f, S::kPiecePivotHeight, 0.0f));
    parts.pieceController = parts.pieces->AddComponent<CarvePieceController>();
    // Puts the top of a resting clamp exactly restGap below the carve piece. With radius 1.08, gap
    // 0.9 and clamp height 0.25 the clamp's origin rests 2.23 under the log's axis and its top
    // 1.98 under it.
    const float clampRest = axis.y - kPieceRadius - parts.tuning.restGap - kClampHeight;
    parts.clamps = Child(root, "Clamps", glm::vec3(0.0f, clampRest, axis.z));
    parts.clampController = parts.clamps->AddComponent<ClampElementController>();
    parts.clampController->fakeTexture = look.carvedPattern;
    parts.skins = Child(root, "Skins", axis);
    parts.peels = parts.skins->AddComponent<PeelController>();
    return parts;
}

// Section i: its bark, wood segment, carve piece, clamp and two skins.
void BuildSection(StageParts& parts, int i, const StageArt& look) {
    // Must run for i = 0, 1, 2 and so on in order. Each call appends one entry to the lists of
    // barks, colliders, pieces, clamps and skins, so position i in each of them means section i,
    // the same as blend shape i of the core.
    const StageTuning& tuning = parts.tuning;
    const int n = tuning.sections;
    const float hi = parts.bounds[static_cast<std::size_t>(i)];
    const float lo = parts.bounds[static_cast<std::size_t>(i) + 1];
    const float x = 0.5f * (hi + lo);
    const float w = hi - lo;
    // With one end piece and five sections, 0 and 4 are ends, 1 and 3 are corners and 2 is the
    // middle. With two end pieces and seven sections, the ends are 0, 1, 5 and 6, the corners 2
    // and 4, the middle 3.
    const bool end = i < tuning.endPieces || i >= n - tuning.endPieces;
    const bool corner = i == tuning.endPieces || i == n - 1 - tuning.endPieces;
    const std::string id = std::to_string(i);
    Wood* wood = parts.wood;
    SceneObject* core = parts.core;
    SceneObject* segments = parts.segments;
    SceneObject* pieces = parts.pieces;
    SceneObject* clamps = parts.clamps;
    SceneObject* skins = parts.skins;
    CarvePieceController* pieceController = parts.pieceController;
    ClampElementController* clampController = parts.clampController;
    PeelController* peels = parts.peels;
    const glm::vec4 tint = parts.tint;

    // Bark piece, knocked off by the first cut of its section; it turns with the log.
    SceneObject* bark = Child(*core, "Bark" + id, {x, 0.0f, 0.0f});
    // Slightly narrower than the section, which leaves a thin seam between neighbours. The other
    // bands do the same with their own factors.
    Draw(*bark, ToMesh(BandData(kPieceRadius, kBarkRadius, w * 0.995f, Hex(0x9A6B43), Hex(0x6B4428), 0.45f), "Bark"),
         look.bark);
    wood->barks.emplace_back(bark);
    wood->barkSave.Set(i, false);

    SceneObject* segment = Child(*segments, "WoodSegment", {x, 0.0f, 0.0f});
    segment->SetLayer(S::kLooseLayer);
    auto* box = segment->AddComponent<BoxCollider>();
    box->SetSize(glm::vec3(w, PreferenceKeys::WoodColliderDefaultHeight, 2.0f * kCoreRadius));
    wood->woodColliders.emplace_back(segment->AddComponent<WoodColl>());

    // The carve piece scales about a point above the log (see the header).
    SceneObject* pieceObject = Child(*pieces, "Piece" + id, {x, 0.0f, 0.0f});
    pieceObject->SetLayer(S::kPieceLayer);
    auto* piece = pieceObject->AddComponent<CarvePiece>();
    piece->minScale = tuning.minScale;
    // The flag of the same name means different things on the two components: here it marks the
    // end pieces outside the board's columns, while on the clamp below it marks the sections under
    // the two outer columns.
    piece->isCorner = end;
    piece->rotationVector = glm::vec3(360.0f, 0.0f, 0.0f);
    piece->rotationDuration = kSpinSeconds;
    auto* pieceBox = pieceObject->AddComponent<BoxCollider>();
    pieceBox->SetIsTrigger(true);
    // Moves the box from the pivot down onto the log. Since the box belongs to the scaled object,
    // it rises when the piece thins, and this is the retreat that StageTuningFor reckons with.
    pieceBox->SetCenter(glm::vec3(0.0f, -S::kPiecePivotHeight, 0.0f));
    pieceBox->SetSize(glm::vec3(w * 0.96f, 2.0f * kPieceRadius, 2.0f * kPieceRadius));
    SceneObject* spin = Child(*pieceObject, "Look", {0.0f, -S::kPiecePivotHeight, 0.0f});
    // Needed because the look would otherwise climb with the box when the piece scales; it shrinks
    // in place around the log instead.
    spin->AddComponent<OnLogAxis>();
    MeshRenderer* pieceRenderer = Draw(
        *spin,
        ToMesh(BandData(0.9f * kCoreRadius, kPieceRadius, w * 0.99f, Hex(0xF0D2A0), Hex(0xD9B27A), 0.25f), "Piece"),
        look.piece);
    pieceRenderer->PropertyOverrides().SetColor("_Color", tint);
    pieceController->pieces.emplace_back(piece);

    // The clamp under the section: its collider's lower face is its origin, where the
    // pushing blade's tip is.
    SceneObject* clampObject = Child(*clamps, "Clamp" + id, {x, 0.0f, 0.0f});
    clampObject->SetLayer(S::kClampLayer);
    auto* clamp = clampObject->AddComponent<ClampElement>();
    clamp->isCorner = corner;
    clamp->maxClampY = tuning.maxClampY;
    auto* clampBox = clampObject->AddComponent<BoxCollider>();
    clampBox->SetIsTrigger(true);
    clampBox->SetCenter(glm::vec3(0.0f, 0.5f * kClampHeight, 0.0f));
    clampBox->SetSize(glm::vec3(w * 0.9f, kClampHeight, 1.6f));
    // Starts switched off, so a clamp takes no part in contacts or rays until its collider is
    // enabled.
    clampBox->SetEnabled(false);
    SceneObject* jaw = Child(*clampObject, "Jaw", {0.0f, 0.5f * kClampHeight, 0.0f});
    // The cube mesh is one unit wide, so the scale is the jaw's size in units. The lower limit
    // keeps the jaw visible on the narrow end sections of high levels.
    jaw->SetLocalScale(glm::vec3(std::max(0.12f, w * 0.82f), kClampHeight, 0.7f));
    Draw(*jaw, look.cube, look.clamp)->PropertyOverrides().SetColor("_Color", corner ? Hex(0xFFB84D) : Hex(0xC4CCD6));
    // Sits on top of the jaw, from 0.25 to 0.33 above the clamp's origin. The collider ends at
    // 0.25, so the pad reaches a little past the height at which contact is measured.
    SceneObject* pad = Child(*clampObject, "Pad", {0.0f, kClampHeight + 0.04f, 0.0f});
    pad->SetLocalScale(glm::vec3(std::max(0.1f, w * 0.7f), 0.08f, 0.5f));
    Draw(*pad, look.cube, look.pad)->PropertyOverrides().SetColor("_Color", Hex(0x5A4636));
    clampController->clampElements.emplace_back(clamp);

    // Two skins of bark over the section: a flat one that lifts off, a curl that falls.
    SceneObject* flat = Child(*skins, "FlatSkin" + id, {x, 0.0f, 0.0f});
    Draw(*flat, ToMesh(BandData(kBarkRadius, kFlatSkinRadius, w * 0.98f, Hex(0x8C6239), Hex(0x5E3D24), 0.5f), "Skin"),
         look.skin);
    flat->AddComponent<PeelLook>();
    auto* flatSpin = flat->AddComponent<BarkRotate>();
    flatSpin->rotationVector = glm::vec3(360.0f, 0.0f, 0.0f);
    flatSpin->rotationDuration = kSpinSeconds;
    peels->peelElements.emplace_back(flat->AddComponent<PeelElement>());
    // One skin is enough for the controller's _rotate; the first section is taken because every
    // level has it.
    if (i == 0) parts.controller->_rotate = flatSpin;

    SceneObject* curl = Child(*skins, "CurvedSkin" + id, {x, 0.0f, 0.0f});
    curl->SetLayer(S::kLooseLayer);
    Draw(*curl, ToMesh(ShellData(kCurveSkinRadius, w * 0.94f, Hex(0xA07850)), "Curl"), look.skin);
    auto* curlSpin = curl->AddComponent<BarkRotate>();
    curlSpin->rotationVector = glm::vec3(360.0f, 0.0f, 0.0f);
    curlSpin->rotationDuration = kSpinSeconds;
    auto* curlBody = curl->AddComponent<Rigidbody>();
    // Kinematic and without gravity, the curl stays on the log until other code releases it. The
    // mass and angular drag set below come into play only from then on.
    curlBody->isKinematic = true;
    curlBody->useGravity = false;
    curlBody->mass = 4.0f;
    curlBody->angularDrag = 0.5f;
    peels->peelCurveElements.emplace_back(curl->AddComponent<PeelElement>());
}

void BuildFinishedPiece(SceneObject& root, const MergeArt& art, StageParts& parts) {
    // The finished piece: pops up over the board when the level is done; each completed
    // section shows its carved pattern on it.
    auto reveal = std::make_shared<AnimatorController>();
    // The trigger leads from any state into "Reveal", which runs to its end and passes on to the
    // looping "Shown". "Reveal" overshoots to 1.25 before settling at scale 1, and ends at zero
    // rotation, where "Shown" begins, so the change-over doesn't jump.
    reveal->AddTrigger("Trigger");
    reveal->AddState({.name = "Hidden"});
    reveal->AddState(
        {.name = "Reveal",
         .transforms = {
             {.property = TransformProperty::LocalScale,
              .curve = Vec3Curve({{0.0f, glm::vec3(0.0f)}, {0.35f, glm::vec3(1.25f)}, {0.6f, glm::vec3(1.0f)}},
                                 Interpolation::Smooth)},
             {.property = TransformProperty::LocalEulerAngles,
              .curve = Vec3Curve({{0.0f, glm::vec3(0.0f, -180.0f, 0.0f)}, {0.6f, glm::vec3(0.0f)}},
                                 Interpolation::Smooth)}}});
    reveal->AddState(
        {.name = "Shown",
         .loop = true,
         .transforms = {{.property = TransformProperty::LocalEulerAngles,
                         .curve = Vec3Curve({{0.0f, glm::vec3(0.0f)}, {6.0f, glm::vec3(0.0f, 360.0f, 0.0f)}})}}});
    reveal->AddTransition({.from = std::string(AnimatorController::kAnyState),
                           .to = "Reveal",
                           .conditions = {AnimatorCondition::Trigger("Trigger")}});
    reveal->AddTransition({.from = "Reveal", .to = "Shown", .exitTime = 1.0f});
    // At the stage, below the log and out of the board's view: revealed over the board, it stood
    // on top of the board's tools behind the level-end panel.
    SceneObject* trophy = Child(root, "FinishedPiece", {0.0f, L::kLogPosition.y - 3.0f, -4.0f});
    // The "Hidden" state has no curves, so this zero scale is what keeps the piece out of sight
    // before the trigger.
    trophy->SetLocalScale(glm::vec3(0.0f));
    SceneObject* vase = Child(*trophy, "Vase", {0.0f, -1.1f, 0.0f});
    // The size is set on the child because the animation overwrites the scale and rotation of the
    // parent.
    vase->SetLocalScale(glm::vec3(1.45f));
    parts.clampController->fakeMeshRenderer = Draw(*vase, art.trophy, art.metal);
    parts.controller->_fakeMesh = trophy->AddComponent<Animator>(reveal);
}

void BuildTargetPreview(SceneObject& root, const StageArt& look, StageParts& parts) {
    // The target: a small log carved as this one should end up, shown by the target-mesh
    // camera above the stage (its lens shift slides it off the screen over the board).
    SceneObject* target = Child(root, "TargetOutline", kTargetPreviewPosition);
    SceneObject* mini = Child(*target, "TargetLog");
    mini->SetLocalScale(glm::vec3(0.34f));
    auto* miniRenderer = mini->AddComponent<SkinnedMeshRenderer>();
    // Uses the log's own mesh. The blend weights are set on each renderer, so the target can be
    // shown fully carved while the log is still whole.
    miniRenderer->mesh = parts.coreRenderer->mesh;
    miniRenderer->material = look.core;
    miniRenderer->PropertyOverrides().SetColor("_Color", parts.tint);
    // Carves the corners and the middle and leaves the end pieces plain: sections 1 to 3 of five
    // at level 1, 2 to 4 of seven at level 3.
    for (int i = parts.tuning.endPieces; i < parts.tuning.sections - parts.tuning.endPieces; ++i)
        miniRenderer->SetBlendShapeWeight(i, 100.0f);
    auto* miniSpin = mini->AddComponent<BarkRotate>();
    miniSpin->rotationVector = glm::vec3(360.0f, 0.0f, 0.0f);
    miniSpin->rotationDuration = 2.0f * kSpinSeconds;
    // Has to come after the small log is attached, because it sets the layer on the children that
    // exist at this moment.
    target->SetLayerRecursively(L::kTargetMeshLayer);
    parts.controller->_fakeSprite = target;
}

void BuildConfetti(SceneObject& root, const MergeArt& art, StageParts& parts) {
    // Confetti from above the board, in three colours.
    const glm::vec4 colors[3][2] = {{palette::kCoral, palette::kButter},
                                    {palette::kMint, palette::kSkyBlue},
                                    {palette::kLilac, palette::Hex(0xFFB3E0)}};
    for (int i = 0; i < 3; ++i) {
        // The three sources stand at x = 2.6, 0 and -2.6. Each fades from the first colour of its
        // pair to a transparent version of the second.
        ParticleEffect* fx =
            AddEffect(root, "Confetti" + std::to_string(i), {(1.0f - static_cast<float>(i)) * 2.6f, 7.6f, -4.5f},
                      {.duration = 2.0f,
                       .burstCount = 45,
                       .rateOverTime = 18.0f,
                       .shape = EmitShape::Sphere,
                       .shapeRadius = 1.6f,
                       .startLifetime = {2.5f, 3.6f},
                       .startSpeed = {0.5f, 2.5f},
                       .startSize = {0.14f, 0.26f},
                       .gravity = 2.2f,
                       .drag = 0.6f,
                       .sizeOverLife = {1.0f, 0.8f},
                       .startColor = colors[i][0],
                       .endColor = glm::vec4(glm::vec3(colors[i][1]), 0.0f),
                       .texture = i == 1 ? art.sparkle : nullptr});
        SceneObject* confetti = &fx->sceneObject();
        // Inactive from the start, so nothing bursts while the stage is being set up; the
        // controller holds the objects to switch them on.
        confetti->SetActive(false);
        parts.controller->_confettis.emplace_back(confetti);
    }
}

}  // namespace

LevelStage MakeStage(int level, std::shared_ptr<const MergeArt> art) {
    // Fetched here and not in the build step, so building a stage never has to draw the shared
    // art. The lambda holds its own references to both sets of art, which keeps them alive as long
    // as the template.
    std::shared_ptr<const StageArt> look = StageArtOf(art);
    Template stage{.name = "Stage" + std::to_string(level), .build = [level, art, look](SceneObject& root) {
                       StageParts parts = BuildLog(root, level, *look);
                       for (int i = 0; i < parts.tuning.sections; ++i) BuildSection(parts, i, *look);
                       BuildFinishedPiece(root, *art, parts);
                       BuildTargetPreview(root, *look, parts);
                       BuildConfetti(root, *art, parts);
                   }};
    return LevelStage{std::move(stage), glm::vec3(0.0f)};
}

ToolStageParts ToolStageTuning(int tier) {
    // Tiers outside 1 to 10 take the values of the nearest end, so tier 0 is tuned like tier 1.
    const int t = std::clamp(tier, 1, 10);
    ToolStageParts parts;
    parts.rayMask = 1u << S::kClampLayer;
    // Faster with the tier, but never so fast that one step outruns a piece's retreat from the
    // clamp (see the header): even a tier-9 tool at level 1 meets the piece anew after each thinning.
    parts.fallSpeed = 0.5f * (1.0f + 0.35f * static_cast<float>(t - 1));
    parts.health = 3.6f + 0.25f * static_cast<float>(t);
    // Grows by 35 percent a tier and is rounded to whole gold: 10, 14, 18 and 25 for the first
    // four tiers, 149 for tier 10.
    parts.goldAmount = std::round(10.0f * std::pow(1.35f, static_cast<float>(t - 1)));
    return parts;
}

namespace {

// The drop's own settings: its ray, its fall and its pay for this tier.
void TuneDrop(MergableDrop& drop, const MergableController& controller, SceneObject& rayStart,
              const ToolStageParts& tuning) {
    drop._rayStartPos = &rayStart;
    drop.fallSpeed = tuning.fallSpeed;
    drop._rayRange = 1.5f;
    drop._goldAmount = tuning.goldAmount;
    drop._health = tuning.health;
    drop._layerMask = tuning.rayMask;
    drop._meshHolder = controller._chiselMesh;
    // The shadow is looked up by name under the chisel mesh, so renaming "Shadow" in the tool's
    // template would leave _boardShadow unset without an error.
    if (SceneObject* holder = controller._chiselMesh.Get()) drop._boardShadow = holder->Find("Shadow");
}

void AddBladeAndHandleMotion(SceneObject& tool, SceneObject& model, MergableDrop* drop, std::size_t t,
                             const StageArt& look, const MergeArt& art) {
    // The blade bends as it pushes.
    if (SceneObject* blade = model.Find("Blade")) {
        // The plain renderer has to go, or the straight blade would be drawn on top of the bending
        // one.
        if (auto* old = blade->GetComponent<MeshRenderer>()) tool.engine().Destroy(old);
        auto* bending = blade->AddComponent<SkinnedMeshRenderer>();
        // The index t must lie within bendingBlades; AddToolStageParts limits it before the call.
        bending->mesh = look.bendingBlades[t];
        bending->material = art.metal;
        drop->_bladeMesh = bending;
    }
    // The handle shudders while the tool cuts.
    if (SceneObject* handle = model.Find("Handle")) {
        auto shake = std::make_shared<AnimatorController>();
        shake->AddBool("Impact");
        shake->AddState({.name = "Still"});
        // One sway lasts 0.16 seconds and goes 2.5 degrees to either side. It ends at the angle it
        // began with, so the loop runs on smoothly at about six sways a second.
        shake->AddState({.name = "Shake",
                         .loop = true,
                         .transforms = {{.property = TransformProperty::LocalEulerAngles,
                                         .curve = Vec3Curve({{0.0f, glm::vec3(0.0f)},
                                                             {0.04f, glm::vec3(0.0f, 0.0f, 2.5f)},
                                                             {0.08f, glm::vec3(0.0f)},
                                                             {0.12f, glm::vec3(0.0f, 0.0f, -2.5f)},
                                                             {0.16f, glm::vec3(0.0f)}})}}});
        shake->AddTransition({.from = "Still", .to = "Shake", .conditions = {AnimatorCondition::IsTrue("Impact")}});
        drop->_handleAnimator = handle->AddComponent<Animator>(shake);
    }
}

// Wood chips on the first bite, smoke and metal sparks while it cuts, a burst when it breaks.
void AddCuttingEffects(SceneObject& tool, SceneObject& rayStart, MergableDrop* drop, const MergeArt& art) {
    // The three looping effects hang under rayStart, so they move with the point where the tool's
    // ray begins. They are created inactive and handed to the drop, which would otherwise show
    // chips and smoke on a tool still lying on the board.
    ParticleEffect* chips = AddEffect(rayStart, "WoodChips", {0.0f, 0.1f, -0.4f},
                                      {.duration = 0.5f,
                                       .loop = true,
                                       .burstCount = 14,
                                       .rateOverTime = 10.0f,
                                       .shapeRadius = 0.2f,
                                       .startLifetime = {0.4f, 0.8f},
                                       .startSpeed = {1.5f, 3.5f},
                                       .startSize = {0.08f, 0.16f},
                                       .gravity = 9.0f,
                                       .startColor = Hex(0xE8C48E),
                                       .endColor = glm::vec4(glm::vec3(Hex(0xB27943)), 0.0f),
                                       .texture = art.softDot});
    chips->sceneObject().SetActive(false);
    drop->_woodImpactParticle = chips;

    // Negative gravity makes the smoke rise, and the puffs grow from 0.6 to 1.6 of their size as
    // they fade.
    ParticleEffect* smoke = AddEffect(rayStart, "Smoke", {0.0f, 0.2f, -0.3f},
                                      {.duration = 1.0f,
                                       .loop = true,
                                       .burstCount = 3,
                                       .rateOverTime = 9.0f,
                                       .shapeRadius = 0.25f,
                                       .startLifetime = {0.8f, 1.4f},
                                       .startSpeed = {0.3f, 0.8f},
                                       .startSize = {0.35f, 0.6f},
                                       .gravity = -0.6f,
                                       .sizeOverLife = {0.6f, 1.6f},
                                       .startColor = glm::vec4(1.0f, 0.96f, 0.9f, 0.55f),
                                       .endColor = glm::vec4(0.95f, 0.9f, 0.85f, 0.0f),
                                       .texture = art.softDot});
    smoke->sceneObject().SetActive(false);
    drop->_smokeParticle = smoke;

    ParticleEffect* grind = AddEffect(rayStart, "Grind", {0.0f, 0.05f, -0.45f},
                                      {.duration = 0.3f,
                                       .loop = true,
                                       .burstCount = 4,
                                       .rateOverTime = 24.0f,
                                       .shapeRadius = 0.1f,
                                       .startLifetime = {0.15f, 0.35f},
                                       .startSpeed = {2.0f, 4.0f},
                                       .startSize = {0.05f, 0.1f},
                                       .gravity = 6.0f,
                                       .startColor = glm::vec4(1.0f, 0.85f, 0.45f, 1.0f),
                                       .endColor = glm::vec4(1.0f, 0.5f, 0.1f, 0.0f),
                                       .additive = true,
                                       .texture = art.sparkle});
    grind->sceneObject().SetActive(false);
    // The names are easy to mix up: _bladeFractureParticle takes these looping sparks, while the
    // single burst goes to _sparkParticle.
    drop->_bladeFractureParticle = grind;

    // Unlike the loops above, this one hangs under the tool itself and stays active. With
    // playOnAwake off and no loop it waits silently and gives one burst each time it is played.
    drop->_sparkParticle = AddEffect(tool, "ShatterSparks", {0.0f, 0.0f, -0.5f},
                                     {.duration = 0.5f,
                                      .playOnAwake = false,
                                      .burstCount = 36,
                                      .shapeRadius = 0.3f,
                                      .startLifetime = {0.3f, 0.7f},
                                      .startSpeed = {3.0f, 7.0f},
                                      .startSize = {0.1f, 0.24f},
                                      .drag = 2.5f,
                                      .startColor = glm::vec4(1.0f, 0.95f, 0.6f, 1.0f),
                                      .endColor = glm::vec4(1.0f, 0.55f, 0.15f, 0.0f),
                                      .additive = true,
                                      .texture = art.sparkle});
}

// The breakable model: shards of blade and handle that burst apart when the tool breaks.
void AddShards(SceneObject& tool, SceneObject& model, const SceneObject& rayStart, MergableController* controller,
               const StageArt& look) {
    SceneObject* holder = Child(tool, "Pieces", {0.0f, 0.0f, -0.06f});
    auto* pieces = holder->AddComponent<MergablePieces>();
    // Takes the whole model, blade and handle together, not just the object named "Handle".
    pieces->_handle = &model;
    const glm::vec4 shardTones[] = {palette::kSteel, palette::kSteelEdge, palette::kIron, Hex(0xB27943), Hex(0x8F5A30)};
    for (int i = 0; i < 5; ++i) {
        // 1.26 radians is about 72 degrees, so the five shards are spread evenly around a small
        // circle. Their centres also move from 0.3 to 0.9 of rayStart's local position, which
        // strings them along the tool towards the tip.
        const float a = static_cast<float>(i) * 1.26f;
        SceneObject* shard = Child(*holder, "Shard" + std::to_string(i),
                                   rayStart.LocalPosition() * (0.3f + 0.15f * static_cast<float>(i)) +
                                       glm::vec3(0.08f * std::cos(a), 0.08f * std::sin(a), 0.0f));
        shard->SetLocalScale(glm::vec3(0.16f, 0.3f - 0.03f * static_cast<float>(i), 0.05f));
        shard->SetLocalEulerAngles(glm::vec3(0.0f, 0.0f, 40.0f * static_cast<float>(i)));
        // There is one tone for each shard, so the loop's count and the length of shardTones must
        // change together.
        Draw(*shard, look.cube, look.chip)->PropertyOverrides().SetColor("_Color", shardTones[i]);
        auto* body = shard->AddComponent<Rigidbody>();
        body->mass = 0.4f;
        body->drag = 0.3f;
        body->angularDrag = 0.3f;
        // The bodies are not kinematic, so they would start to fall at once if the shards were
        // active. They wait here until the tool breaks.
        shard->SetActive(false);
        pieces->rigidbodies.emplace_back(body);
    }
    controller->mergablePieces = pieces;
}

// The coin of a payout: a spinning gold disc with its amount above it.
Template CoinTemplate(const std::shared_ptr<const StageArt>& look) {
    // The drop keeps this template and may build coins long after this function has returned, so
    // the lambda holds its own reference to the shared art.
    return Template{.name = "Coin", .build = [look](SceneObject& coin) {
                        auto* effect = coin.AddComponent<CoinEffect>();
                        effect->ease = Ease::OutSine;
                        SceneObject* holder = Child(coin, "Holder", {0.0f, 0.0f, -0.8f});
                        SceneObject* disc = Child(*holder, "Disc");
                        disc->SetLocalScale(glm::vec3(0.6f));
                        Draw(*disc, look->coinMesh, look->coin);
                        disc->AddComponent<Rotate>();
                        SceneObject* label = Child(*holder, "Amount", {0.0f, 0.5f, -0.1f});
                        label->SetLocalRotation(L::kFaceCamera);
                        auto* text = label->AddComponent<GlyphText>();
                        text->glyphs = look->glyphs;
                        text->quad = look->quad;
                        text->advance = 0.3f;
                        text->size = 0.45f;
                        effect->_text = text;
                        effect->_holder = holder;
                        // Hides the holder and not the coin, so the CoinEffect on the root stays
                        // active and can show the disc and the amount when it starts.
                        holder->SetActive(false);
                    }};
}

}  // namespace

void AddToolStageParts(SceneObject& tool, SceneObject& model, SceneObject& rayStart, int tier,
                       const std::shared_ptr<const MergeArt>& art) {
    std::shared_ptr<const StageArt> look = StageArtOf(art);
    // Allows 0, unlike ToolStageTuning: a tier 0 tool gets blade 0 but the numbers of tier 1.
    const auto t = static_cast<std::size_t>(std::clamp(tier, 0, 10));
    auto* drop = tool.GetComponent<MergableDrop>();
    auto* controller = tool.GetComponent<MergableController>();
    // Both components must be on the tool before this call; if either is missing, the tool is left
    // as it was.
    if (!drop || !controller) return;
    const ToolStageParts tuning = ToolStageTuning(tier);
    TuneDrop(*drop, *controller, rayStart, tuning);
    AddBladeAndHandleMotion(tool, model, drop, t, *look, *art);
    AddCuttingEffects(tool, rayStart, drop, *art);
    // The aiming line of a held tool looks straight up for a clamp.
    if (SceneObject* laserObject = controller->laser.Get()) {
        // Uses the same mask as the drop's own ray, so the line aims at the same clamps the tool
        // will meet after it is let go. A laser object without a LineRenderer is passed over.
        if (laserObject->GetComponent<LineRenderer>()) laserObject->AddComponent<Laser>()->_layerMask = tuning.rayMask;
    }
    AddShards(tool, model, rayStart, controller, *look);
    drop->_coin = CoinTemplate(look);
}

}  // namespace ww
