// Painting on the GPU: a brush at a screen point lands on the texels of the surface point under
// it and nowhere else; clears, copies and restores keep the paint texel for texel.

#include "engine/render/gpu/GpuFixture.h"

#include "engine/render/GLDevice.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTexture.h"
#include "game/Lathe/Geometry/TurningController.h"
#include "game/Lathe/Geometry/TurningMeshBuilder.h"
#include "game/Lathe/Geometry/TurningMeshGeometry.h"
#include "game/Lathe/Play/Painter.h"
#include "game/Lathe/Play/PaintingController.h"

#include <glm/gtc/quaternion.hpp>

#include <optional>

namespace ww::test {
namespace {

// Paints a turned piece on the GPU, reads the texture back and compares it with geometry worked
// out on the CPU. SetUp builds the piece and the painter and runs one frame, which the mesh
// lookups depend on. Under goes from a screen pixel to the surface by casting a ray, WithUv and
// NearSurface go from a texel to the surface, and At turns the triangle they find into a world
// position, normal and texture coordinate. The brush tests project such points back to the screen
// to decide which texels should hold paint.
constexpr int kTexels = 256;

struct SurfacePoint {
    glm::vec3 position;  // world
    glm::vec3 normal;    // world, unit
    glm::vec2 uv;
};

class PaintingGpuTest : public GpuTest {
protected:
    void SetUp() override {
        GpuTest::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so this one has to
        // stop by itself before it touches the engine.
        if (HasFatalFailure()) return;
        camera = AddCamera();
        piece = engine->CreateObject("Piece");
        // Kept inactive while components are added, so that the piece's dimensions and the texture
        // size are set before it goes active below.
        piece->SetActive(false);
        piece->SetPosition({0.1f, -0.2f, -4.0f});
        // A slight turn about the axis, as the spinning piece has while it is painted.
        piece->SetRotation(glm::angleAxis(glm::radians(25.0f), glm::vec3(1, 0, 0)));
        piece->AddComponent<MeshRenderer>()->material = Material::Create("Unlit");
        auto* turning = piece->AddComponent<TurningController>();
        turning->width = 2.0f;
        turning->height = 0.8f;
        piece->AddComponent<TurningMeshBuilder>();
        painting = piece->AddComponent<PaintingController>();
        painting->textureSize = kTexels;
        piece->SetActive(true);

        SceneObject* painterObject = engine->CreateObject("Painter");
        painter = painterObject->AddComponent<Painter>();
        painter->subject = painting;
        painter->color = {1.0f, 0.0f, 0.0f, 1.0f};
        // Measured in screen pixels: the square reaches 12 to each side of the brush point.
        painter->brushSize = 24.0f;
        engine->RunFrames(1);  // the blank and its mesh
    }

    Mesh& PieceMesh() { return *painting->PaintMesh(); }

    // Takes three vertex indices and weights that sum to 1. The normal goes through the plain 3x3
    // part of the matrix, which is right while the piece is only moved and turned; uneven scaling
    // would need the inverse transpose. Blending unit normals shortens them, hence the normalize.
    SurfacePoint At(std::uint32_t a, std::uint32_t b, std::uint32_t c, glm::vec3 bary) {
        const Mesh& m = PieceMesh();
        const glm::mat4 toWorld = piece->LocalToWorld();
        const glm::vec3 p = m.Positions()[a] * bary.x + m.Positions()[b] * bary.y + m.Positions()[c] * bary.z;
        const glm::vec3 n = m.Normals()[a] * bary.x + m.Normals()[b] * bary.y + m.Normals()[c] * bary.z;
        const glm::vec2 uv = m.UV0()[a] * bary.x + m.UV0()[b] * bary.y + m.UV0()[c] * bary.z;
        return {glm::vec3(toWorld * glm::vec4(p, 1.0f)), glm::normalize(glm::mat3(toWorld) * n), uv};
    }

