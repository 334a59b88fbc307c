#include "content/MergeScene.h"

#include "content/Scenes.h"
#include "content/assets/Palette.h"
#include "content/merge/LevelStars.h"
#include "content/merge/MergeArt.h"
#include "content/merge/MergeHud.h"
#include "content/merge/MergeLayout.h"
#include "content/merge/MergeTemplates.h"
#include "content/merge/SceneBits.h"
#include "content/merge/StageTemplates.h"
#include "content/merge/TutorialHands.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/CarvingStage/CameraController.h"
#include "game/CarvingStage/StageController.h"
#include "game/Foundation/GameStores.h"
#include "game/MergeBoard/DraggableManager.h"
#include "game/MergeBoard/GoldManager.h"
#include "game/MergeBoard/GridManager.h"
#include "game/MergeBoard/GridSpawner.h"
#include "game/MergeBoard/LevelManager.h"
#include "game/MergeBoard/MergableManager.h"
#include "game/MergeBoard/MergableMovement.h"
#include "game/MergeBoard/MergableSpawner.h"
#include "game/MergeBoard/MergeController.h"
#include "game/MergeBoard/NewToolUnlockedPanelParent.h"
#include "game/MergeBoard/TutorialManager.h"
#include "game/MergeBoard/UIManager.h"
#include "game/MergeGame/GameManager.h"
#include "game/Periphery/AudioManager.h"

#include <glm/gtc/quaternion.hpp>

