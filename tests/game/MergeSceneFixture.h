#pragma once
// A small but complete merge scene for headless tests: a camera, physics, tweens, UI and a
// headless audio record; a 15-cell board (3 x 5, ids (x, y)) for every level, tool templates
// for tiers 0 to 10, every manager of the board with its editor values, and a HUD with all
// canvases. Tests drive it with scripted pointer input in pixels through the camera and a
// fixed frame time.
//
// The camera sits on the -z side of the board looking along +z, so that a dragged tool at
// z = -2 is in front of the board.

#include "game/MergeTestSupport.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Camera.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Outline.h"
#include "engine/render/ParticleEffect.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UI.h"
#include "engine/ui/UISystem.h"
#include "game/CarvingStage/CameraController.h"
#include "game/CarvingStage/ClampElement.h"
#include "game/CarvingStage/LevelController.h"
#include "game/CarvingStage/MergableDrop.h"
#include "game/CarvingStage/StageController.h"
#include "game/MergeGame/GameManager.h"
#include "game/Foundation/SaveKeys.h"
#include "game/MergeBoard/DraggableManager.h"
#include "game/MergeBoard/GoldManager.h"
#include "game/MergeBoard/GridManager.h"
#include "game/MergeBoard/GridParent.h"
#include "game/MergeBoard/GridSpawner.h"
#include "game/MergeBoard/LevelManager.h"
#include "game/MergeBoard/MergableController.h"
#include "game/MergeBoard/MergableManager.h"
#include "game/MergeBoard/MergableMovement.h"
#include "game/MergeBoard/MergableSpawner.h"
#include "game/MergeBoard/MergeController.h"
#include "game/MergeBoard/UIManager.h"
#include "game/Periphery/AudioManager.h"
#include "game/MergeBoard/NewToolUnlockedPanelParent.h"
#include "game/Periphery/SettingButtonHolder.h"
#include "game/MergeBoard/TutorialManager.h"

#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <functional>
#include <map>
#include <memory>

namespace ww::test {

// Editor values the tests care about.
struct MergeSceneConfig {
    float stretchTime = 0.3f;  // MergeController._desiredStretchTime
    float closureTime = 0.2f;  // MergeController._desiredClosureTime
    float moveBackTime = 0.2f;
    float scaleAnimTime = 0.2f;
    int levels = 10;
    // Cell ids of a level's board; by default the same 3 x 5 ids for every level.
    std::function<std::vector<glm::vec2>(int level)> cellIds;
};

inline std::vector<glm::vec2> StandardCellIds() {
    std::vector<glm::vec2> ids;
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 3; ++x) ids.emplace_back(static_cast<float>(x), static_cast<float>(y));
    }
    return ids;
}

inline constexpr float kCellSpacing = 1.5f;

inline glm::vec3 CellLocalPosition(glm::vec2 id) {
    return {(id.x - 1.0f) * kCellSpacing, (id.y - 2.0f) * kCellSpacing, 0.0f};
}

class MergeSceneFixture : public MergeTest {
protected:
    MergeSceneConfig config;

    void OnRunStarted() override {
        physics_ = std::make_unique<PhysicsSystem>(engine());
        engine().AddSystem(&audio_);
        engine().AddSystem(&ui_);
    }
    void OnRunEnding() override {
        physics_.reset();
        TweenSystem::Release(engine());
    }

    // Puts saved progress into the stores before the scene is built, as an earlier run left it.
    void SaveProgress(int tutorialState, std::vector<std::pair<glm::vec2, int>> layout = {}) {
        GameStores::Save().Set(SaveKeys::TutorialState, tutorialState);
        MergableSaves saves;
        for (auto& [id, tier] : layout) saves.Add(id, tier);
        if (!layout.empty()) GameStores::Save().Set(SaveKeys::AllMergablesList, saves);
    }

    // Builds the scene (all of it exists before any creation callback runs, as a scene load).
    void BuildScene() {
        Template scene{.name = "MergeScene", .build = [this](SceneObject& root) { Populate(root); }};
        sceneRoot_ = engine().Instantiate(scene, glm::vec3(0.0f));
    }

    // Builds the scene and runs the start-up sequence until the HUD is open.
    void StartGame() {
        BuildScene();
        RunUntil([this] { return Ui()->IsCanvasOpen(CanvasTypes::ButtonCanvas); }, 10.0);
    }