    // The nearest surface point under a screen pixel (the first hit of the camera ray).
    std::optional<SurfacePoint> Under(glm::vec2 pixel) {
        // Runs the Möller-Trumbore test on each triangle in world space and keeps the hit with the
        // smallest t.
        const Ray ray = camera->ScreenPointToRay(pixel);
        const Mesh& m = PieceMesh();
        const glm::mat4 toWorld = piece->LocalToWorld();
        std::optional<SurfacePoint> best;
        float bestT = 1e30f;
        const auto& tri = m.Triangles();
        for (std::size_t i = 0; i + 2 < tri.size(); i += 3) {
            const glm::vec3 p0 = toWorld * glm::vec4(m.Positions()[tri[i]], 1.0f);
            const glm::vec3 p1 = toWorld * glm::vec4(m.Positions()[tri[i + 1]], 1.0f);
            const glm::vec3 p2 = toWorld * glm::vec4(m.Positions()[tri[i + 2]], 1.0f);
            const glm::vec3 e1 = p1 - p0, e2 = p2 - p0;
            const glm::vec3 h = glm::cross(ray.direction, e2);
            // Near zero the ray runs parallel to the triangle and the divisions below would blow
            // up. Only the size of det is tested, not its sign, so triangles facing away count as
            // hits too and distance alone decides.
            const float det = glm::dot(e1, h);
            if (std::abs(det) < 1e-9f) continue;
            const glm::vec3 s = ray.origin - p0;
            const float u = glm::dot(s, h) / det;
            const glm::vec3 q = glm::cross(s, e1);
            const float v = glm::dot(ray.direction, q) / det;
            const float t = glm::dot(e2, q) / det;
            if (u < 0 || v < 0 || u + v > 1 || t <= 0 || t >= bestT) continue;
            bestT = t;
            // u weighs the second vertex and v the third, and the first gets the rest: u = 0.25
            // and v = 0.5 leave 0.25.
            best = At(tri[i], tri[i + 1], tri[i + 2], {1 - u - v, u, v});
        }
        return best;
    }

    // The surface point whose first texture coordinate is `uv`.
    std::optional<SurfacePoint> WithUv(glm::vec2 uv) {
        const Mesh& m = PieceMesh();
        const auto& tri = m.Triangles();
        for (std::size_t i = 0; i + 2 < tri.size(); i += 3) {
            const glm::vec2 a = m.UV0()[tri[i]], b = m.UV0()[tri[i + 1]], c = m.UV0()[tri[i + 2]];
            // Twice the signed area of the triangle in texture space, and the divisor for both
            // weights. Triangles squeezed to a line there are skipped, as they cover no area.
            const float det = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
            if (std::abs(det) < 1e-12f) continue;
            const float l1 = ((uv.x - a.x) * (c.y - a.y) - (c.x - a.x) * (uv.y - a.y)) / det;
            const float l2 = ((b.x - a.x) * (uv.y - a.y) - (uv.x - a.x) * (b.y - a.y)) / det;
            // Slack for rounding, so that a point on an edge shared by two triangles is not
            // refused by both. The first triangle to accept it is returned.
            const float eps = 1e-4f;
            if (l1 < -eps || l2 < -eps || l1 + l2 > 1 + eps) continue;
            return At(tri[i], tri[i + 1], tri[i + 2], {1 - l1 - l2, l1, l2});
        }
        return std::nullopt;
    }