namespace ww {
namespace {

namespace L = merge_layout;

void AddCameras(SceneObject& root, Handle<Camera>& main, Handle<Camera>& target) {
    SceneObject* cam = Child(root, "Main Camera", L::kCameraPosition);
    cam->SetLocalRotation(L::kFaceCamera);
    auto* camera = cam->AddComponent<Camera>();
    camera->fieldOfView = L::kCameraFieldOfView;
    camera->nearClip = 0.5f;
    camera->farClip = 80.0f;
    camera->clearColor = palette::kSky;
    camera->cullingMask = ~(1u << L::kTargetMeshLayer | 1u << MergableMovement::kDraggedLayer);
    main = camera;

    // The tool being dragged, drawn over the HUD; it moves with the main camera.
    auto* dragCamera = Child(*cam, "Drag Camera")->AddComponent<Camera>();
    dragCamera->isMain = false;
    dragCamera->overUI = true;
    dragCamera->depth = 2;
    dragCamera->fieldOfView = camera->fieldOfView;
    dragCamera->nearClip = camera->nearClip;
    dragCamera->farClip = camera->farClip;
    dragCamera->cullingMask = 1u << MergableMovement::kDraggedLayer;

    // Shows the stage's target piece (on its own layer) in the upper part of the screen; the
    // camera moves slide that picture with its lens shift.
    SceneObject* targetCam = Child(root, "Target Mesh Camera", L::kCameraPosition);
    targetCam->SetLocalRotation(L::kFaceCamera);
    auto* targetCamera = targetCam->AddComponent<Camera>();
    targetCamera->isMain = false;
    targetCamera->depth = 1;
    targetCamera->fieldOfView = L::kCameraFieldOfView;
    targetCamera->lensShift = glm::vec2(0.0f, 0.96f);
    targetCamera->cullingMask = 1u << L::kTargetMeshLayer;
    target = targetCamera;
}

void AddWorkshop(SceneObject& root, const MergeArt& art) {
    // A warm key light from the upper left, in front of the board as the camera sees it.
    SceneObject* sun = Child(root, "Sun");
    // The direction in which the light travels, not where it stands. quatLookAt needs a unit
    // vector that is not parallel to the up vector; this one is about 1.005 long before it is
    // normalized.
    const glm::vec3 travel = glm::normalize(glm::vec3(-0.38f, -0.55f, 0.75f));
    sun->SetLocalRotation(glm::quatLookAt(travel, glm::vec3(0.0f, 1.0f, 0.0f)));
    auto* light = sun->AddComponent<Light>();
    light->color = glm::vec3(1.0f, 0.94f, 0.84f);
    light->intensity = 1.05f;
    light->ambient = glm::vec3(0.52f, 0.48f, 0.46f);

    // Takes the cameras' rotation, so the table's face stays square to the view; if kFaceCamera
    // changes, both turn together.
    SceneObject* table = Child(root, "Table", {0.0f, -2.0f, L::kTableDepth});
    table->SetLocalRotation(L::kFaceCamera);
    auto* renderer = table->AddComponent<MeshRenderer>();
    renderer->mesh = art.table;
    renderer->material = art.prop;
}

void AddAudio(SceneObject& root, const MergeArt& art) {
    SceneObject* audio = Child(root, "AudioManager");
    auto* manager = audio->AddComponent<AudioManager>();
    manager->_clips = art.sounds;
    manager->SFXSource = Child(*audio, "SFX")->AddComponent<AudioSource>();
    auto* carve = Child(*audio, "Carve")->AddComponent<AudioSource>();
    carve->loop = true;
    carve->volume = 0.55f;
    if (auto it = art.sounds.find(AudioManager::AudioEnums::Carve); it != art.sounds.end()) carve->clip = it->second;
    manager->CarveSource = carve;

    auto* music = Child(*audio, "Music")->AddComponent<AudioSource>();
    music->loop = true;
    music->volume = 0.22f;
    if (auto it = art.sounds.find(AudioManager::AudioEnums::Background); it != art.sounds.end())
        music->clip = it->second;
    audio->AddComponent<BackgroundMusic>()->source = music;
}

void Populate(SceneObject& root, const std::shared_ptr<const MergeArt>& art) {
    Handle<Camera> mainCamera, targetCamera;
    AddCameras(root, mainCamera, targetCamera);
    AddWorkshop(root, *art);

    // The HUD comes first: the managers look for it on creation.
    SceneObject* hud = Child(root, "HUD");
    const MergeHudParts hudParts = BuildMergeHud(*hud, art);

    // The panel updates before the drag router, so the first press of a run both enables
    // dragging and can already pick a tool up.
    auto* panel = Child(root, "NewToolUnlockedPanelParent")->AddComponent<NewToolUnlockedPanelParent>();
    panel->_image = hudParts.newToolImage;
    panel->_tierText = hudParts.newToolCaption;
    panel->_newToolPanel = hudParts.newToolPanel;
    panel->_chiselSpriteData = art->toolPictures;
    Child(root, "DraggableManager")->AddComponent<DraggableManager>();

    AddAudio(root, *art);
    Child(root, "DropTally")->AddComponent<DropTally>();

    Child(root, "GameManager")->AddComponent<GameManager>();
    Child(root, "GridManager")->AddComponent<GridManager>();
    SceneObject* anchor = Child(root, "FirstGridSpawnPos", L::kBoardCenter);
    auto* gridSpawner = Child(root, "GridSpawner")->AddComponent<GridSpawner>();
    gridSpawner->_firstGridSpawnPos = anchor;
    gridSpawner->_gridData = MakeGridTable(art);
    Child(root, "LevelManager")->AddComponent<LevelManager>()->_levelData = MakeLevelTable(art);
    Child(root, "MergableManager")->AddComponent<MergableManager>();
    Child(root, "MergableSpawner")->AddComponent<MergableSpawner>()->_mergableData = MakeToolTable(art);
    auto* merge = Child(root, "MergeController")->AddComponent<MergeController>();
    merge->easeType = Ease::OutSine;
    merge->_desiredStretchTime = 0.28f;
    merge->_desiredClosureTime = 0.16f;
    merge->_firstVFX = MakeMergeBurstTemplate(art);
    merge->_secondVFX = MakeMergeRingTemplate(art);
    Child(root, "GoldManager")->AddComponent<GoldManager>();

    SceneObject* tutorialObject = Child(root, "TutorialManager");
    auto* tutorial = tutorialObject->AddComponent<TutorialManager>();
    tutorial->_hand = BuildGestureHand(*tutorialObject, *art);
    tutorial->handDealButton = hudParts.handDealButton;
    tutorial->handDropButton = hudParts.handDropButton;
    tutorial->columnHint = hudParts.columnHint;

    Child(root, "StageController")->AddComponent<StageController>();
    auto* cameras = Child(root, "CameraController")->AddComponent<CameraController>();
    cameras->_mainCamera = mainCamera;
    cameras->_targetMeshCamera = targetCamera;
}

}  // namespace

void BuildMergeScene(Engine& engine, const AppContext& context) {
    GameStores::Open(context.dataDirectory);
    ConfigureStagePhysics(engine);
    std::shared_ptr<MergeArt> art = StartMergeArt();
    if (context.showLoadingScreen && !engine.InFrame()) {
        // What the player sees first comes first: the loading screen is on screen while the rest
        // of the art and the scene are made (the scene's own loading canvas then covers the board).
        // Not within a frame (a switch of modes): the stand-in would outlive it by a frame.
        SceneObject* loading = BuildLoadingScreen(engine, *art);
        context.showLoadingScreen();
        engine.Destroy(loading);
    }
    CompleteMergeArt(*art);
    const Template scene{
        .name = "MergeScene",
        .build = [art = std::shared_ptr<const MergeArt>(art)](SceneObject& root) { Populate(root, art); }};
    engine.Instantiate(scene, glm::vec3(0.0f));
}

}  // namespace ww
