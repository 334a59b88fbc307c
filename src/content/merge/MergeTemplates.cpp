#include "content/merge/MergeTemplates.h"

#include "content/assets/Palette.h"
#include "content/merge/MergeArt.h"
#include "content/merge/MergeLayout.h"
#include "content/merge/SceneBits.h"
#include "content/merge/StageTemplates.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Outline.h"
#include "engine/render/ParticleEffect.h"
#include "game/CarvingStage/LevelController.h"
#include "game/CarvingStage/MergableDrop.h"
#include "game/MergeBoard/GridElement.h"
#include "game/MergeBoard/GridParent.h"
#include "game/MergeBoard/MergableController.h"
#include "game/MergeBoard/MergableMovement.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <string>

namespace ww {
namespace {

namespace L = merge_layout;

MeshRenderer* Draw(SceneObject& object, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material) {
    auto* renderer = object.AddComponent<MeshRenderer>();
    renderer->mesh = std::move(mesh);
    renderer->material = std::move(material);
    return renderer;
}

// Tools lean across their cell (blade to the upper right, as in their pictures): they fill the
// tile better than standing straight and read as being picked up and put down.
constexpr float kToolLean = -34.0f;  // degrees about the tool's own z

// How long a tier is on its cell (scene units): bigger tools for higher tiers, all inside the
// tile's diagonal.
float DisplayHeight(int tier) {
    const float t = static_cast<float>(std::clamp(tier, 0, 10)) / 10.0f;
    return 1.42f + 0.3f * t;
}

}  // namespace

Template MakeToolTemplate(int tier, std::shared_ptr<const MergeArt> art) {
    return Template{.name = "Tool" + std::to_string(tier), .build = [tier, art](SceneObject& tool) {
                        const auto t = static_cast<std::size_t>(std::clamp(tier, 0, 10));
                        auto* controller = tool.AddComponent<MergableController>();
                        controller->mergableItemLevel = static_cast<MergableItemLevel>(tier);
                        controller->_desiredMoveBackTime = 0.22f;
                        controller->_desiredScaleAnimTime = 0.28f;

                        // The touch target: the whole cell, in front of the tile, so a finger anywhere on the
                        // cell picks the tool up.
                        auto* box = tool.AddComponent<BoxCollider>();
                        box->SetSize(glm::vec3(L::kTileSize.x, L::kTileSize.y, 0.6f));
                        box->SetCenter(glm::vec3(0.0f, 0.0f, -0.1f));
                        auto* body = tool.AddComponent<Rigidbody>();
                        body->isKinematic = true;
                        body->useGravity = false;
                        body->mass = 1.0f + 0.2f * static_cast<float>(tier);
                        body->angularDrag = 0.4f;
                        tool.AddComponent<MergableMovement>();
                        tool.AddComponent<MergableDrop>();

                        // The mesh scales in from nothing; the model inside it is sized to the tile.
                        SceneObject* mesh = Child(tool, "Mesh", {0.0f, 0.0f, -0.06f});
                        mesh->SetLocalScale(glm::vec3(0.0f));
                        controller->_chiselMesh = mesh;
                        const float meshScale = controller->_desiredMeshScale;
                        const float height = DisplayHeight(tier);
                        const float fit = height / (meshScale * std::max(art->toolHeight[t], 0.1f));
                        const glm::quat lean = glm::angleAxis(glm::radians(kToolLean), glm::vec3(0.0f, 0.0f, 1.0f));
                        // The lean as the tool's root sees it (the model is also turned to face the camera).
                        const glm::quat rootLean =
                            glm::angleAxis(glm::radians(-kToolLean), glm::vec3(0.0f, 0.0f, 1.0f));
                        const glm::vec3 bladeTip = rootLean * glm::vec3(0.0f, 0.5f * height, 0.0f);
                        SceneObject* model = Child(*mesh, "Model");
                        model->SetLocalRotation(L::kFaceCamera * lean);
                        model->SetLocalScale(glm::vec3(fit));
                        Draw(*Child(*model, "Handle"), art->toolWood[t], art->wood);
                        Draw(*Child(*model, "Blade"), art->toolMetal[t], art->metal);
                        auto* outline = model->AddComponent<Outline>();
                        outline->color = palette::Hex(0xFF9F1C);
                        controller->outline = outline;

                        // A soft shadow on the tile, down and to the right of the tool as the light falls.
                        SceneObject* shadow = Child(*mesh, "Shadow", glm::vec3(-0.09f, -0.08f, 0.16f) / meshScale);
                        shadow->SetLocalRotation(L::kFaceCamera * lean);
                        shadow->SetLocalScale(glm::vec3(0.55f, 1.0f * height, 1.0f) / meshScale);
                        Draw(*shadow, art->quad, art->shadow);

                        // The tier badge in the cell's lower right corner (screen right is world -x).
                        SceneObject* label = Child(tool, "Label", {-0.5f, -0.58f, -0.34f});
                        label->SetLocalRotation(L::kFaceCamera);
                        label->SetLocalScale(glm::vec3(0.42f));
                        Draw(*label, art->quad, art->badgeMaterials[t]);
                        controller->textObject = label;

                        // The aiming line: a faint beam up from the blade while the tool is held.
                        SceneObject* laser = Child(tool, "Laser", bladeTip + glm::vec3(0.0f, 0.0f, -0.1f));
                        auto* line = laser->AddComponent<LineRenderer>();
                        line->useWorldSpace = false;
                        line->SetPositions({glm::vec3(0.0f), glm::vec3(0.0f, 6.0f, 0.0f)});
                        line->startWidth = 0.09f;
                        line->endWidth = 0.02f;
                        line->startColor = glm::vec4(1.0f, 0.9f, 0.55f, 0.75f);
                        line->endColor = glm::vec4(1.0f, 0.9f, 0.55f, 0.0f);
                        laser->SetActive(false);
                        controller->laser = laser;

                        controller->_spawnFX = AddEffect(tool, "SpawnFX", {0.0f, 0.0f, -0.6f},
                                                         {.duration = 0.4f,
                                                          .playOnAwake = false,
                                                          .burstCount = 12,
                                                          .shape = EmitShape::Sphere,
                                                          .shapeRadius = 0.3f,
                                                          .startLifetime = {0.3f, 0.6f},
                                                          .startSpeed = {0.8f, 2.0f},
                                                          .startSize = {0.12f, 0.24f},
                                                          .drag = 2.0f,
                                                          .startColor = glm::vec4(1.0f, 0.95f, 0.7f, 1.0f),
                                                          .endColor = glm::vec4(1.0f, 0.8f, 0.4f, 0.0f),
                                                          .additive = true,
                                                          .texture = art->sparkle});

                        // The tool's body once it is released: the touch box above is switched off with touch,
                        // so the falling tool needs a shape of its own. It lies on the ignore-raycast layer, so
                        // that it never stands in the way of the finger on the board.
                        SceneObject* bodyShape = Child(tool, "Body", {0.0f, 0.0f, -0.06f});
                        bodyShape->SetLayer(2);
                        bodyShape->SetLocalRotation(rootLean);
                        bodyShape->AddComponent<BoxCollider>()->SetSize(glm::vec3(0.32f, 0.92f * height, 0.3f));

                        // Where the blade's tip is: the stage casts its ray from here.
                        SceneObject* rayStart = Child(tool, "RayStart", bladeTip);
                        // A released tool falls steadily rather than ever faster, so that it stops close
                        // under the clamp its ray meets.
                        body->drag = 1.0f;
                        AddToolStageParts(tool, *model, *rayStart, tier, art);
                    }};
}

std::shared_ptr<MergableData> MakeToolTable(std::shared_ptr<const MergeArt> art) {
    auto table = std::make_shared<MergableData>();
    for (int tier = 0; tier <= 10; ++tier) table->mergableItems[tier] = MakeToolTemplate(tier, art);
    return table;
}

Template MakeGridTemplate(int level, std::shared_ptr<const MergeArt> art) {
    return Template{
        .name = "Grid" + std::to_string(level), .build = [level, art](SceneObject& holder) {
            auto* parent = holder.AddComponent<GridParent>();
            SceneObject* tray = Child(holder, "Tray", {0.0f, 0.0f, L::kTrayDepth});
            tray->SetLocalRotation(L::kFaceCamera);
            Draw(*tray, art->trays[static_cast<std::size_t>((level - 1) % 10)], art->prop);
            for (glm::vec2 id : L::CellIds()) {
                SceneObject* cell = Child(
                    holder,
                    "Cell_" + std::to_string(static_cast<int>(id.x)) + "_" + std::to_string(static_cast<int>(id.y)),
                    L::CellLocalPosition(id));
                cell->SetLayer(GridElement::kLayer);
                auto* element = cell->AddComponent<GridElement>();
                element->gridID = id;
                element->gridState = GridState::EMPTY;
                // The release ray must find a cell even between two tiles: the box spans the pitch.
                auto* box = cell->AddComponent<BoxCollider>();
                box->SetSize(glm::vec3(L::kCellPitch.x, L::kCellPitch.y, 0.3f));
                box->SetCenter(glm::vec3(0.0f, 0.0f, L::kTileDepth));
                SceneObject* tile = Child(*cell, "Tile", {0.0f, 0.0f, L::kTileDepth});
                tile->SetLocalRotation(L::kFaceCamera);
                MeshRenderer* tileRenderer = Draw(*tile, art->cellTile, art->prop);
                // Every other tile a shade darker, like an inlaid board.
                if ((static_cast<int>(id.x) + static_cast<int>(id.y)) % 2 == 1) {
                    tileRenderer->PropertyOverrides().SetColor("_Color", glm::vec4(0.93f, 0.9f, 0.86f, 1.0f));
                }
                parent->allGrids.Add(id, element);
            }
        }};
}

std::shared_ptr<GridData> MakeGridTable(std::shared_ptr<const MergeArt> art) {
    auto table = std::make_shared<GridData>();
    for (int level = 1; level <= kMergeLevels; ++level) table->grids[level] = MakeGridTemplate(level, art);
    return table;
}

LevelStage MakeStageTemplate(int level, std::shared_ptr<const MergeArt> art) {
    return MakeStage(std::clamp(level, 1, kMergeLevels), std::move(art));
}

std::shared_ptr<LevelData> MakeLevelTable(std::shared_ptr<const MergeArt> art) {
    auto table = std::make_shared<LevelData>();
    for (int level = 1; level <= kMergeLevels; ++level) table->levelData[level] = MakeStageTemplate(level, art);
    return table;
}

Template MakeMergeBurstTemplate(std::shared_ptr<const MergeArt> art) {
    return Template{.name = "MergeBurst", .build = [art](SceneObject& root) {
                        // In front of both tools, so that the sparks are not hidden behind their meshes.
                        AddEffect(root, "Sparks", {0.0f, 0.0f, -1.0f},
                                  {.duration = 0.6f,
                                   .playOnAwake = false,
                                   .burstCount = 30,
                                   .shape = EmitShape::Sphere,
                                   .shapeRadius = 0.25f,
                                   .startLifetime = {0.45f, 0.8f},
                                   .startSpeed = {2.5f, 5.0f},
                                   .startSize = {0.18f, 0.36f},
                                   .drag = 3.0f,
                                   .sizeOverLife = {1.0f, 0.2f},
                                   .startColor = glm::vec4(1.0f, 0.94f, 0.6f, 1.0f),
                                   .endColor = glm::vec4(1.0f, 0.62f, 0.2f, 0.0f),
                                   .additive = true,
                                   .texture = art->sparkle});
                    }};
}

Template MakeMergeRingTemplate(std::shared_ptr<const MergeArt> art) {
    return Template{.name = "MergeRing", .build = [art](SceneObject& root) {
                        AddEffect(root, "Puffs", {0.0f, 0.0f, -0.8f},
                                  {.duration = 0.7f,
                                   .playOnAwake = false,
                                   .burstCount = 20,
                                   .shape = EmitShape::Sphere,
                                   .shapeRadius = 0.55f,
                                   .startLifetime = {0.5f, 0.9f},
                                   .startSpeed = {1.2f, 2.4f},
                                   .startSize = {0.35f, 0.65f},
                                   .drag = 3.5f,
                                   .sizeOverLife = {0.6f, 1.2f},
                                   .startColor = glm::vec4(1.0f, 0.97f, 0.88f, 0.95f),
                                   .endColor = glm::vec4(1.0f, 0.86f, 0.7f, 0.0f),
                                   .texture = art->softDot});
                    }};
}

}  // namespace ww