    // The surface point of texel (x, y), or, for a texel in the one-texel gutter the paint spills
    // into around the layout (filtering reads it), that of a neighbour, across the texture's
    // edges as repeat wrapping reads them; in the band past either edge of the side's wrap, that
    // of the side where it goes on (v one period less, or below 0 and so a texture up, one more).
    std::optional<SurfacePoint> NearSurface(int x, int y) {
        // The direct lookup goes first, so the bands matter only where no triangle covers the
        // coordinate. A v lying d above kSideUvAround is looked up at d, and a v of 1 - d at
        // kSideUvAround - d.
        const auto onSurface = [this](glm::vec2 uv) -> std::optional<SurfacePoint> {
            if (auto p = WithUv(uv)) return p;
            if (uv.y > kSideUvAround && uv.y <= kSideUvAround + kSideUvWrapBand)
                return WithUv(uv - glm::vec2(0.0f, kSideUvAround));
            if (uv.y >= 1.0f - kSideUvWrapBand) return WithUv(uv - glm::vec2(0.0f, 1.0f - kSideUvAround));
            return std::nullopt;
        };
        // Half a texel is added to sample the centre: texel 0 is looked up at 0.5 / 256, not at
        // the texture's edge.
        if (auto p = onSurface((glm::vec2(x, y) + 0.5f) / static_cast<float>(kTexels))) return p;
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                // Adding kTexels keeps the left side of % from going negative: one step left of 0
                // gives 255, and one step right of 255 gives 0.
                const int nx = (x + dx + kTexels) % kTexels, ny = (y + dy + kTexels) % kTexels;
                if (auto p = onSurface((glm::vec2(nx, ny) + 0.5f) / static_cast<float>(kTexels))) return p;
            }
        }
        return std::nullopt;
    }

    static glm::ivec4 Texel(const std::vector<std::uint8_t>& px, int x, int y) {
        // Rows follow one another with four bytes a texel, so texel (3, 2) starts at byte (2 * 256
        // + 3) * 4 = 2060.
        const std::size_t i = (static_cast<std::size_t>(y) * kTexels + static_cast<std::size_t>(x)) * 4u;
        return {px[i], px[i + 1], px[i + 2], px[i + 3]};
    }
    static glm::ivec2 TexelOf(glm::vec2 uv) {
        // A coordinate of exactly 1 gives 256, one past the last texel, and is clamped to 255.
        return glm::clamp(glm::ivec2(glm::floor(uv * static_cast<float>(kTexels))), glm::ivec2(0),
                          glm::ivec2(kTexels - 1));
    }

    Camera* camera = nullptr;
    SceneObject* piece = nullptr;
    PaintingController* painting = nullptr;
    Painter* painter = nullptr;
};

TEST_F(PaintingGpuTest, PaintShaderCompilesForDesktopAndPhones) {
    auto* gl = dynamic_cast<GLDevice*>(&renderer->Device());
    ASSERT_NE(gl, nullptr);
    const auto def = ShaderLibrary::Find(kUVSpacePaintShader);
    ASSERT_NE(def, nullptr);
    for (bool gles : {true, false}) {
        std::string log;
        EXPECT_TRUE(gl->TestCompile(def->passes[0], gles, &log)) << (gles ? "GLES 3.0: " : "GL 3.3: ") << log;
    }
}

TEST_F(PaintingGpuTest, ClearedPaintIsTransparentWhiteEverywhere) {
    const std::vector<std::uint8_t> px = painting->MainTexture()->ReadPixels();
    ASSERT_EQ(px.size(), static_cast<std::size_t>(kTexels) * kTexels * 4u);
    // The assertion ends the test at the first wrong texel; an expectation could report 65536 of
    // them. Colour is compared along with alpha, so transparent black would fail.
    for (std::size_t i = 0; i < px.size(); i += 4) {
        ASSERT_EQ(glm::ivec4(px[i], px[i + 1], px[i + 2], px[i + 3]), glm::ivec4(255, 255, 255, 0))
            << "texel " << i / 4;
    }
}

// The name becomes part of the test's name in the instantiation below, where gtest accepts only
// letters, digits and underscores.
struct BrushCase {
    const char* name;
    glm::vec2 pixel;
};

class BrushOnPiece : public PaintingGpuTest, public ::testing::WithParamInterface<BrushCase> {};

