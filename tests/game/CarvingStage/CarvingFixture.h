/*
 * Builds the scene objects that carving tests push, cut and peel, and sets up the systems they run
 * on. Each run start creates the physics, the audio recording and the managers; a test then calls
 * MakeStage and MakeTool, drives clamps directly or steps frames, and checks the returned pointers
 * and the recorded sounds. Objects belong to the engine, so those pointers hold only until the
 * object is destroyed or the run ends. The two layer constants tie the builders together: a tool's
 * ray looks only at the clamp layer.
 */
#pragma once
// A bare carving stage for headless tests: physics and tweens on an engine whose physics step
// is exactly one frame (1/60 s), the tool registry, a recorded audio manager, and builders for
// tools, clamps, carve pieces and skins with the editor values the tests care about.

#include "game/MergeTestSupport.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/Haptics.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/tween/TweenSystem.h"
#include "game/CarvingStage/CarvePiece.h"
#include "game/CarvingStage/CarvePieceController.h"
#include "game/CarvingStage/ClampElement.h"
#include "game/CarvingStage/ClampElementController.h"
#include "game/CarvingStage/CoinEffect.h"
#include "game/CarvingStage/MergableDrop.h"
#include "game/CarvingStage/PeelController.h"
#include "game/CarvingStage/PeelElement.h"
#include "game/MergeBoard/GoldManager.h"
#include "game/MergeBoard/LevelManager.h"
#include "game/MergeBoard/MergableController.h"
#include "game/MergeBoard/MergableManager.h"
#include "game/Periphery/AudioManager.h"

#include <memory>
#include <string>
#include <vector>

namespace ww::test {

// Tools built here cast their ray against this layer alone, so carve pieces on the other layer
// never stop it.
inline constexpr int kClampTestLayer = 10;
inline constexpr int kPieceTestLayer = 9;

// Settings for MakeTool, with defaults that let a test name only what it cares about, for example
// MakeTool({.position = {0.0f, -4.0f, 0.0f}}).
struct ToolSpec {
    glm::vec3 position{0.0f};
    float fallSpeed = 1.0f;
    float health = 3.5f;
    float goldAmount = 10.0f;
    float rayRange = 2.0f;
    bool released = true;  // hand it the release at once (falls under gravity)
};

class CarvingTest : public MergeTest {
protected:
    // Sets up a fresh run. The physics system is built on the current engine, so it is replaced
    // here instead of being kept from one run to the next.
    void OnRunStarted() override {
        physics_ = std::make_unique<PhysicsSystem>(engine());
        engine().AddSystem(&audio_);
        engine().time().fixedDeltaTime = kFrame;  // one physics step per frame
        // The haptics record is static, so entries from an earlier run would otherwise be counted
        // in this one.
        Haptics::ClearRecord();
        SceneObject* managers = engine().CreateObject("Managers");
        mergables_ = engine().CreateObject("MergableManager", managers)->AddComponent<MergableManager>();
        SceneObject* audio = engine().CreateObject("AudioManager", managers);
        auto* manager = audio->AddComponent<AudioManager>();
        manager->SFXSource = engine().CreateObject("SFX", audio)->AddComponent<AudioSource>();
        for (int i = 0; i < AudioManager::kAudioEnumCount; ++i) {
            const auto e = static_cast<AudioManager::AudioEnums>(i);
            // Each sound gets a short dummy clip named after its enum value. That name is what
            // Sounds() later looks for, so the two must use the same ToString.
            manager->_clips[e] = AudioClip::FromSamples(ToString(e), std::vector<float>(441, 0.1f));
        }
    }
    // Physics and tween state are tied to this engine and are let go while it still exists.
    void OnRunEnding() override {
        physics_.reset();
        TweenSystem::Release(engine());
    }

    [[nodiscard]] MergableManager& Registry() { return *mergables_; }
    // Counts one-shot plays recorded so far in audio_, matched by clip name. The count is
    // cumulative, so a test that wants one step's sounds must compare before and after.
    [[nodiscard]] int Sounds(AudioManager::AudioEnums sound) {
        return audio_.Count(AudioEventKind::OneShot, ToString(sound));
    }
    void Step(int frames = 1) { Frames(frames); }

