/*
 * Checks the triangles the UI hands to the screen: their positions, texture coordinates, colours,
 * batching and order. The drawing tests set up a UIScene, change components and read the result of
 * UISystem::BuildBatches; the first one goes through an engine tick and the overlay instead.
 * BoundsOf then measures the vertices a test picks out. Sizes are given in reference pixels and
 * come out at half that on the screen, which is why a box 200 wide is expected to cover 100. The
 * last test builds its own engine to check the order in which systems are added.
 */
#include "engine/ui/UITestScene.h"

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"

#include <algorithm>

namespace ww {
namespace {

using test::UIScene;

// Starts inside out, so the first point added sets both corners. If nothing is added, min stays
// above max.
struct Bounds {
    glm::vec2 min{1e9f}, max{-1e9f};
    void Add(glm::vec2 p) {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
};

// Spans all batches; the pick function narrows the measurement to certain vertices, say those of
// one colour.
Bounds BoundsOf(const std::vector<ScreenBatch>& batches, const std::function<bool(const ScreenVertex&)>& pick) {
    Bounds b;
    for (const ScreenBatch& batch : batches) {
        for (const ScreenVertex& v : batch.vertices) {
            if (pick(v)) b.Add(v.position);
        }
    }
    return b;
}

// Compares channel by channel, alpha included, so one channel out of tolerance is enough to fail.
bool Near(const glm::vec4& a, const glm::vec4& b, float tol = 1e-3f) {
    return glm::all(glm::lessThanEqual(glm::abs(a - b), glm::vec4(tol)));
}

TEST(UIDraw, ImageQuadCoversItsRectangleInScreenPixels) {
    UIScene s;
    SceneObject* box = s.Box("Box", {0, 0}, {100, 100}, {200, 100});  // centre (100, 100): pixels 0..100 x 25..75
    box->GetComponent<Image>()->color = {0.2f, 0.4f, 0.6f, 1.0f};
    s.engine.Tick(0.0f);
    // The tick has to come first, as it is what submits the batches to the overlay.
    const auto& batches = Overlay2D::Of(s.engine).Batches();
    ASSERT_EQ(batches.size(), 1u) << "submitted through the overlay";
    EXPECT_EQ(batches[0].texture, nullptr);
    // A quad is two triangles with no shared vertices, hence 6; the counts in later tests build on
    // this.
    EXPECT_EQ(batches[0].vertices.size(), 6u);
    const Bounds b = BoundsOf(batches, [](const ScreenVertex&) { return true; });
    EXPECT_EQ(b.min, glm::vec2(0, 25));
    EXPECT_EQ(b.max, glm::vec2(100, 75));
    for (const ScreenVertex& v : batches[0].vertices) EXPECT_TRUE(Near(v.color, {0.2f, 0.4f, 0.6f, 1.0f}));
}

TEST(UIDraw, FillAmountCutsFromTheRight) {
    UIScene s;
    SceneObject* bar = s.Box("Bar", {0, 0}, {200, 100}, {400, 40});  // pixels 0..200
    Image* image = bar->GetComponent<Image>();
    const float fills[] = {1.0f, 0.5f, 0.25f};
    // The left edge stays at 0 while the right edge moves: a fill of 0.25 ends at 200 * 0.25 = 50.
    for (float fill : fills) {
        image->fillAmount = fill;
        const Bounds b = BoundsOf(UISystem::BuildBatches(s.engine), [](const ScreenVertex&) { return true; });
        EXPECT_NEAR(b.max.x, 200.0f * fill, 1e-3f) << fill;
        EXPECT_NEAR(b.min.x, 0.0f, 1e-3f);
    }
    image->cornerRadius = 20;  // rounded bars are cut the same way
    image->fillAmount = 0.3f;
    const Bounds rounded = BoundsOf(UISystem::BuildBatches(s.engine), [](const ScreenVertex&) { return true; });
    EXPECT_NEAR(rounded.max.x, 60.0f, 1e-3f);
    image->fillAmount = 0.0f;
    // An empty bar yields no batch at all, rather than a quad of zero width.
    EXPECT_TRUE(UISystem::BuildBatches(s.engine).empty());
}

TEST(UIDraw, SpriteSubRectAndNineSliceMapTextureCoordinates) {
    UIScene s;
    auto texture = Texture::FromPixels(64, 32, std::vector<std::uint8_t>(64 * 32 * 4, 255));
    SceneObject* icon = s.Box("Icon", {0.5f, 0.5f}, {0, 0}, {100, 100});
    Image* image = icon->GetComponent<Image>();
    // The part starts at texel 32 of 64 and is 32 wide, so u has to run from 0.5 to 1.
    image->sprite = Sprite{texture, {32, 0, 32, 32}};
    auto batches = UISystem::BuildBatches(s.engine);
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0].texture, texture);
    // These start the wrong way round, so that the first vertex replaces both.
    float uMin = 1, uMax = 0;
    for (const ScreenVertex& v : batches[0].vertices) {
        uMin = std::min(uMin, v.uv.x);
        uMax = std::max(uMax, v.uv.x);
    }
    EXPECT_FLOAT_EQ(uMin, 0.5f);
    EXPECT_FLOAT_EQ(uMax, 1.0f);

