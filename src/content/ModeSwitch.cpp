#include "content/ModeSwitch.h"

#include "content/assets/Palette.h"
#include "content/assets/Pictures.h"
#include "content/assets/SpriteCanvas.h"
#include "engine/core/Engine.h"
#include "engine/core/JsonReader.h"
#include "engine/core/Log.h"
#include "engine/store/AtomicFile.h"
#include "engine/store/SaveStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace ww {
namespace {

constexpr const char* kAppSettingsFile = "app.json";
constexpr const char* kLastModeKey = "lastMode";

bool IsMode(const std::string& mode) {
    return mode == kMergeMode || mode == kLatheMode;
}

// Where each mode's button goes: the HUD canvas it joins (the first of these names that the
// scene has), else a canvas of its own.
struct ModeButtonPlace {
    const char* buttonName;
    std::vector<const char*> canvases;
};

ModeButtonPlace PlaceFor(const std::string& mode) {
    if (mode == kMergeMode) return {"LatheModeButton", {"ButtonCanvas"}};
    return {"MergeModeButton", {"LatheCanvas"}};
}

// A turned spindle on its axis: beads and a cove, the lathe's picture.
Sprite DrawLatheIcon(int size) {
    const float fs = static_cast<float>(size);
    SpriteCanvas canvas(size, size);
    const glm::vec2 c(0.5f * fs);
    const auto paint = SpriteCanvas::Solid(palette::kCream);
    canvas.FillCapsule({0.06f * fs, c.y}, {0.94f * fs, c.y}, 0.09f * fs, paint);
    const float x0 = 0.16f * fs, x1 = 0.84f * fs;
    canvas.FillShape(
        {x0 - 2.0f, 0.0f}, {x1 + 2.0f, fs},
        [=](glm::vec2 p) {
            const float t = std::clamp((p.x - x0) / (x1 - x0), 0.0f, 1.0f);
            // Two beads with a cove between: a profile radius that a chisel could have left.
            const float r = fs * (0.15f + 0.17f * std::abs(std::sin(t * 3.14159f * 2.0f)) * (1.0f - 0.3f * t));
            const float radial = std::abs(p.y - c.y) - r;
            const float ends = std::max(x0 - p.x, p.x - x1);
            return std::max(radial * 0.8f, ends);
        },
        paint);
    return Sprite::Whole(canvas.ToTexture());
}

// Two board tiles, one over the other, with the tier badge of the merge: the board's picture.
Sprite DrawMergeIcon(int size) {
    const float fs = static_cast<float>(size);
    SpriteCanvas canvas(size, size);
    const auto cream = SpriteCanvas::Solid(palette::kCream);
    const auto edge = SpriteCanvas::Solid(palette::kSkyBlueDark);
    canvas.FillRoundedRect({0.06f * fs, 0.06f * fs}, {0.60f * fs, 0.60f * fs}, 0.12f * fs, cream);
    canvas.FillRoundedRect({0.36f * fs, 0.36f * fs}, {0.94f * fs, 0.94f * fs}, 0.13f * fs, edge);
    canvas.FillRoundedRect({0.42f * fs, 0.42f * fs}, {0.88f * fs, 0.88f * fs}, 0.09f * fs, cream);
    canvas.FillCapsule({0.65f * fs, 0.54f * fs}, {0.65f * fs, 0.76f * fs}, 0.08f * fs, edge);
    canvas.FillCapsule({0.54f * fs, 0.65f * fs}, {0.76f * fs, 0.65f * fs}, 0.08f * fs, edge);
    return Sprite::Whole(canvas.ToTexture());
}

// The objects of each mode while another one is open: kept whole but inactive, their routines
// asleep, so that coming back finds the mode exactly as it was left (a lathe piece half turned
// is not saved), and sooner than building it again would.
class ModeSwitchState final : public Component {
public:
    std::map<std::string, std::vector<Handle<SceneObject>>> roots;  // per mode, every root it made
    std::string TypeName() const override { return "ModeSwitchState"; }
};

ModeSwitchState& StateOf(Engine& engine) {
    for (ModeSwitchState* s : engine.FindObjectsOfType<ModeSwitchState>(true)) return *s;
    SceneObject* holder = engine.CreateObject("ModeSwitch");
    holder->MarkPersistent();
    return *holder->AddComponent<ModeSwitchState>();
}

// Everything the open mode made (every root that would not survive the scene load) goes to
// sleep, kept across the load.
void Park(Engine& engine, const std::string& mode) {
    ModeSwitchState& state = StateOf(engine);
    auto& mine = state.roots[mode];
    for (SceneObject* root : engine.Roots()) {
        if (!root->IsPersistent()) {
            root->MarkPersistent();
            mine.emplace_back(root);
        }
    }
    std::erase_if(mine, [](const Handle<SceneObject>& h) { return !h; });
    // A step half done (a transition playing, a verdict on its way, a bar filling) sleeps where
    // it waits rather than ending with its objects, and carries on when the mode wakes.
    for (const auto& h : mine) {
        engine.SuspendRoutines(*h);
        h->SetActive(false);
    }
}

void SwitchTo(Engine& engine, const std::string& from, const std::string& to,
              const std::filesystem::path& dataDirectory, bool keepResident) {
    if (engine.ActiveSceneName() != from) return;  // a second click in the same frame
    RememberMode(dataDirectory, to);
    if (keepResident) Park(engine, from);  // otherwise the scene load takes it down
    engine.LoadScene(to);
}

SceneObject* FindCanvas(Engine& engine, const ModeButtonPlace& place) {
    // Inactive canvases too (the merge HUD opens its canvases after the loading screen), but
    // only the scene's just built: a mode asleep has the same names.
    for (Canvas* canvas : engine.FindObjectsOfType<Canvas>(true)) {
        if (canvas->sceneObject().IsPersistent()) continue;
        const std::string& name = canvas->sceneObject().Name();
        if (std::find_if(place.canvases.begin(), place.canvases.end(), [&](const char* n) { return name == n; }) !=
            place.canvases.end()) {
            return &canvas->sceneObject();
        }
    }
    return nullptr;
}

}  // namespace