    // Runs frames until `done` holds (fails the test after `limit` seconds of game time).
    void RunUntil(const std::function<bool()>& done, double limit = 10.0) {
        const double until = engine().time().time + limit;
        while (!done()) {
            if (engine().time().time > until) {
                ADD_FAILURE() << "condition not reached within " << limit << " s";
                return;
            }
            engine().Tick(kFrame);
        }
    }

    // --- the scene's parts -------------------------------------------------------------------
    [[nodiscard]] UIManager* Ui() { return engine().FindObjectOfType<UIManager>(true); }
    // A full-screen picture on a canvas, as the loading screen and the panels have.
    SceneObject* Cover(CanvasTypes canvas) {
        SceneObject* cover = engine().CreateObject("Cover", Ui()->_allCanvases[canvas].Get());
        cover->AddComponent<RectTransform>()->Stretch(0.0f, 0.0f, 0.0f, 0.0f);
        cover->AddComponent<Image>();
        return cover;
    }
    [[nodiscard]] GridManager* Grid() { return engine().FindObjectOfType<GridManager>(true); }
    [[nodiscard]] MergableManager* Mergables() { return engine().FindObjectOfType<MergableManager>(true); }
    [[nodiscard]] LevelManager* Levels() { return engine().FindObjectOfType<LevelManager>(true); }
    [[nodiscard]] MergeController* Merger() { return engine().FindObjectOfType<MergeController>(true); }
    [[nodiscard]] AudioSystem& Audio() { return audio_; }
    [[nodiscard]] Camera* MainCamera() { return mainCamera_.Get(); }

    [[nodiscard]] GridElement* Cell(float x, float y) { return Grid() ? Grid()->Find({x, y}) : nullptr; }
    [[nodiscard]] MergableController* ToolOn(float x, float y) {
        GridElement* cell = Cell(x, y);
        return cell ? cell->mergableController.Get() : nullptr;
    }
    [[nodiscard]] std::vector<MergableController*> Tools() { return Mergables()->LiveMergables(); }
    [[nodiscard]] std::vector<std::pair<glm::vec2, int>> Saved() {
        std::vector<std::pair<glm::vec2, int>> out;
        for (const auto& [id, tier] : Mergables()->allMergableSaves) out.emplace_back(id, tier);
        return out;
    }
    [[nodiscard]] MergableSaves StoredLayout() {
        return GameStores::Save().Get(SaveKeys::AllMergablesList, MergableSaves{});
    }
    // The board at rest and its saved layout agree: every tool on a cell has that cell's entry
    // with its tier, no entry names a cell without a tool, and the file holds the same layout.
    void ExpectLayoutMatchesBoard() {
        std::size_t resting = 0;
        for (const auto& [id, handle] : Grid()->allGrids) {
            const GridElement* cell = handle.Get();
            const MergableController* tool = cell ? cell->mergableController.Get() : nullptr;
            const int* saved = Mergables()->allMergableSaves.Find(id);
            if (tool) {
                ++resting;
                EXPECT_NE(saved, nullptr) << "the tool on (" << id.x << ", " << id.y << ") is not saved";
                if (saved) {
                    EXPECT_EQ(*saved, tool->Tier()) << "at (" << id.x << ", " << id.y << ")";
                }
            } else {
                EXPECT_EQ(saved, nullptr) << "(" << id.x << ", " << id.y << ") is saved but holds no tool";
            }
        }
        EXPECT_EQ(resting, Tools().size()) << "every live tool rests on a cell";
        EXPECT_EQ(StoredLayout(), Mergables()->allMergableSaves) << "the file lags behind the board";
    }

    // Spawns a tool of `tier` on a cell, as a restore or a merge result does.
    MergableController* Place(float x, float y, int tier) {
        EventManager::Bus().SpawnMergable(true, tier, Cell(x, y), false);
        return ToolOn(x, y);
    }
    // Lets every running tween (scale-ins, moves) finish.
    void Settle() { Seconds(1.0); }

