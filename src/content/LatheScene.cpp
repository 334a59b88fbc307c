#include "content/LatheScene.h"

#include "content/lathe/LatheArt.h"
#include "content/lathe/LatheAudio.h"
#include "content/lathe/LatheData.h"
#include "content/lathe/LatheHud.h"
#include "content/lathe/LatheSounds.h"
#include "content/merge/SceneBits.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/ScriptConsole.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "game/Lathe/Geometry/TurningController.h"
#include "game/Lathe/Geometry/TurningMeshBuilder.h"
#include "game/Lathe/Geometry/TurningMeshProjectionBuilder.h"
#include "game/Lathe/Play/AnimationControllerProxy.h"
#include "game/Lathe/Play/EvaluatingPanel.h"
#include "game/Lathe/Play/EvaluatingState.h"
#include "game/Lathe/Play/LevelStartValueCache.h"
#include "game/Lathe/Play/Painter.h"
#include "game/Lathe/Play/PaintingController.h"
#include "game/Lathe/Play/PlaySystem.h"
#include "game/Lathe/Play/TurningLevelManager.h"
#include "game/Lathe/Play/TurningState.h"
#include "game/MergeGame/GameManager.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/trigonometric.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace ww {

namespace {

namespace D = lathe_data;
namespace L = lathe_layout;

// Transition ends: the piece is painted where it was turned, held between the centres and
// spinning with them, then steps aside, smaller, to stand next to its pattern above the result
// card (which hides the empty centres).
constexpr glm::vec3 kShowPlace{0.95f, 1.45f, 0.0f};
constexpr float kShowScale = 0.55f;
// The blueprint card above the lathe: the piece's silhouette with the pattern over it.
constexpr glm::vec3 kBlueprintPlace{0.0f, 2.3f, 0.0f};
constexpr float kBlueprintScale = 0.5f;

std::shared_ptr<AnimatorController> MakeTransitions() {
    auto controller = std::make_shared<AnimatorController>();
    controller->AddState({.name = "Idle", .length = 0.0f});
    const glm::vec3 start = D::kTargetSpawn;
    // The chisel is put away and the colours come; the piece stays on its centres.
    controller->AddState({.name = "TurningToPainting",
                          .length = 0.9f,
                          .transforms = {{.path = "",
                                          .property = TransformProperty::LocalPosition,
                                          .curve = Vec3Curve({{0.0f, start}, {0.9f, start}}, Interpolation::Smooth)}}});
    controller->AddState(
        {.name = "PaintingToEvaluating",
         .length = 1.0f,
         .transforms = {
             {.path = "",
              .property = TransformProperty::LocalPosition,
              .curve = Vec3Curve({{0.0f, start}, {1.0f, kShowPlace}}, Interpolation::Smooth)},
             {.path = "",
              .property = TransformProperty::LocalScale,
              .curve = Vec3Curve({{0.0f, glm::vec3(1.0f)}, {1.0f, glm::vec3(kShowScale)}}, Interpolation::Smooth)}}});
    return controller;
}

// The silhouettes are flat meshes whose winding depends on which way they are turned, so their
// materials draw both sides. The guide over the piece (the pattern where the piece should end up)
// also shows through the wood still in front of it.
constexpr const char* kSilhouetteShader = "LatheSilhouette";
constexpr const char* kGuideShader = "LatheGuide";

void RegisterSilhouetteShaders() {
    // Runs once per process and remembers the outcome, a failure included: if "Transparent" is not
    // registered at the first call, later calls do not try again.
    static const bool registered = [] {
        const auto transparent = ShaderLibrary::Find("Transparent");
        if (!transparent) return false;
        ShaderDef silhouette = *transparent;
        silhouette.name = kSilhouetteShader;
        for (ShaderPass& pass : silhouette.passes) pass.cull = CullMode::None;
        // Copied after the culling change, so the guide is two-sided as well, and before the
        // silhouette is moved from below.
        ShaderDef guide = silhouette;
        guide.name = kGuideShader;
        for (ShaderPass& pass : guide.passes) pass.depthTest = false;
        return ShaderLibrary::Register(std::move(silhouette)) && ShaderLibrary::Register(std::move(guide));
    }();
    (void)registered;
}

// Works on a copy, so the art's own material keeps its shader. The shaders are registered first
// because SetShader is given only a name.
std::shared_ptr<Material> Restyled(const Material& source, const char* shader) {
    RegisterSilhouetteShaders();
    auto material = std::make_shared<Material>(source);
    material->SetShader(shader);
    return material;
}

// The lathe reads across the screen, so the camera keeps the width it shows on a 9:16 screen: a
// taller, narrower phone opens the view up and down instead of cutting the centres off.
class WidthFitCamera : public Component {
public:
    float widestAspect = 9.0f / 16.0f;