TEST_P(BrushOnPiece, PaintLandsOnTheTexelsUnderTheBrushAndNowhereElse) {
    const glm::vec2 pixel = GetParam().pixel;
    const std::optional<SurfacePoint> hit = Under(pixel);
    ASSERT_TRUE(hit) << "the brush point must lie on the piece";
    ASSERT_TRUE(painter->PaintAt(pixel));
    const std::vector<std::uint8_t> px = painting->MainTexture()->ReadPixels();

    const glm::ivec2 centre = TexelOf(hit->uv);
    EXPECT_EQ(Texel(px, centre.x, centre.y), glm::ivec4(255, 0, 0, 255))
        << "no paint at the surface point under the brush";

    // With a half width of 12, the loop below tolerates paint up to 14 pixels from the point, and
    // the later one demands it only up to 10. In between, either result passes, which absorbs
    // rounding at the brush's edge.
    const float half = painter->brushSize * 0.5f;
    const glm::vec3 eye = camera->sceneObject().Position();
    int painted = 0;
    for (int y = 0; y < kTexels; ++y) {
        for (int x = 0; x < kTexels; ++x) {
            const glm::ivec4 t = Texel(px, x, y);
            // Still exactly as cleared, so the brush did not reach this texel.
            if (t == glm::ivec4(255, 255, 255, 0)) continue;
            ++painted;
            EXPECT_EQ(t, glm::ivec4(255, 0, 0, 255))
                << "a square brush paints fully or not at all, texel " << x << "," << y;
            // The looser lookup, because paint may also spill into the gutter. The second loop
            // uses WithUv instead, as gutter texels are not required to be painted.
            const std::optional<SurfacePoint> p = NearSurface(x, y);
            ASSERT_TRUE(p) << "paint outside the piece's texture layout at texel " << x << "," << y;
            const glm::vec3 s = camera->WorldToScreenPoint(p->position);
            // One texel of slack: a texel's centre and its surface point differ by under a texel.
            const float slack = 2.0f;
            EXPECT_LE(std::abs(s.x - pixel.x), half + slack) << "texel " << x << "," << y;
            EXPECT_LE(std::abs(s.y - pixel.y), half + slack) << "texel " << x << "," << y;
            // A positive product means the surface faces the eye. The vector to the eye is not
            // normalised here, so the small tolerance is in scene units rather than a cosine.
            EXPECT_GT(glm::dot(p->normal, eye - p->position), -0.05f)
                << "paint on the far side at texel " << x << "," << y;
        }
    }
    EXPECT_GT(painted, 20) << "the brush covers a patch of the surface";

    // And every texel whose surface point is seen well inside the brush has its paint.
    int missing = 0;
    for (int y = 0; y < kTexels; ++y) {
        for (int x = 0; x < kTexels; ++x) {
            const std::optional<SurfacePoint> p = WithUv((glm::vec2(x, y) + 0.5f) / static_cast<float>(kTexels));
            if (!p) continue;
            const glm::vec3 s = camera->WorldToScreenPoint(p->position);
            const float inset = 2.0f;
            if (std::abs(s.x - pixel.x) > half - inset || std::abs(s.y - pixel.y) > half - inset) continue;
            // With the vector normalised, 0.05 is a cosine: points seen more than about 87 degrees
            // away from their normal are left out of the demand.
            if (glm::dot(p->normal, glm::normalize(eye - p->position)) < 0.05f) continue;
            if (Texel(px, x, y) != glm::ivec4(255, 0, 0, 255)) ++missing;
        }
    }
    EXPECT_EQ(missing, 0) << "texels under the brush left unpainted";
}

