// The lathe's look as the game builds it: the pictures the tables show, the lathe standing clear
// of the cut, and the HUD over the scene on a phone screen: it shows the bar of each step, blocks
// the brush only where it has something to press, and leaves the piece free to paint.

#include "content/LatheScene.h"
#include "content/Scenes.h"
#include "content/lathe/LatheArt.h"
#include "content/lathe/LatheData.h"
#include "content/lathe/LatheHud.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UI.h"
#include "game/Lathe/Play/ColorPaintButtonGroup.h"
#include "game/Lathe/Play/GUIEventDispatcher.h"
#include "game/Lathe/Play/PlaySystem.h"
#include "game/Lathe/Play/TextShowGraphicPlatform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>

namespace ww {
namespace {

// How much of a picture is covered: the share of texels with alpha above one half.
float Coverage(const Texture& t) {
    int covered = 0;
    for (int y = 0; y < t.Height(); ++y) {
        for (int x = 0; x < t.Width(); ++x) covered += t.GetPixel(x, y).a > 0.5f;
    }
    return static_cast<float>(covered) / static_cast<float>(t.Width() * t.Height());
}

TEST(LatheArtTest, TablesGetDistinctPicturesAndARoundBrush) {
    SetLogToStderr(false);
    const auto art = BuildLatheArt();
    ASSERT_GE(art->decals.size(), 6u);
    std::set<std::string> names;
    for (const LathePicture& d : art->decals) {
        names.insert(d.name);
        ASSERT_NE(d.texture, nullptr) << d.name;
        // A sticker: a clear shape on a transparent ground, neither a speck nor a full square.
        EXPECT_GT(Coverage(*d.texture), 0.15f) << d.name;
        EXPECT_LT(Coverage(*d.texture), 0.85f) << d.name;
        EXPECT_EQ(d.texture->GetPixel(0, 0).a, 0.0f) << d.name;
    }
    EXPECT_EQ(names.size(), art->decals.size());

    ASSERT_EQ(art->chiselIcons.size(), 4u);
    const char* heads[] = {"Round", "Square", "V", "Skew"};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(art->chiselIcons[i].name, heads[i]);
        for (std::size_t j = 0; j < i; ++j) {
            EXPECT_NE(art->chiselIcons[i].texture->Pixels(), art->chiselIcons[j].texture->Pixels())
                << heads[i] << " and " << heads[j] << " look the same";
        }
    }