    image->sprite = Sprite{texture, {0, 0, -1, -1}, {8, 8, 8, 8}};
    image->type = Image::Type::Sliced;
    batches = UISystem::BuildBatches(s.engine);
    ASSERT_EQ(batches.size(), 1u);
    // Three columns by three rows make nine quads of 6 vertices, 54 in all.
    EXPECT_EQ(batches[0].vertices.size(), 9u * 6u);
    // The left column keeps its 8 reference pixels (4 screen pixels) whatever the width.
    const Bounds corner = BoundsOf(batches, [](const ScreenVertex& v) { return v.uv.x <= 8.0f / 64.0f + 1e-6f; });
    EXPECT_NEAR(corner.max.x - corner.min.x, 4.0f, 1e-3f);
}

TEST(UIDraw, DrawOrderFollowsSortOrderThenHierarchy) {
    UIScene s;
    SceneObject* back = s.Box("Back", {0.5f, 0.5f}, {0, 0}, {10, 10});
    back->GetComponent<Image>()->color = {1, 0, 0, 1};
    SceneObject* front = s.Box("Front", {0.5f, 0.5f}, {0, 0}, {10, 10});
    front->GetComponent<Image>()->color = {0, 1, 0, 1};
    SceneObject* topCanvas = s.engine.CreateObject("Top");
    topCanvas->AddComponent<Canvas>()->sortOrder = -1;  // created later, drawn first
    // Of the three boxes this one is created last, yet its canvas sorts at -1, so blue has to come
    // out ahead of red and green.
    s.Box("Under", {0.5f, 0.5f}, {0, 0}, {10, 10}, topCanvas)->GetComponent<Image>()->color = {0, 0, 1, 1};

    const auto batches = UISystem::BuildBatches(s.engine);
    ASSERT_EQ(batches.size(), 1u) << "plain colours share one batch";
    const auto& v = batches[0].vertices;
    // Three quads of 6 vertices: indices 0, 6 and 12 are the first vertex of each, which gives the
    // draw order.
    ASSERT_EQ(v.size(), 18u);
    EXPECT_EQ(v[0].color, glm::vec4(0, 0, 1, 1));
    EXPECT_EQ(v[6].color, glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(v[12].color, glm::vec4(0, 1, 0, 1));

    // Three ways of hiding are covered together: a disabled graphic, an inactive object, and an
    // inactive canvas that takes its child with it.
    back->GetComponent<Image>()->SetEnabled(false);
    front->SetActive(false);
    topCanvas->SetActive(false);
    EXPECT_TRUE(UISystem::BuildBatches(s.engine).empty()) << "inactive objects and disabled graphics draw nothing";
}

// The icon belongs to a child object that has no disabled state of its own, so the greying must be
// passed down from the button.
TEST(UIDraw, DisabledButtonsAreGreyedWithTheirChildren) {
    UIScene s;
    Button* button = s.MakeButton("Drop", {0.5f, 0.5f}, {0, 0}, {200, 100}, nullptr);
    button->GetComponent<Image>()->color = {0.1f, 0.8f, 0.2f, 1.0f};
    s.Box("Icon", {0.5f, 0.5f}, {0, 0}, {50, 50}, &button->sceneObject())->GetComponent<Image>()->color = {1, 0.5f, 0,
                                                                                                           1};

    // Builds anew on every call. The two lists can be compared index by index because greying
    // changes neither the number nor the order of vertices.
    auto colours = [&] {
        std::vector<glm::vec4> out;
        for (const ScreenBatch& b : UISystem::BuildBatches(s.engine)) {
            for (const ScreenVertex& v : b.vertices) out.push_back(v.color);
        }
        return out;
    };
    const auto normal = colours();
    button->interactable = false;
    const auto disabled = colours();
    ASSERT_EQ(normal.size(), disabled.size());
    for (std::size_t i = 0; i < normal.size(); ++i) {
        const glm::vec4 n = normal[i], d = disabled[i];
        // The spread between the strongest and weakest channel stands for saturation: (0.1, 0.8,
        // 0.2) has 0.7, so its greyed form must stay below 0.35. The test colours must not be grey
        // themselves, as a spread of 0 could not get smaller.
        const float spreadN = std::max({n.r, n.g, n.b}) - std::min({n.r, n.g, n.b});
        const float spreadD = std::max({d.r, d.g, d.b}) - std::min({d.r, d.g, d.b});
        EXPECT_LT(spreadD, spreadN * 0.5f) << "desaturated, vertex " << i;
        auto luma = [](const glm::vec4& c) { return c.r * 0.299f + c.g * 0.587f + c.b * 0.114f; };
        EXPECT_LT(luma(d), luma(n) * 0.9f) << "dimmed, vertex " << i;
        // Greying works on the colour alone and leaves the transparency exactly as it was.
        EXPECT_EQ(d.a, n.a);
    }
}

TEST(UIDraw, PressedButtonsShrinkAndDarkenWhileHeld) {
    UIScene s;
    Button* button = s.MakeButton("Deal", {0.5f, 0.5f}, {0, 0}, {200, 100}, nullptr);
    // Measured before the press, as the scale below is checked against this width.
    const Bounds idle = BoundsOf(UISystem::BuildBatches(s.engine), [](const ScreenVertex&) { return true; });
    s.Down({270, 480});
    s.engine.RunFrames(10);  // the press eases in over a few frames
    // Exact equality asks the easing to stop at 1, not merely to come near it; the release below
    // asks the same of 0.
    EXPECT_EQ(button->PressAmount(), 1.0f);
    const auto pressed = UISystem::BuildBatches(s.engine);
    const Bounds held = BoundsOf(pressed, [](const ScreenVertex&) { return true; });
    EXPECT_NEAR(held.max.x - held.min.x, (idle.max.x - idle.min.x) * button->pressedScale, 1e-3f);
    // The button is centred on x = 270, so shrinking about any other point would shift this
    // midpoint.
    EXPECT_NEAR((held.min.x + held.max.x) * 0.5f, 270.0f, 1e-3f) << "about the pivot";
    EXPECT_LT(pressed[0].vertices[0].color.r, 1.0f);
    s.Up({270, 480});
    s.engine.RunFrames(10);
    EXPECT_EQ(button->PressAmount(), 0.0f);
}

// Text on an otherwise bare box. The vertex counts in these tests hold just as long as nothing but
// the label draws.
class TextDraw : public ::testing::Test {
protected:
    void SetUp() override {
        if (!Font::Default()) GTEST_SKIP() << "no system font";
        label = scene.Box("Label", {0.5f, 0.5f}, {0, 0}, {800, 200}, nullptr, false)->AddComponent<Text>();
        label->fontSize = 80;
    }
    UIScene scene;
    Text* label = nullptr;
};

// Six letters give six quads: C and D make 12 red vertices, the other four letters 24 white ones.
TEST_F(TextDraw, ColourTagsColourTheirGlyphQuads) {
    label->SetText("AB<color=#FF0000>CD</color>EF");
    label->color = {1, 1, 1, 1};
    const auto batches = UISystem::BuildBatches(scene.engine);
    ASSERT_FALSE(batches.empty());
    const auto* page = batches[0].texture.get();
    ASSERT_NE(page, nullptr) << "glyphs come from the atlas";
    int red = 0, white = 0;
    for (const ScreenBatch& b : batches) {
        for (const ScreenVertex& v : b.vertices) {
            if (Near(v.color, {1, 0, 0, 1})) ++red;
            if (Near(v.color, {1, 1, 1, 1})) ++white;
        }
    }
    EXPECT_EQ(red, 2 * 6);
    EXPECT_EQ(white, 4 * 6);
    const Bounds r = BoundsOf(batches, [](const ScreenVertex& v) { return Near(v.color, {1, 0, 0, 1}); });
    const Bounds w = BoundsOf(batches, [](const ScreenVertex& v) { return Near(v.color, {1, 1, 1, 1}); });
    EXPECT_GT(r.min.x, w.min.x);
    EXPECT_LT(r.max.x, w.max.x) << "the red run sits between the white ones";
}

TEST_F(TextDraw, GlyphsAreRasterisedForTheScreenAndUploaded) {
    label->SetText("W");
    const auto batches = UISystem::BuildBatches(scene.engine);
    ASSERT_EQ(batches.size(), 1u);
    const ScreenBatch& b = batches[0];
    ASSERT_EQ(b.vertices.size(), 6u);
    // 80 reference pixels at scale 0.5: a 40 px em; the atlas region matches the quad 1:1.
    const Bounds quad = BoundsOf(batches, [](const ScreenVertex&) { return true; });
    float u0 = 1, u1 = 0;
    for (const ScreenVertex& v : b.vertices) {
        u0 = std::min(u0, v.uv.x);
        u1 = std::max(u1, v.uv.x);
    }
    // The share of the page's width covered by the glyph, times that width, is its size in texels.
    // Matching the quad's width means that one texel falls on one screen pixel, so the text is not
    // blurred by scaling.
    EXPECT_NEAR((u1 - u0) * b.texture->Width(), quad.max.x - quad.min.x, 1e-2f);
    EXPECT_EQ(quad.min.x, std::round(quad.min.x)) << "snapped to whole pixels";
    // The page holds the glyph's coverage after the build.
    int covered = 0;
    // Pixels are four bytes with alpha last, so starting at 3 and stepping by 4 visits alpha
    // alone. Each one above 128 adds 1 to the count.
    for (std::size_t i = 3; i < b.texture->Pixels().size(); i += 4) covered += b.texture->Pixels()[i] > 128;
    EXPECT_GT(covered, 100);
}

// The sprite has its own texture, so it cannot share the glyphs' batch and is expected in the last
// one.
TEST_F(TextDraw, InlineSpritesDrawFromTheAtlasAndOutlinesGoBehind) {
    auto coin = Texture::FromPixels(2, 2, std::vector<std::uint8_t>(16, 255));
    label->spriteAtlas.sprites.push_back(Sprite::Whole(coin));
    label->SetText("<sprite=0>110");
    label->outlineWidth = 3;
    label->outlineColor = {0, 0, 0, 1};
    const auto batches = UISystem::BuildBatches(scene.engine);
    ASSERT_GE(batches.size(), 2u);
    EXPECT_EQ(batches.back().texture, coin);
    EXPECT_EQ(batches.back().vertices.size(), 6u);
    // Outline copies come first (8 per glyph), then the glyphs themselves.
    const auto& glyphs = batches.front().vertices;
    // Three digits, each with eight outline copies and the glyph itself: 9 * 3 * 6 = 162 vertices.
    // The sprite adds nothing here, so it has no outline.
    ASSERT_EQ(glyphs.size(), (8u + 1u) * 3u * 6u);
    EXPECT_EQ(glyphs.front().color, glm::vec4(0, 0, 0, 1));
    EXPECT_EQ(glyphs.back().color, glm::vec4(1, 1, 1, 1));
    const Bounds sprite = BoundsOf({batches.back()}, [](const ScreenVertex&) { return true; });
    // Picking bright vertices leaves out the black outline, which reaches further left than the
    // digits and would spoil the comparison.
    const Bounds text = BoundsOf({batches.front()}, [](const ScreenVertex& v) { return v.color.r > 0.5f; });
    EXPECT_LT(sprite.max.x, text.min.x + 1.0f) << "the sprite leads the number";
}

}  // namespace
}  // namespace ww

namespace ww {
namespace {

// The UI system has to be added before the renderer; the wrong order is reported as an error.
TEST(UISystemOrder, AddedAfterTheRendererIsReported) {
    struct Case {
        bool uiFirst;
        int errors;
    };
    for (const Case c : {Case{true, 0}, Case{false, 1}}) {
        auto renderer = Renderer::CreateNull();
        ASSERT_NE(renderer, nullptr);
        // Declared before the engine, like the renderer, so both systems outlive the engine that
        // holds pointers to them.
        UISystem ui;
        Engine engine(test::UIEngineConfig());
        if (c.uiFirst) engine.AddSystem(&ui);
        engine.AddSystem(renderer.get());
        if (!c.uiFirst) engine.AddSystem(&ui);
        // Capturing starts after both systems are added, so the count covers what running frames
        // logs. Three frames with the wrong order must give one message, not three.
        LogCapture log;
        engine.RunFrames(3);
        EXPECT_EQ(log.CountContaining("added after the renderer"), c.errors) << "ui first: " << c.uiFirst;
        engine.RemoveSystem(renderer.get());
    }
}

}  // namespace
}  // namespace ww