    void OnCreate() override { Fit(); }
    void OnUpdate() override { Fit(); }
    std::string TypeName() const override { return "WidthFitCamera"; }

private:
    void Fit() {
        Camera* camera = sceneObject().GetComponent<Camera>();
        if (camera == nullptr) return;
        const float aspect = camera->Aspect();
        if (!(aspect > 0.0f)) return;
        const float halfTan =
            std::tan(glm::radians(L::kCameraFieldOfView) * 0.5f) * std::max(widestAspect / aspect, 1.0f);
        camera->fieldOfView = glm::degrees(2.0f * std::atan(halfTan));
    }
};

SceneObject* Display(Engine& engine, const char* name, const std::shared_ptr<Material>& material) {
    SceneObject* o = engine.CreateObject(name);
    o->AddComponent<MeshRenderer>()->material = material;
    return o;
}

// The lathe's sound: a speaker for the one-shots, one for each loop that follows the hands (the
// cut, the brush) and the tune, which starts a moment after the scene as the board's does.
LatheAudio* AddLatheAudio(Engine& engine, LatheSoundSet sounds) {
    SceneObject* root = engine.CreateObject("LatheAudio");
    auto* audio = root->AddComponent<LatheAudio>();
    audio->effects = Child(*root, "SFX")->AddComponent<AudioSource>();
    const auto loop = [&](const char* name, const std::shared_ptr<AudioClip>& clip, float volume) {
        auto* source = Child(*root, name)->AddComponent<AudioSource>();
        source->clip = clip;
        source->loop = true;
        source->volume = volume;
        return source;
    };
    audio->cutting = loop("Cut", sounds.cut, 0.0f);
    audio->brushing = loop("Brush", sounds.brush, 0.0f);
    root->AddComponent<BackgroundMusic>()->source = loop("Music", sounds.music, 0.2f);
    audio->sounds = std::move(sounds);
    return audio;
}

}  // namespace

void BuildLatheScene(Engine& engine, const AppContext& context) {
    // The sounds cook on the art workers while the meshes and pictures are made here.
    PrepareLatheSounds();
    const std::shared_ptr<const LatheArt> art = BuildLatheArt();

    SceneObject* cameraObject = engine.CreateObject("Main Camera");
    cameraObject->SetPosition({0.0f, L::kCameraHeight, L::kCameraDistance});
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->fieldOfView = L::kCameraFieldOfView;
    camera->nearClip = 0.5f;
    camera->farClip = 120.0f;
    camera->clearColor = D::BackgroundColors().front();
    cameraObject->AddComponent<WidthFitCamera>();

    SceneObject* sun = engine.CreateObject("Sun");
    sun->SetRotation(glm::quatLookAt(glm::normalize(glm::vec3(-0.35f, -0.6f, -0.72f)), glm::vec3(0.0f, 1.0f, 0.0f)));
    auto* light = sun->AddComponent<Light>();
    light->color = glm::vec3(1.0f, 0.94f, 0.84f);
    light->intensity = 1.05f;
    light->ambient = glm::vec3(0.50f, 0.47f, 0.45f);

    BuildLatheBackground(engine, *art, D::BackgroundColors());
    BuildLatheRig(engine, *art,
                  {.axisCentre = D::kTargetSpawn, .blankLength = D::kBlankLength, .blankRadius = D::kBlankRadius});

    SceneObject* targetSpawn = engine.CreateObject("TargetSpawn");
    targetSpawn->SetPosition(D::kTargetSpawn);
    SceneObject* chiselSpawn = engine.CreateObject("ChiselSpawn");
    chiselSpawn->SetPosition(D::kChiselSpawn);

    // The piece starts switched off: the first level start places it and switches it on.
    SceneObject* target = engine.CreateObject("Piece");
    target->SetActive(false);
    target->SetPosition(D::kTargetSpawn);
    target->AddComponent<MeshRenderer>()->material = art->pieceMaterial;
    auto* turning = target->AddComponent<TurningController>();
    turning->width = D::kBlankLength;
    turning->height = D::kBlankRadius;
    target->AddComponent<TurningMeshBuilder>();
    target->AddComponent<PaintingController>();
    target->AddComponent<Animator>(MakeTransitions());
    target->AddComponent<AnimationControllerProxy>();

    // The displays come before the play system, so the silhouette listens from the first level on.
    SceneObject* targetProj = Display(engine, "PieceSilhouette", Restyled(*art->projectionMaterial, kSilhouetteShader));
    targetProj->SetPosition(kBlueprintPlace);
    targetProj->SetLocalScale(glm::vec3(kBlueprintScale));
    targetProj->AddComponent<TurningMeshProjectionBuilder>()->controller = turning;
    SceneObject* patternOnPiece = Display(engine, "PatternOnPiece", Restyled(*art->patternMaterial, kGuideShader));
    SceneObject* patternShown =
        Display(engine, "PatternShown", Restyled(*art->evaluationPatternMaterial, kSilhouetteShader));

    SceneObject* painterObject = engine.CreateObject("Painter");
    auto* painter = painterObject->AddComponent<Painter>();
    painter->brushSize = 70.0f;

    SceneObject* startObject = engine.CreateObject("LevelStartValues");
    auto* cache = startObject->AddComponent<LevelStartValueCache>();
    cache->targetSpawnTransform = targetSpawn;
    cache->chiselSpawnTransform = chiselSpawn;
    cache->painterTexture = art->startBrush;

    auto* levels = engine.CreateObject("LevelManager")->AddComponent<TurningLevelManager>();
    levels->maxLevelIndex = D::kLevelCount;
    levels->persistentDataPath = context.dataDirectory;
    levels->patterns = D::Patterns();

    std::vector<std::shared_ptr<Texture>> icons;
    for (const LathePicture& p : art->chiselIcons) icons.push_back(p.texture);
    std::vector<D::NamedPicture> decals;
    for (const LathePicture& p : art->decals) decals.push_back({p.name, p.texture});
    const LatheHudTables tables{
        .chisels = D::MakeChiselTable(
            icons,
            [art](SceneObject& chisel, std::span<const glm::vec2> outline) { DressChisel(chisel, *art, outline); }),
        .colors = D::MakeColorTable(),
        .decals = D::MakeDecalTable(decals),
    };
    const LatheHudParts hud = BuildLatheHud(*engine.CreateObject("HUD"), art, tables);

    // Paced like the merge board: frames past the display's rate only cost a phone's battery.
    engine.time().vSyncCount = 0;
    engine.time().targetFrameRate = GameManager::TargetFrameRateFor(engine.screen().refreshRate);

    auto* system = engine.CreateObject("PlaySystem")->AddComponent<PlaySystem>();
    system->startValueCache = cache;
    system->patternProjGo_1 = patternOnPiece;
    system->patternProjGo_2 = patternShown;
    system->targetProjGo = targetProj;
    system->targetGo = target;
    system->painterGo = painterObject;
    system->turningSpinDegreesPerSecond = 290.0f;

    LatheAudio* audio = AddLatheAudio(engine, BuildLatheSounds());
    audio->system = system;
    audio->piece = turning;
    audio->panel = hud.panel;
}

