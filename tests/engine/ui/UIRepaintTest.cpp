// Graphics hand out the triangles of their last paint again while nothing they draw from has
// changed. Whatever changes, the next frame must look exactly as a full rebuild would.

#include "engine/ui/UITestScene.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace ww {
namespace {

using test::UIScene;

// Exact comparison on purpose: reused triangles must be the same numbers a rebuild gives, and a
// tolerance could hide a small change that was missed.
bool SameVertex(const ScreenVertex& a, const ScreenVertex& b) {
    return a.position == b.position && a.uv == b.uv && a.color == b.color;
}

// Order counts, for batches as well as vertices, since it decides what is drawn on top. Textures
// are compared by identity, so another texture with the same pixels is a difference. The clip
// rectangle is included because clipping can alter it while the vertices stay as they are.
bool SameBatches(const std::vector<ScreenBatch>& a, const std::vector<ScreenBatch>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].texture != b[i].texture || a[i].clipRect != b[i].clipRect) return false;
        if (a[i].vertices.size() != b[i].vertices.size()) return false;
        for (std::size_t v = 0; v < a[i].vertices.size(); ++v) {
            if (!SameVertex(a[i].vertices[v], b[i].vertices[v])) return false;
        }
    }
    return true;
}

// A panel with a sprite, a button on it with a label, and a badge that sticks out of the panel.
struct Board {
    // Button, badge and price hang below the panel and the label below the button, so one change
    // to the panel or button can be checked for its effect on everything under it.
    Board() {
        panel = scene.Box("Panel", {0.5f, 0.5f}, {0, 0}, {800, 600});
        panelImage = panel->GetComponent<Image>();
        panelImage->sprite = Sprite::Whole(Texture::Solid(16, 16, {0.5f, 0.4f, 0.3f, 1.0f}));
        button = scene.MakeButton("Button", {0.5f, 0.5f}, {0, -100}, {400, 160}, nullptr, panel);
        label =
            scene.Box("Label", {0.5f, 0.5f}, {0, 0}, {380, 140}, &button->sceneObject(), false)->AddComponent<Text>();
        label->SetText("Buy 100");
        label->fontSize = 60;
        // Centred on the panel's corner, the badge reaches 60 reference pixels past two of its
        // edges. Without that overhang, clipping the panel's children would cut nothing off.
        badge = scene.Box("Badge", {1.0f, 1.0f}, {0, 0}, {120, 120}, panel);
        badge->GetComponent<Image>()->color = {1.0f, 0.2f, 0.2f, 1.0f};
        price = scene.Box("Price", {0.5f, 0.5f}, {0, 150}, {400, 100}, panel, false)->AddComponent<Text>();
        price->spriteAtlas.sprites.push_back(Sprite::Whole(Texture::Solid(8, 8, {1.0f, 0.8f, 0.0f, 1.0f})));
        price->SetText("<sprite=0>110");
    }

    std::vector<ScreenBatch> Frame() { return UISystem::BuildBatches(scene.engine); }
    // This frame's batches when every graphic is made to populate anew.
    std::vector<ScreenBatch> Rebuilt() {
        // Lists every object of the board that draws. An object added to the board must be added
        // here too; otherwise its kept triangles would be compared with themselves and a stale
        // drawing would pass.
        for (SceneObject* o : {panel, &button->sceneObject(), &label->sceneObject(), badge, &price->sceneObject()}) {
            for (Graphic* g : o->GetComponents<Graphic>()) g->SetDirty();
        }
        return Frame();
    }

    UIScene scene;
    SceneObject* panel = nullptr;
    Image* panelImage = nullptr;
    Button* button = nullptr;
    Text* label = nullptr;
    SceneObject* badge = nullptr;
    Text* price = nullptr;  // with an inline sprite
};