    // A tool with a ray start 0.5 above its origin and a mesh holder, registered; the drop gate
    // is opened when asked to release it.
    MergableDrop* MakeTool(const ToolSpec& spec = {}) {
        // The build function captures the spec by value, so the template does not depend on the
        // caller's argument staying alive.
        Template tpl{.name = "Tool", .build = [spec](SceneObject& tool) {
                         auto* controller = tool.AddComponent<MergableController>();
                         controller->textObject = tool.engine().CreateObject("Label", &tool);
                         auto* body = tool.AddComponent<Rigidbody>();
                         // Kinematic and without gravity, so the tool stays where it was placed
                         // until it is released.
                         body->isKinematic = true;
                         body->useGravity = false;
                         auto* drop = tool.AddComponent<MergableDrop>();
                         SceneObject* ray = tool.engine().CreateObject("RayStart", &tool);
                         ray->SetLocalPosition(glm::vec3(0.0f, 0.5f, 0.0f));
                         drop->_rayStartPos = ray;
                         drop->_meshHolder = tool.engine().CreateObject("Mesh", &tool);
                         drop->_boardShadow = tool.engine().CreateObject("Shadow", drop->_meshHolder.Get());
                         drop->fallSpeed = spec.fallSpeed;
                         drop->_health = spec.health;
                         drop->_goldAmount = spec.goldAmount;
                         drop->_rayRange = spec.rayRange;
                         // The mask is a set of bits, not a layer number: layer 10 becomes 1 << 10
                         // = 1024.
                         drop->_layerMask = 1u << kClampTestLayer;
                     }};
        SceneObject* tool = engine().Instantiate(tpl, spec.position);
        auto* drop = tool->GetComponent<MergableDrop>();
        // Registered before the release, so a tool is already known to the manager when it starts
        // to fall.
        Registry().Register(tool->GetComponent<MergableController>());
        if (spec.released) {
            // The gate belongs to the run, not to this tool: once opened here it is not closed
            // again by this helper. A test that needs it shut should build its tools with released
            // = false.
            MergableDrop::Run().canDrop = true;
            drop->MergableDropState();
        }
        return drop;
    }

    // A solid thing on the clamp layer that a tool's ray can meet, without a clamp on it.
    SceneObject* MakeCatcher(const glm::vec3& at) {
        SceneObject* o = engine().CreateObject("Catcher");
        o->SetLayer(kClampTestLayer);
        o->SetPosition(at);
        // Wide and flat, 2 x 0.2 x 2, so a ray from below meets it even when the tool is up to one
        // unit off its centre.
        o->AddComponent<BoxCollider>()->SetSize(glm::vec3(2.0f, 0.2f, 2.0f));
        return o;
    }