    [[nodiscard]] glm::vec2 ScreenOf(const glm::vec3& world) {
        return glm::vec2(MainCamera()->WorldToScreenPoint(world));
    }
    [[nodiscard]] glm::vec2 CellScreen(float x, float y) { return ScreenOf(Cell(x, y)->sceneObject().Position()); }
    // A point well off the board.
    [[nodiscard]] glm::vec2 OffBoard() { return ScreenOf(glm::vec3(0.0f, 6.0f, 0.0f)); }

    // Press at `from`, move over `steps` frames, release at `to` (in the release frame).
    void Drag(glm::vec2 from, glm::vec2 to, int steps = 6) {
        engine().input().PushDown(from);
        engine().Tick(kFrame);
        for (int i = 1; i <= steps; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            engine().input().PushMove(from + (to - from) * t);
            engine().Tick(kFrame);
        }
        engine().input().PushUp(to);
        engine().Tick(kFrame);
    }
    void DragCell(glm::vec2 from, glm::vec2 to) { Drag(CellScreen(from.x, from.y), CellScreen(to.x, to.y)); }
    // A press and release somewhere harmless (the first press of a run enables dragging).
    void Tap(glm::vec2 at = glm::vec2(5.0f, 5.0f)) {
        engine().input().PushDown(at);
        engine().Tick(kFrame);
        engine().input().PushUp(at);
        engine().Tick(kFrame);
    }

    [[nodiscard]] int Sounds(AudioManager::AudioEnums sound) {
        return audio_.Count(AudioEventKind::OneShot, ToString(sound));
    }

private:
    static std::shared_ptr<AnimatorController> Triggers(std::initializer_list<const char*> names) {
        auto controller = std::make_shared<AnimatorController>();
        for (const char* n : names) controller->AddTrigger(n);
        return controller;
    }

    SceneObject* Child(SceneObject& parent, const std::string& name) { return engine().CreateObject(name, &parent); }

    Template CellTemplate(glm::vec2 id) {
        return Template{.name = "Cell", .build = [id](SceneObject& cell) {
                            cell.SetLayer(GridElement::kLayer);
                            auto* element = cell.AddComponent<GridElement>();
                            element->gridID = id;
                            auto* box = cell.AddComponent<BoxCollider>();
                            box->SetSize(glm::vec3(1.3f, 1.3f, 0.2f));
                        }};
    }

    Template GridTemplate(int level) {
        const std::vector<glm::vec2> ids = config.cellIds ? config.cellIds(level) : StandardCellIds();
        return Template{.name = "Grid" + std::to_string(level), .build = [this, ids](SceneObject& holder) {
                            auto* parent = holder.AddComponent<GridParent>();
                            for (glm::vec2 id : ids) {
                                SceneObject* cell = Child(holder, "Cell_" + std::to_string(static_cast<int>(id.x)) +
                                                                      "_" + std::to_string(static_cast<int>(id.y)));
                                cell->SetLocalPosition(CellLocalPosition(id));
                                CellTemplate(id).build(*cell);
                                parent->allGrids.Add(id, cell->GetComponent<GridElement>());
                            }
                        }};
    }

    Template ToolTemplate(int tier) {
        return Template{.name = "Tool" + std::to_string(tier), .build = [this, tier](SceneObject& tool) {
                            SceneObject* mesh = Child(tool, "Mesh");
                            mesh->SetLocalScale(glm::vec3(0.0f));
                            SceneObject* laser = Child(tool, "Laser");
                            laser->SetActive(false);
                            SceneObject* label = Child(tool, "Label");
                            auto* controller = tool.AddComponent<MergableController>();
                            controller->mergableItemLevel = static_cast<MergableItemLevel>(tier);
                            controller->_desiredMoveBackTime = config.moveBackTime;
                            controller->_desiredScaleAnimTime = config.scaleAnimTime;
                            controller->_chiselMesh = mesh;
                            controller->laser = laser;
                            controller->textObject = label;
                            controller->outline = tool.AddComponent<Outline>();
                            auto* box = tool.AddComponent<BoxCollider>();
                            box->SetSize(glm::vec3(1.0f, 1.0f, 1.0f));
                            auto* body = tool.AddComponent<Rigidbody>();
                            body->isKinematic = true;
                            body->useGravity = false;
                            tool.AddComponent<MergableMovement>();
                            tool.AddComponent<MergableDrop>();
                        }};
    }