// The same keys are written in every state: what does not apply stays null, or an empty array for
// the edge, so a script can read a key without testing for it first.
nlohmann::json DumpLatheState(Engine& engine) {
    nlohmann::json out = {{"scene", "lathe"}, {"state", nullptr}};
    const PlaySystem* system = engine.FindObjectOfType<PlaySystem>();
    const PlayState* state = system ? system->GetState() : nullptr;
    if (state != nullptr) out["state"] = std::string(state->Name());

    const auto* levels = engine.FindObjectOfType<TurningLevelManager>();
    // Without a level manager the values are those of a default record, not null.
    const PlayerData record = levels ? levels->GetPlayerData() : PlayerData{};
    out["levelIndex"] = record.levelIndex;
    out["moneyScore"] = record.moneyScore;

    out["chisel"] = nullptr;
    // The cast gives null in any state other than turning, so the chisel is named only while the
    // piece is being turned.
    if (const auto* turningState = system ? system->GetStateAs<TurningState>() : nullptr) {
        if (const SceneObject* chisel = turningState->Chisel()) out["chisel"] = chisel->Name();
    }

    nlohmann::json edge = nlohmann::json::array();
    const SceneObject* target = system ? system->targetGo.Get() : nullptr;
    if (const auto* controller = target ? target->GetComponent<TurningController>() : nullptr) {
        for (const glm::vec2& p : controller->Edge()) edge.push_back({p.x, p.y});
    }
    out["edge"] = std::move(edge);

    out["accuracy"] = nullptr;
    out["passed"] = nullptr;
    if (const auto* evaluating = system ? system->GetStateAs<EvaluatingState>() : nullptr) {
        // Accuracy appears as soon as the state holds a value, but the verdict waits until the
        // state accepts steps. A script may therefore see an accuracy while passed is still null.
        if (evaluating->Accuracy()) out["accuracy"] = *evaluating->Accuracy();
        if (evaluating->AcceptsSteps()) out["passed"] = evaluating->PlayerPassed();
    }
    return out;
}

void RegisterLatheConsole(ScriptConsole& console) {
    // Handles targets such as {"lathe": [0.5, 0.2]}, which stands for the world point (0.5, 0.2,
    // 0), not an offset from the piece. Another kind of target, or a malformed pair, gives no
    // point.
    console.AddPointResolver([](Engine&, const nlohmann::json& target) -> std::optional<glm::vec2> {
        if (!target.is_object() || !target.contains("lathe")) return std::nullopt;
        const nlohmann::json& p = target["lathe"];
        if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number()) return std::nullopt;
        // Looked up at each call, so the resolver can be registered before the scene has a camera,
        // and uses the view as it is at that moment.
        const Camera* camera = Camera::Main();
        if (camera == nullptr) return std::nullopt;
        const glm::vec3 screen = camera->WorldToScreenPoint({p[0].get<float>(), p[1].get<float>(), 0.0f});
        // The conversion to two components drops the depth and keeps the screen position.
        return glm::vec2(screen);
    });
}

}  // namespace ww