// Runs each change on its own board and compares three results: the frame before, the frame after,
// and a forced rebuild. Many of the changes write straight to a field, with no call that could
// tell the graphic, so the difference has to be found while the next frame is built.
TEST(Repaint, EveryChangeShowsInTheNextFrameAsARebuildWouldDrawIt) {
    if (!Font::Default()) GTEST_SKIP() << "no system font";
    struct Case {
        const char* change;
        std::function<void(Board&)> apply;
    };
    auto rect = [](SceneObject* o) { return o->GetComponent<RectTransform>(); };
    const std::vector<Case> cases = {
        {"text", [&](Board& b) { b.label->SetText("Buy 12345"); }},
        {"text colour",
         [&](Board& b) {
             // The glyphs keep their places; the vertex colours alone give this change away.
             b.label->color = {1.0f, 0.8f, 0.0f, 1.0f};
         }},
        {"font size", [&](Board& b) { b.label->fontSize = 40; }},
        {"alignment", [&](Board& b) { b.label->horizontalAlign = HorizontalAlign::Left; }},
        {"outline",
         [&](Board& b) {
             b.label->outlineWidth = 4;
             b.label->outlineColor = {0, 0, 0, 1};
         }},
        {"shadow",
         [&](Board& b) {
             b.label->shadowOffset = {3, -3};
         }},
        {"font atlas started over", [&](Board& b) { b.label->ResolvedFont()->ClearAtlas(); }},
        {"text hidden, changed and shown",
         [&](Board& b) {
             // The frame in the middle is drawn while the label is hidden, so the new text is set
             // on a graphic that took no part in the last frame. Showing it again must not bring
             // back the old triangles.
             b.label->sceneObject().SetActive(false);
             b.Frame();
             b.label->SetText("Sold out");
             b.label->sceneObject().SetActive(true);
         }},
        {"inline sprite swapped",
         [&](Board& b) {
             // The list keeps its length and the text still asks for index 0, so comparing the
             // number of sprites or the markup would miss this.
             b.price->spriteAtlas.sprites[0] = Sprite::Whole(Texture::Solid(16, 8, {1, 1, 1, 1}));
         }},
        {"inline sprite part",
         [&](Board& b) {
             b.price->spriteAtlas.sprites[0].rect = {0, 0, 4, 8};
         }},
        {"inline sprite gone", [&](Board& b) { b.price->spriteAtlas.sprites.clear(); }},
        {"image colour",
         [&](Board& b) {
             b.panelImage->color = {0.2f, 0.9f, 0.2f, 0.5f};
         }},
        {"sprite swapped",
         [&](Board& b) {
             b.panelImage->sprite = Sprite::Whole(Texture::Solid(16, 16, {1, 1, 1, 1}));
         }},
        {"sprite part",
         [&](Board& b) {
             // The quad stays where it is and just the texture coordinates change: 8 of 16 texels
             // end at 0.5 instead of 1.
             b.panelImage->sprite.rect = {0, 0, 8, 8};
         }},
        {"round corners", [&](Board& b) { b.panelImage->cornerRadius = 40; }},
        {"nine-slice",
         [&](Board& b) {
             b.panelImage->type = Image::Type::Sliced;
             b.panelImage->sprite.border = {4, 4, 4, 4};
         }},
        {"kept to the sprite's shape",
         [&](Board& b) {
             // The part is 4:1 and the panel 4:3, so keeping the sprite's shape cannot fill the
             // panel and the quad has to change.
             b.panelImage->sprite.rect = {0, 0, 16, 4};
             b.panelImage->preserveAspect = true;
         }},
        {"fill", [&](Board& b) { b.panelImage->fillAmount = 0.4f; }},
        {"moved",
         [&](Board& b) {
             // The children's own fields are untouched here, yet they move with the panel, so
             // their kept triangles are out of date as well.
             rect(b.panel)->anchoredPosition = {30, -20};
         }},
        {"resized",
         [&](Board& b) {
             rect(b.panel)->sizeDelta = {700, 500};
         }},
        {"scaled",
         [&](Board& b) {
             b.panel->SetLocalScale({1.2f, 0.8f, 1.0f});
         }},
        {"turned", [&](Board& b) { b.panel->SetLocalRotation(glm::angleAxis(0.3f, glm::vec3(0, 0, 1))); }},
        {"children clipped", [&](Board& b) { rect(b.panel)->clipChildren = true; }},
        {"button greyed out", [&](Board& b) { b.button->interactable = false; }},
        {"screen resized",
         [&](Board& b) {
             // No component is touched; what changes is the screen that the whole canvas is laid
             // out on.
             b.scene.engine.screen().width = 720;
             b.scene.engine.screen().height = 1280;
         }},
        {"graphic disabled", [&](Board& b) { b.panelImage->SetEnabled(false); }},
        {"object hidden", [&](Board& b) { b.badge->SetActive(false); }},
        {"subtree hidden", [&](Board& b) { b.panel->SetActive(false); }},
    };
    for (const Case& c : cases) {
        // A new board for every case, so that one change cannot hide or cause the effect of the
        // next.
        Board b;
        const std::vector<ScreenBatch> before = b.Frame();
        // Nothing has changed between these two frames. If they differed, the check for a visible
        // change below would pass for the wrong reason.
        ASSERT_TRUE(SameBatches(b.Frame(), before)) << "a steady frame repeats itself";
        c.apply(b);
        const std::vector<ScreenBatch> after = b.Frame();
        // Guards the case itself: a change that leaves the picture as it was would match the
        // rebuild without proving anything.
        EXPECT_FALSE(SameBatches(after, before)) << c.change << ": the change is not to be seen";
        // The frame in after is taken first, because Rebuilt marks the graphics dirty and would
        // wipe out the stale state this looks for.
        EXPECT_TRUE(SameBatches(after, b.Rebuilt())) << c.change << ": drawn from stale triangles";
    }
}