    const Texture& brush = *art->startBrush;
    EXPECT_EQ(brush.GetPixel(brush.Width() / 2, brush.Height() / 2).a, 1.0f) << "a solid core";
    EXPECT_EQ(brush.GetPixel(1, 1).a, 0.0f) << "round, not square";
    EXPECT_EQ(brush.GetPixel(brush.Width() / 2, brush.Height() / 2),
              brush.GetPixel(brush.Width() / 2 + 3, brush.Height() / 2));
    SetLogToStderr(true);
}

TEST(LatheArtTest, TheLatheHoldsTheBlankAtItsEndsAndStaysClearOfTheCut) {
    SetLogToStderr(false);
    Engine engine(EngineConfig{.fixedFrameTime = 1.0f / 60.0f});
    const auto art = BuildLatheArt();
    const LatheRigPlacement at{.axisCentre = {0.3f, -0.2f, 0.5f}, .blankLength = 3.0f, .blankRadius = 0.7f};
    SceneObject* lathe = BuildLatheRig(engine, *art, at);
    const float R = at.blankRadius, half = 0.5f * at.blankLength;
    for (const char* part : {"Headstock", "Tailstock", "Bed", "ToolRest", "Bench"}) {
        SceneObject* o = lathe->Find(part);
        ASSERT_NE(o, nullptr) << part;
        const Mesh& mesh = *o->GetComponent<MeshRenderer>()->mesh;
        ASSERT_GT(mesh.TriangleCount(), 0) << part;
        float minX = 1e9f, maxX = -1e9f;
        for (const glm::vec3& local : mesh.Positions()) {
            const glm::vec3 p = o->TransformPoint(local) - at.axisCentre;
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            // The chisel works in the plane of the axis, from below and in front: nothing of the
            // lathe may stand there between the blank's ends.
            const bool overCut = p.x > -half + 0.02f && p.x < half - 0.02f && p.y > -2.2f * R && p.y < 1.2f * R;
            EXPECT_FALSE(overCut && p.z > -0.2f * R)
                << part << " stands in the cut at " << p.x << "," << p.y << "," << p.z;
        }
        if (std::string(part) == "Headstock") {
            EXPECT_NEAR(maxX, -half, 0.02f) << "the spur drive meets the blank's left end";
        }
        if (std::string(part) == "Tailstock") {
            EXPECT_NEAR(minX, half, 0.02f) << "the live centre meets the blank's right end";
        }
    }
    SetLogToStderr(true);
}

class LatheHudOnScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetLogToStderr(false);
        dir = std::filesystem::temp_directory_path() / ("ww-lathe-look-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        EngineConfig config;
        config.fixedFrameTime = 1.0f / 60.0f;
        config.screen.width = 540;
        config.screen.height = 960;
        engine = std::make_unique<Engine>(config);
        renderer = Renderer::CreateNull();
        engine->AddSystem(renderer.get());
        context.dataDirectory = dir;
        systems.emplace(CreateGameSystems(*engine, context));
        BuildLatheScene(*engine, context);
        engine->RunFrames(2);
    }
    void TearDown() override {
        systems.reset();  // unregisters its systems while the engine is still there
        engine->RemoveSystem(renderer.get());
        engine.reset();
        renderer.reset();
        std::filesystem::remove_all(dir);
        SetLogToStderr(true);
    }
    void Step() {
        for (int i = 0; i < 600 && !PlaySystem::Instance()->AcceptsSteps(); ++i) engine->RunFrames(1);
        PlaySystem::Instance()->CreateOrChangeToNextState();
        for (int i = 0; i < 600 && !PlaySystem::Instance()->AcceptsSteps(); ++i) engine->RunFrames(1);
    }
    glm::vec2 CentreOf(const char* name) {
        SceneObject* o = engine->Find(name);
        EXPECT_NE(o, nullptr) << name;
        const auto c = o ? UI::ScreenCenterOf(*engine, *o) : std::nullopt;
        EXPECT_TRUE(c.has_value()) << name;
        return c.value_or(glm::vec2(-1.0f));
    }

    std::filesystem::path dir;
    AppContext context;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<Renderer> renderer;
    std::optional<GameSystems> systems;
};

TEST_F(LatheHudOnScreenTest, EachStepShowsItsBarAndTheHudLeavesThePieceFreeToPaint) {
    const glm::vec2 middle(270.0f, 480.0f);
    ASSERT_NE(engine->Find("ChiselTools"), nullptr);
    EXPECT_TRUE(engine->Find("ChiselTools")->ActiveInHierarchy());
    EXPECT_FALSE(UI::IsPointerOverUI(*engine, middle));

    Step();  // colour painting
    SceneObject* colours = engine->Find("ColorTools");
    ASSERT_NE(colours, nullptr);
    auto* group = colours->GetComponentInChildren<ColorPaintButtonGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_GE(group->Records().size(), 8u) << "every colour of the table has a button";
    // The piece, where the player paints, is free; a colour button and the tray around it are not.
    EXPECT_FALSE(UI::IsPointerOverUI(*engine, middle));
    const glm::vec2 tool = CentreOf("Tool1");
    EXPECT_TRUE(UI::IsPointerOverUI(*engine, tool));
    EXPECT_NE(UI::ButtonAt(*engine, tool), nullptr);
    EXPECT_TRUE(UI::IsPointerOverUI(*engine, CentreOf("ColorTools") + glm::vec2(0.0f, 40.0f)));
    // Every control lies on the screen and apart from the others.
    const glm::vec2 next = CentreOf("NextButton"), reset = CentreOf("ResetButton");
    for (const glm::vec2 p : {next, reset, tool}) {
        EXPECT_GT(p.x, 0.0f);
        EXPECT_LT(p.x, 540.0f);
        EXPECT_GT(p.y, 0.0f);
        EXPECT_LT(p.y, 960.0f);
    }
    EXPECT_EQ(UI::ButtonAt(*engine, next), engine->Find("NextButton")->GetComponent<Button>());
    EXPECT_EQ(UI::ButtonAt(*engine, reset), engine->Find("ResetButton")->GetComponent<Button>());

    Step();  // decals
    EXPECT_FALSE(colours->ActiveInHierarchy());
    EXPECT_TRUE(engine->Find("DecalTools")->ActiveInHierarchy());
    EXPECT_FALSE(UI::IsPointerOverUI(*engine, middle));
}