INSTANTIATE_TEST_SUITE_P(Points, BrushOnPiece,
                         ::testing::Values(BrushCase{"centre", {90.0f, 150.0f}},
                                           BrushCase{"upper_left", {55.0f, 170.0f}},
                                           BrushCase{"lower_right", {130.0f, 125.0f}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PaintingGpuTest, BrushBesideThePiecePaintsNothing) {
    // Establishes from the mesh that no surface lies under this pixel. PaintAt still returns true
    // for it, so its result does not tell whether paint landed.
    ASSERT_FALSE(Under({90.0f, 300.0f}));
    ASSERT_TRUE(painter->PaintAt({90.0f, 300.0f}));
    const std::vector<std::uint8_t> px = painting->MainTexture()->ReadPixels();
    for (std::size_t i = 0; i < px.size(); i += 4) ASSERT_EQ(px[i + 3], 0) << "texel " << i / 4;
}

TEST_F(PaintingGpuTest, TranslucentBrushLiesOverThePaintBeneath) {
    const glm::vec2 pixel{90.0f, 150.0f};
    const glm::ivec2 t = TexelOf(Under(pixel)->uv);
    painter->PaintAt(pixel);
    painter->color = {0.0f, 0.0f, 1.0f, 0.5f};
    painter->PaintAt(pixel);
    const glm::vec4 c = painting->MainTexture()->ReadPixel(t.x, t.y);
    // Half of the opaque red stays and half blue goes on top: red 1 * 0.5 = 0.5, blue 0.5, alpha
    // 0.5 + 1 * 0.5 = 1.
    EXPECT_NEAR(c.r, 0.5f, 0.02f);
    EXPECT_NEAR(c.b, 0.5f, 0.02f);
    EXPECT_NEAR(c.a, 1.0f, 0.01f);
    // On bare wood the same brush keeps its own colour at half cover.
    painting->ResetState();
    // The brush is still half-transparent blue, but the texel under it is now white with zero
    // alpha. That hidden white must not mix in: a plain blend would leave red at 0.5, where 0 is
    // expected.
    painter->PaintAt(pixel);
    const glm::vec4 bare = painting->MainTexture()->ReadPixel(t.x, t.y);
    EXPECT_NEAR(bare.b, 1.0f, 0.01f);
    EXPECT_NEAR(bare.r, 0.0f, 0.01f);
    EXPECT_NEAR(bare.a, 0.5f, 0.02f);
}

TEST_F(PaintingGpuTest, CopySetAsthePaintBringsItBack) {
    const glm::vec2 first{90.0f, 150.0f}, second{55.0f, 170.0f};
    painter->PaintAt(first);
    const std::shared_ptr<RenderTexture> saved = painting->GetCopyTexture();
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->Width(), kTexels);
    const std::vector<std::uint8_t> before = painting->MainTexture()->ReadPixels();
    EXPECT_EQ(saved->ReadPixels(), before);

    painter->color = {0.0f, 1.0f, 0.0f, 1.0f};
    painter->PaintAt(second);
    // Makes sure the second stroke changed something; otherwise the comparison after the restore
    // would pass without any restoring.
    ASSERT_NE(painting->MainTexture()->ReadPixels(), before);
    // Holding a reference keeps the old texture object alive through the swap, so it can still be
    // asked whether its GPU side exists.
    const std::shared_ptr<RenderTexture> replaced = painting->MainTexture();
    painting->SetTexture(saved);
    EXPECT_FALSE(replaced->IsCreated()) << "the replaced paint is released";
    // The same pointer comes back, so the saved texture itself becomes the paint, not a copy of
    // it; later strokes therefore build on it.
    EXPECT_EQ(painting->MainTexture(), saved);
    EXPECT_EQ(painting->MainTexture()->ReadPixels(), before);
    // Painting goes on from the restored paint, not from what the pass target last held.
    painter->color = {0.0f, 0.0f, 1.0f, 1.0f};
    painter->PaintAt(first);
    // The two brush squares span x 78 to 102 and 43 to 67, so the new blue stroke cannot cover
    // this texel. Zero alpha here means the green stroke made before the restore has not come
    // back.
    const glm::ivec2 gone = TexelOf(Under(second)->uv);
    EXPECT_EQ(painting->MainTexture()->ReadPixel(gone.x, gone.y).a, 0.0f);
}

}  // namespace
}  // namespace ww::test