std::string LastMode(const std::filesystem::path& dataDirectory) {
    if (dataDirectory.empty()) return kMergeMode;
    const AtomicFile file(dataDirectory / kAppSettingsFile);
    file.RemoveStaleTemporaries();
    const AtomicFile::ReadResult read = file.Read();
    if (read.status == AtomicFile::ReadStatus::Missing) return kMergeMode;
    if (read.status == AtomicFile::ReadStatus::Failed) {
        LogError("App settings: cannot read \"" + file.Path().string() + "\" (" + read.error +
                 "); opening merge and carve");
        return kMergeMode;
    }
    // Held to the rules of the game's stores: the same depth limit, and a key given twice is
    // damage (which of the two was meant cannot be told).
    const JsonReadResult parsed = ReadJson(read.contents, {.maxDepth = SaveStore::kMaxFileDepth});
    const nlohmann::json& j = parsed.value;
    std::string problem;
    if (!parsed.ok) {
        problem = DescribeRefusal(parsed);
    } else if (!j.is_object()) {
        problem = std::string("expected a JSON object, found ") + j.type_name();
    } else if (!parsed.duplicates.empty()) {
        problem = "entry \"" + TextPreview(parsed.duplicates.front().front(), 60) + "\" is given more than once";
    } else if (!j.contains(kLastModeKey)) {
        problem = std::string("entry \"") + kLastModeKey + "\" is missing";
    } else if (!j[kLastModeKey].is_string() || !IsMode(j[kLastModeKey].get<std::string>())) {
        problem =
            std::string("entry \"") + kLastModeKey + "\" holds " + JsonPreview(j[kLastModeKey], 60) + ", not a mode";
    } else {
        return j[kLastModeKey].get<std::string>();
    }
    // Moved aside rather than rewritten here: the scene about to open records its mode anew.
    std::string error;
    const auto aside = file.MoveAside("corrupt", error);
    LogError("App settings: \"" + file.Path().string() + "\" is damaged (" + problem + "); " +
             (aside ? "moved aside as \"" + aside->string() + "\"" : "it could not be moved aside (" + error + ")") +
             "; opening merge and carve");
    return kMergeMode;
}

void RememberMode(const std::filesystem::path& dataDirectory, const std::string& mode) {
    if (dataDirectory.empty() || !IsMode(mode)) return;
    const AtomicFile file(dataDirectory / kAppSettingsFile);
    const std::string contents = nlohmann::json{{kLastModeKey, mode}}.dump();
    if (const auto read = file.Read(); read.status == AtomicFile::ReadStatus::Ok && read.contents == contents) return;
    file.Write(contents);
}

void AddModeSwitch(Engine& engine, const std::string& mode, const std::filesystem::path& dataDirectory,
                   bool keepResident) {
    if (!IsMode(mode)) return;
    RememberMode(dataDirectory, mode);
    const ModeButtonPlace place = PlaceFor(mode);
    SceneObject* canvas = FindCanvas(engine, place);
    if (!canvas) {
        canvas = engine.CreateObject("ModeSwitchCanvas");
        canvas->AddComponent<Canvas>()->sortOrder = 20;
    }
    // As the settings button: a round blue face with a cream icon, in the top right corner
    // beside it (the settings toggles drop below the gear, gold and level sit further left).
    SceneObject* button = engine.CreateObject(place.buttonName, canvas);
    button->AddComponent<RectTransform>()->Place({1.0f, 1.0f}, {mode == kMergeMode ? -194.0f : -40.0f, -38.0f},
                                                 {130.0f, 130.0f}, {1.0f, 1.0f});
    auto* face = button->AddComponent<Image>();
    face->sprite = DrawRoundButtonSprite(128, palette::kSkyBlue, palette::kSkyBlueDark);
    face->preserveAspect = true;
    SceneObject* icon = engine.CreateObject("Icon", button);
    icon->AddComponent<RectTransform>()->Stretch(18.0f, 24.0f, 18.0f, 14.0f);
    auto* picture = icon->AddComponent<Image>();
    picture->sprite = mode == kMergeMode ? DrawLatheIcon(96) : DrawMergeIcon(96);
    picture->preserveAspect = true;
    picture->raycastTarget = false;

    const std::string other = mode == kMergeMode ? kLatheMode : kMergeMode;
    button->AddComponent<Button>()->AddListener([&engine, mode, other, dataDirectory, keepResident] {
        SwitchTo(engine, mode, other, dataDirectory, keepResident);
    });
}

bool WakeParkedMode(Engine& engine, const std::string& mode) {
    ModeSwitchState& state = StateOf(engine);
    auto it = state.roots.find(mode);
    if (it == state.roots.end()) return false;
    std::erase_if(it->second, [](const Handle<SceneObject>& h) { return !h; });
    if (it->second.empty()) return false;
    for (const auto& h : it->second) h->SetActive(true);
    for (const auto& h : it->second) engine.ResumeRoutines(*h);
    return true;
}

}  // namespace ww