// The piece is painted where it was turned: held between the centres (on the axis that the
// headstock's spur and the tailstock's live centre meet), not floating in front of them.
TEST_F(LatheHudOnScreenTest, ThePieceIsPaintedOnItsCentres) {
    SceneObject* piece = PlaySystem::Instance()->targetGo.Get();
    ASSERT_NE(piece, nullptr);
    Step();  // colour painting, after its transition
    const glm::vec3 at = piece->Position();
    for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(at[axis], lathe_data::kTargetSpawn[axis], 1e-3f) << axis;
    engine->RunFrames(30);
    EXPECT_NEAR(glm::distance(piece->Position(), lathe_data::kTargetSpawn), 0.0f, 1e-3f) << "it spins in place";
    Step();  // decals
    EXPECT_NEAR(glm::distance(piece->Position(), lathe_data::kTargetSpawn), 0.0f, 1e-3f);
}

// The name of the graphics interface is a developer's aid: hidden from the player, shown when
// WW_SHOW_GRAPHICS_API=1 asks for it.
TEST_F(LatheHudOnScreenTest, TheGraphicsInterfaceShowsOnlyWhenAskedFor) {
    const auto label = [&]() -> SceneObject* {
        for (auto* c : engine->FindObjectsOfType<TextShowGraphicPlatform>(true)) return &c->sceneObject();
        return nullptr;
    };
    ASSERT_NE(label(), nullptr);
    EXPECT_FALSE(label()->ActiveInHierarchy());
    ::setenv("WW_SHOW_GRAPHICS_API", "1", 1);
    TearDown();
    SetUp();
    ::unsetenv("WW_SHOW_GRAPHICS_API");
    ASSERT_NE(label(), nullptr);
    EXPECT_TRUE(label()->ActiveInHierarchy());
}

// Stars stand for the score: none for a fail, one for a pass, two from 65 %, three from 90 %.
// The panel lights as many as were earned, leaves the rest grey, and its title says the same.
TEST_F(LatheHudOnScreenTest, TheResultLightsAStarForEachScoreReached) {
    struct Case {
        float accuracy;
        int stars;
    };
    const Case cases[] = {{0.2f, 0},  {0.2001f, 1}, {0.29f, 1},           {0.6499f, 1}, {kTwoStarScore, 2},
                          {0.68f, 2}, {0.8999f, 2}, {kThreeStarScore, 3}, {1.0f, 3}};
    for (const Case& c : cases) EXPECT_EQ(LatheStars(c.accuracy), c.stars) << c.accuracy;

    for (const Case& c : {Case{0.43f, 1}, Case{0.7f, 2}, Case{0.95f, 3}}) {
        SCOPED_TRACE(c.accuracy);
        GUIEventDispatcher::Instance().NotifyEvent(GUIEventID::StartEvaluating, c.accuracy);
        GUIEventDispatcher::Instance().NotifyEvent(GUIEventID::CanRestartOrGoNext);
        int lit = 0;
        for (int i = 0; i < 3; ++i) {
            SceneObject* star = engine->Find("Star" + std::to_string(i));
            ASSERT_NE(star, nullptr);
            const glm::vec4 colour = star->GetComponent<Image>()->color;
            const bool shines = colour == glm::vec4(1.0f);
            EXPECT_EQ(shines, i < c.stars) << "star " << i;
            lit += shines ? 1 : 0;
        }
        EXPECT_EQ(lit, c.stars);
        SceneObject* result = engine->Find("ResultText");
        SceneObject* title = result ? result->Find("Title") : nullptr;
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->GetComponent<Text>()->GetText(),
                  c.stars == 3 ? "SUPERB!" : (c.stars == 2 ? "WELL DONE!" : "PASSED!"));
    }
}

}  // namespace
}  // namespace ww