    // A level of `count` sections along x (section i at x = (count - 1) / 2 - i): clamps under
    // a controller at height -3, carve pieces, skins. Pieces listed in `corners` are end pieces
    // and clamps listed in `cornerClamps` are corner clamps.
    struct Stage {
        SceneObject* root = nullptr;
        ClampElementController* clamps = nullptr;
        CarvePieceController* pieces = nullptr;
        PeelController* peels = nullptr;
        std::vector<ClampElement*> clampList;
        std::vector<CarvePiece*> pieceList;
        std::vector<PeelElement*> flat, curve;
    };
    // Builds the whole hierarchy inside one template, and fills the controllers' lists and the
    // returned Stage in the same loop so their order agrees. With count = 0 the controllers exist
    // but their lists stay empty.
    Stage MakeStage(int count, std::vector<int> corners = {}, std::vector<int> cornerClamps = {},
                    float maxClampY = 1.0f, float minScale = 0.955f) {
        Stage stage;
        // Captures by reference, because the build fills the local stage. This holds only while
        // the template is used inside this function; keeping it longer would leave dangling
        // references.
        Template tpl{.name = "Stage", .build = [&](SceneObject& root) {
                         Engine& e = root.engine();
                         SceneObject* clampParent = e.CreateObject("Clamps", &root);
                         // Clamps have local height 0 here, which is world height -3; a clamp
                         // pushed to world -1.5 is at local 1.5, past the default maxClampY of 1.
                         clampParent->SetLocalPosition(glm::vec3(0.0f, -3.0f, 0.0f));
                         stage.clamps = clampParent->AddComponent<ClampElementController>();
                         stage.clamps->fakeMeshRenderer = e.CreateObject("Fake", &root)->AddComponent<MeshRenderer>();
                         stage.clamps->fakeTexture = Texture::FromPixels(1, 1, {1, 2, 3, 255});
                         SceneObject* pieceParent = e.CreateObject("Pieces", &root);
                         stage.pieces = pieceParent->AddComponent<CarvePieceController>();
                         stage.peels = e.CreateObject("Peels", &root)->AddComponent<PeelController>();
                         for (int i = 0; i < count; ++i) {
                             // Centres the row on x = 0 with one unit between sections, going from
                             // right to left: five sections give 2, 1, 0, -1, -2, and two give
                             // 0.5, -0.5.
                             const float x = 0.5f * static_cast<float>(count - 1) - static_cast<float>(i);
                             SceneObject* c = e.CreateObject("Clamp" + std::to_string(i), clampParent);
                             c->SetLocalPosition(glm::vec3(x, 0.0f, 0.0f));
                             c->SetLayer(kClampTestLayer);
                             auto* box = c->AddComponent<BoxCollider>();
                             // A trigger reports overlaps without pushing back, so a clamp can
                             // move into a piece.
                             box->SetIsTrigger(true);
                             box->SetSize(glm::vec3(0.8f, 0.2f, 1.0f));
                             auto* clamp = c->AddComponent<ClampElement>();
                             clamp->maxClampY = maxClampY;
                             // The flag is only ever raised, so one match in the list is enough
                             // and later entries cannot clear it. Indices outside the row match no
                             // section and are ignored.
                             for (int k : cornerClamps) clamp->isCorner = clamp->isCorner || k == i;
                             stage.clamps->clampElements.emplace_back(clamp);
                             stage.clampList.push_back(clamp);

                             SceneObject* p = e.CreateObject("Piece" + std::to_string(i), pieceParent);
                             p->SetLocalPosition(glm::vec3(x, 0.0f, 0.0f));
                             p->SetLayer(kPieceTestLayer);
                             p->AddComponent<BoxCollider>()->SetSize(glm::vec3(0.8f, 1.0f, 1.0f));
                             auto* piece = p->AddComponent<CarvePiece>();
                             // Sets how many entries a piece survives: at 0.01 per entry, four
                             // entries leave 0.96, still above 0.955, and the fifth takes it below
                             // and cuts it.
                             piece->minScale = minScale;
                             for (int k : corners) piece->isCorner = piece->isCorner || k == i;
                             stage.pieces->pieces.emplace_back(piece);
                             stage.pieceList.push_back(piece);

                             // Two skins per section, flat first and then curved. Both get the
                             // same name, so use the lists rather than a search by name to tell
                             // them apart.
                             for (int curved = 0; curved < 2; ++curved) {
                                 SceneObject* s = e.CreateObject("Skin" + std::to_string(i), &root);
                                 s->AddComponent<MeshRenderer>();
                                 auto* skin = s->AddComponent<PeelElement>();
                                 if (curved) {
                                     // Only the curved skin gets a body, since it falls after
                                     // peeling while the flat one fades. It starts kinematic so
                                     // that it stays in place until then.
                                     auto* body = s->AddComponent<Rigidbody>();
                                     body->isKinematic = true;
                                     body->useGravity = false;
                                     stage.peels->peelCurveElements.emplace_back(skin);
                                     stage.curve.push_back(skin);
                                 } else {
                                     stage.peels->peelElements.emplace_back(skin);
                                     stage.flat.push_back(skin);
                                 }
                             }
                         }
                     }};
        stage.root = engine().Instantiate(tpl, glm::vec3(0.0f));
        return stage;
    }

    // One trigger entry of a piece into a clamp, as the physics reports it.
    void Enter(ClampElement& clamp, CarvePiece& piece) {
        // Calls the handler directly, so a test controls the exact number of entries without
        // moving anything or stepping the physics. The piece must have a collider, as those from
        // MakeStage do.
        clamp.OnTriggerEnter(*piece.sceneObject().GetComponent<Collider>());
    }

private:
    AudioSystem audio_{AudioConfig{.headless = true}};
    std::unique_ptr<PhysicsSystem> physics_;
    // Owned by the engine and set again at each run start; it is not valid before OnRunStarted.
    MergableManager* mergables_ = nullptr;
};

}  // namespace ww::test