    Template StageTemplate(int level) {
        return Template{.name = "Stage" + std::to_string(level), .build = [this](SceneObject& stage) {
                            stage.AddComponent<LevelController>();
                            SceneObject* clamp = Child(stage, "Clamp");
                            clamp->SetLocalPosition(glm::vec3(0.0f, -8.0f, 0.0f));
                            auto* box = clamp->AddComponent<BoxCollider>();
                            box->SetIsTrigger(true);
                            clamp->AddComponent<ClampElement>();
                            box->SetEnabled(false);
                        }};
    }

    Template EffectTemplate(const std::string& name) {
        return Template{.name = name, .build = [](SceneObject& fx) {
                            auto* effect = fx.AddComponent<ParticleEffect>();
                            effect->playOnAwake = false;
                        }};
    }

    void Populate(SceneObject& root) {
        // Camera on the -z side, facing +z.
        SceneObject* cam = Child(root, "Main Camera");
        cam->SetLocalPosition(glm::vec3(0.0f, 0.0f, -12.0f));
        cam->SetLocalRotation(glm::angleAxis(glm::pi<float>(), glm::vec3(0.0f, 1.0f, 0.0f)));
        mainCamera_ = cam->AddComponent<Camera>();
        SceneObject* targetCam = Child(root, "Target Mesh Camera");
        auto* target = targetCam->AddComponent<Camera>();
        target->isMain = false;
        target->lensShift = glm::vec2(0.0f, 0.96f);

        // HUD first: the managers find it on creation.
        SceneObject* hud = Child(root, "HUD");
        auto* ui = hud->AddComponent<UIManager>();
        for (CanvasTypes type : kAllCanvasTypes) {
            SceneObject* canvas = Child(*hud, std::string(ToString(type)));
            canvas->AddComponent<Canvas>();
            canvas->SetActive(type == CanvasTypes::LoadingCanvas);
            ui->_allCanvases[type] = canvas;
        }
        SceneObject* buttons = ui->_allCanvases[CanvasTypes::ButtonCanvas].Get();
        SceneObject* deal = Child(*buttons, "DealButton");
        deal->AddComponent<RectTransform>()->Place({0.3f, 0.1f}, {0.0f, 0.0f}, {300.0f, 160.0f});
        deal->AddComponent<Image>();
        ui->dealButton = deal->AddComponent<Button>();
        deal->AddComponent<Animator>(Triggers({"Buy"}));
        SceneObject* grey = Child(*deal, "GreyDealButton");
        grey->SetActive(false);
        ui->_greyDealButton = grey;
        ui->_greenDealButton = Child(*deal, "GreenDealButton");
        ui->_dealText = Child(*deal, "DealText")->AddComponent<Text>();
        ui->_chiselText = Child(*deal, "ChiselText")->AddComponent<Text>();
        ui->_chiselImage = Child(*deal, "ChiselImage")->AddComponent<Image>();
        SceneObject* drop = Child(*buttons, "DropButton");
        drop->AddComponent<RectTransform>()->Place({0.7f, 0.1f}, {0.0f, 0.0f}, {300.0f, 160.0f});
        drop->AddComponent<Image>();
        ui->dropButton = drop->AddComponent<Button>();
        SceneObject* money = ui->_allCanvases[CanvasTypes::MoneyCanvas].Get();
        ui->_goldText = Child(*money, "GoldText")->AddComponent<Text>();
        ui->coinIcon = Child(*money, "CoinIcon");
        auto sprites = std::make_shared<ChiselSpriteData>();
        for (int tier = 0; tier <= 10; ++tier) {
            sprites->sprites[tier] = Sprite::Whole(Texture::FromPixels(1, 1, {static_cast<std::uint8_t>(tier), 0, 0, 255}));
        }
        ui->_chiselSpriteData = sprites;

        SceneObject* settings = Child(*ui->_allCanvases[CanvasTypes::SettingsCanvas].Get(), "SettingsButton");
        settings->AddComponent<Button>();
        settings->AddComponent<Animator>(Triggers({"Open", "Close"}));
        auto* holder = settings->AddComponent<SettingButtonHolder>();
        holder->_soundOn = Child(*settings, "SoundOn");
        holder->_soundOff = Child(*settings, "SoundOff");
        holder->_soundOff->SetActive(false);
        holder->_vibroOn = Child(*settings, "VibroOn");
        holder->_vibroOff = Child(*settings, "VibroOff");
        holder->_vibroOff->SetActive(false);

        // The new-tool panel updates before the drag router, so the first press of a run both
        // enables dragging and can pick a tool up.
        SceneObject* panelObject = Child(root, "NewToolUnlockedPanelParent");
        auto* panel = panelObject->AddComponent<NewToolUnlockedPanelParent>();
        SceneObject* panelView = Child(*panelObject, "NewToolPanel");
        panelView->AddComponent<Canvas>();
        panelView->SetActive(false);
        panel->_newToolPanel = panelView;
        panel->_image = Child(*panelView, "Image")->AddComponent<Image>();
        panel->_tierText = Child(*panelView, "TierText")->AddComponent<Text>();
        panel->_chiselSpriteData = sprites;

        Child(root, "DraggableManager")->AddComponent<DraggableManager>();

        SceneObject* audio = Child(root, "AudioManager");
        auto* audioManager = audio->AddComponent<AudioManager>();
        audioManager->SFXSource = Child(*audio, "SFX")->AddComponent<AudioSource>();
        auto* carve = Child(*audio, "Carve")->AddComponent<AudioSource>();
        carve->loop = true;
        carve->clip = AudioClip::FromSamples("Carve", std::vector<float>(4410, 0.1f));
        audioManager->CarveSource = carve;
        for (int i = 0; i < AudioManager::kAudioEnumCount; ++i) {
            const auto e = static_cast<AudioManager::AudioEnums>(i);
            audioManager->_clips[e] = AudioClip::FromSamples(ToString(e), std::vector<float>(441, 0.1f));
        }

        Child(root, "GameManager")->AddComponent<GameManager>();
        Child(root, "GridManager")->AddComponent<GridManager>();
        SceneObject* anchor = Child(root, "FirstGridSpawnPos");
        anchor->SetLocalPosition(glm::vec3(0.0f));
        auto* gridSpawner = Child(root, "GridSpawner")->AddComponent<GridSpawner>();
        gridSpawner->_firstGridSpawnPos = anchor;
        auto grids = std::make_shared<GridData>();
        auto levels = std::make_shared<LevelData>();
        for (int level = 1; level <= config.levels; ++level) {
            grids->grids[level] = GridTemplate(level);
            levels->levelData[level] = LevelStage{StageTemplate(level), glm::vec3(0.0f, -10.0f, 0.0f)};
        }
        gridSpawner->_gridData = grids;
        Child(root, "LevelManager")->AddComponent<LevelManager>()->_levelData = levels;
        Child(root, "MergableManager")->AddComponent<MergableManager>();
        auto tools = std::make_shared<MergableData>();
        for (int tier = 0; tier <= 10; ++tier) tools->mergableItems[tier] = ToolTemplate(tier);
        Child(root, "MergableSpawner")->AddComponent<MergableSpawner>()->_mergableData = tools;
        auto* merge = Child(root, "MergeController")->AddComponent<MergeController>();
        merge->_desiredStretchTime = config.stretchTime;
        merge->_desiredClosureTime = config.closureTime;
        merge->_firstVFX = EffectTemplate("MergeVFX1");
        merge->_secondVFX = EffectTemplate("MergeVFX2");
        Child(root, "GoldManager")->AddComponent<GoldManager>();

        SceneObject* tutorialObject = Child(root, "TutorialManager");
        auto* tutorial = tutorialObject->AddComponent<TutorialManager>();
        tutorial->_hand = Child(*tutorialObject, "Hand");
        tutorial->handDealButton = Child(*tutorialObject, "HandDealButton");
        tutorial->handDropButton = Child(*tutorialObject, "HandDropButton");

        Child(root, "StageController")->AddComponent<StageController>();
        auto* cameraController = Child(root, "CameraController")->AddComponent<CameraController>();
        cameraController->_mainCamera = mainCamera_;
        cameraController->_targetMeshCamera = target;
    }

    AudioSystem audio_{AudioConfig{.headless = true}};
    UISystem ui_;
    std::unique_ptr<PhysicsSystem> physics_;
    SceneObject* sceneRoot_ = nullptr;
    Handle<Camera> mainCamera_;
};

}  // namespace ww::test