// The layout of a text with inline sprites is kept too; a sprite of another shape lays it out anew.
TEST(RepaintSprites, LayoutFollowsTheSpriteAtlas) {
    if (!Font::Default()) GTEST_SKIP() << "no system font";
    UIScene s;
    Text* price = s.Box("Price", {0.5f, 0.5f}, {0, 0}, {600, 100}, nullptr, false)->AddComponent<Text>();
    price->spriteAtlas.sprites.push_back(Sprite::Whole(Texture::Solid(8, 8, {1, 1, 1, 1})));
    price->SetText("<sprite=0>110");
    // Asks for the same rectangle and text every time, so the sprite list is the one thing that
    // can make a kept layout invalid. Returns 0 if no sprite was laid out, which the assertion
    // below catches.
    auto spriteWidth = [&] {
        for (const LaidOutItem& item : price->Layout({600, 100}).items) {
            if (item.kind == LaidOutItem::Kind::Sprite) return item.size.x;
        }
        return 0.0f;
    };
    const float square = spriteWidth();
    ASSERT_GT(square, 0.0f);
    // Sprites are as high as the line, so the width follows the shape: 16 x 8 is 2:1, twice the
    // width of the square one.
    price->spriteAtlas.sprites[0] = Sprite::Whole(Texture::Solid(16, 8, {1, 1, 1, 1}));
    EXPECT_FLOAT_EQ(spriteWidth(), 2.0f * square) << "twice as wide as tall";
    // The part decides the shape, not the texture: 4 x 8 is 1:2, half as wide as the square
    // although the texture is still 16 x 8.
    price->spriteAtlas.sprites[0].rect = {0, 0, 4, 8};
    EXPECT_FLOAT_EQ(spriteWidth(), 0.5f * square);
}

// A widget that does not say what its drawing depends on is populated every frame.
TEST(RepaintCustom, GraphicsThatCannotTellArePopulatedEveryFrame) {
    // Draws from a value outside the component and does nothing to announce a change of it. The
    // pointer must be set before the first build, as Populate reads through it unchecked.
    struct Gauge final : Graphic {
        float* level = nullptr;
        void Populate(UIPainter& painter) override {
            std::vector<UIVertex> v;
            AppendQuad(v, {0, 0}, {painter.Size().x * *level, painter.Size().y}, {0, 0, 1, 1}, color);
            painter.Triangles(nullptr, v);
        }
    };
    UIScene s;
    float level = 0.5f;
    SceneObject* o = s.Box("Gauge", {0, 0}, {100, 100}, {200, 100}, nullptr, false);
    o->AddComponent<Gauge>()->level = &level;
    // The right edge of what is drawn, in screen pixels. The box covers 0 to 100, so a level of
    // 0.5 ends at 50.
    auto right = [&] {
        float x = 0;
        for (const ScreenBatch& b : UISystem::BuildBatches(s.engine)) {
            for (const ScreenVertex& v : b.vertices) x = std::max(x, v.position.x);
        }
        return x;
    };
    EXPECT_FLOAT_EQ(right(), 50.0f);
    // The gauge's own members stay the same, pointer included, and SetDirty is not called. Reusing
    // the last triangles would leave the edge at 50.
    level = 1.0f;
    EXPECT_FLOAT_EQ(right(), 100.0f);
}

}  // namespace
}  // namespace ww
