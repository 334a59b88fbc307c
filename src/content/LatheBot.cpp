/*
 * Plays lathe levels by queuing pointer events, driven by the name of the play system's current
 * state. BeforeFrame runs once a frame and hands over to Turn, Paint or Evaluate, which advance
 * step_ and return, so each gesture is spread over many frames. Presses leave their release in
 * pending_, which is emptied one event a frame before a handler runs again. A change of state
 * resets the step, the path and the tool choice. The run ends when the requested levels are
 * played, a level is failed or one state lasts too long.
 */
#include "content/LatheBot.h"

#include "content/lathe/LatheData.h"
#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/UI.h"
#include "game/Lathe/Geometry/ChiselShape.h"
#include "game/Lathe/Geometry/PatternShape.h"
#include "game/Lathe/Play/EvaluatingState.h"
#include "game/Lathe/Play/PlaySystem.h"
#include "game/Lathe/Play/TouchDragChisel.h"
#include "game/Lathe/Play/TurningLevelManager.h"
#include "game/Lathe/Play/TurningState.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

namespace ww {

namespace {

// The radius a pattern asks for at x, held flat beyond its ends.
float PatternRadius(const std::vector<glm::vec2>& q, float x) {
    // The points must ascend in x for the binary search. The two end checks also ensure that it
    // lands on a point with a predecessor. Between (0, 0.2) and (1, 0.6), x = 0.25 gives t = 0.25
    // and a radius of 0.3.
    if (q.empty()) return 0.0f;
    if (x <= q.front().x) return q.front().y;
    if (x >= q.back().x) return q.back().y;
    const auto it = std::lower_bound(q.begin(), q.end(), x, [](const glm::vec2& p, float v) { return p.x < v; });
    const glm::vec2 b = *it;
    const glm::vec2 a = *(it - 1);
    const float t = b.x > a.x ? (x - a.x) / (b.x - a.x) : 0.0f;
    return a.y + (b.y - a.y) * t;
}

// Plays the lathe as a careful player would: one slow pass of the chisel along the pattern, a
// stroke of paint across the piece, three stamps, and on to the next level, all through pointer
// events that the engine reads like a finger's.
class LatheBot : public Bot {
public:
    // The stream is held by reference, so it must outlive the bot.
    LatheBot(int levels, std::ostream& out) : levels_(levels), out_(out) {}

    void BeforeFrame(Engine& engine) override {
        if (finished_) return;
        ++frames_;
        // The count restarts with each change of state, so this limits the time in one state, not
        // the whole run. It comes before the early returns below, so a missing play system also
        // ends in a failure instead of an endless wait.
        if (++phaseFrames_ > kStuckFrames) {
            Fail("stuck in " + phase_ + " for " + std::to_string(kStuckFrames) + " frames");
            return;
        }
        PlaySystem* system = engine.FindObjectOfType<PlaySystem>();
        if (system == nullptr || system->GetState() == nullptr) return;
        const std::string state(system->GetState()->Name());
        // phase_ starts empty, so the first named state also passes through this reset. pending_
        // is left alone: a release queued just before the state changed must still go out, or the
        // pointer would stay down.
        if (state != phase_) {
            phase_ = state;
            phaseFrames_ = 0;
            step_ = 0;
            path_.clear();
            toolPicked_ = false;
        }
        if (!pending_.empty()) {  // a press or release queued for this frame
            engine.input().Push(pending_.front());
            pending_.erase(pending_.begin());
            return;
        }
        // `state` was copied before the handlers run, so at most one of them acts in a frame, even
        // if the state changes meanwhile. In states not listed here the bot just waits.
        if (state == "Turning") Turn(engine, *system);
        if (state == "ColorPainting") Paint(engine, *system, false);
        if (state == "DecalPainting") Paint(engine, *system, true);
        if (state == "Evaluating") Evaluate(engine, *system);
    }

    [[nodiscard]] bool Finished() const override { return finished_; }

    void PrintSummary(double simulatedSeconds, double wallSeconds) override {
        char line[160];
        std::snprintf(line, sizeof line, "lathe bot: %d levels played, %d passed, %.1f s simulated in %.2f s wall",
                      played_, passed_, simulatedSeconds, wallSeconds);
        out_ << line << std::endl;
    }

    // Reads 1 until enough levels are passed, so the answer means something only once Finished()
    // is true.
    [[nodiscard]] int ExitCode() const override { return (failed_ || passed_ < levels_) ? 1 : 0; }

private:
    static constexpr int kStuckFrames = 60 * 90;
    // Speeds become distances per frame by dividing by 60, so they hold at 60 frames a second:
    // 0.65 is about 0.011 units a frame.
    static constexpr float kCutSpeed = 0.65f;  // scene units per second: below the chisel's contact limit
    static constexpr float kAirSpeed = 1.8f;

    void Fail(const std::string& why) {
        out_ << "lathe bot: " << why << std::endl;
        failed_ = true;
        finished_ = true;
    }

    static std::optional<glm::vec2> ScreenOf(glm::vec3 world) {
        const Camera* camera = Camera::Main();
        if (camera == nullptr) return std::nullopt;
        return glm::vec2(camera->WorldToScreenPoint(world));
    }

    // A press and release on a named control, once it takes presses.
    bool Press(Engine& engine, const char* name) {
        // False means that nothing was queued, so callers simply try again on the next frame until
        // the control exists and is interactable.
        SceneObject* object = engine.Find(name);
        const Button* button = object ? object->GetComponent<Button>() : nullptr;
        if (button == nullptr || !button->interactable) return false;
        const auto at = UI::ScreenCenterOf(engine, *object);
        if (!at) return false;
        // The press goes out now and the release on the next frame, through pending_, so the two
        // fall in separate frames.
        engine.input().PushDown(*at);
        pending_.push_back({PointerEvent::Kind::Up, *at, -1});
        return true;
    }

    // Where the chisel should be, as a path of points in the lathe's plane: in the air to the
    // left end, up into the wood, along the pattern to the right end, and down again.
    void PlanCut(const TurningState& state) {
        const PatternShape* pattern = PatternShape::Run().Current;
        const SceneObject* chisel = state.Chisel();
        const ChiselShape* shape = chisel ? chisel->GetComponent<ChiselShape>() : nullptr;
        const TouchDragChisel* drag = chisel ? chisel->GetComponent<TouchDragChisel>() : nullptr;
        std::vector<glm::vec2> q = pattern ? pattern->TransformedPoints() : std::vector<glm::vec2>{};
        const float half = 0.5f * lathe_data::kBlankLength;
        const float top = drag ? drag->clampPositionY.y : -0.2f;
        // The highest place for the chisel at x that leaves every head point on or below the
        // pattern's surface (as the profile sees it: y = -radius).
        auto chiselY = [&](float x) {
            // A head point p sits at y + p.y, and must not rise above -radius at its own x, so y
            // may be at most -radius - p.y. With radius 0.5 and p.y = 0.3 that is -0.8. The lowest
            // limit over the points wins; without a shape or a pattern, the drag's upper limit is
            // used.
            float y = top;
            if (shape != nullptr && !q.empty()) {
                for (const glm::vec2& h : shape->points) {
                    const glm::vec2 p = h + shape->offset;
                    y = std::min(y, -PatternRadius(q, x + p.x) - p.y);
                }
            }
            return y;
        };
        const glm::vec2 start{chisel->Position().x, chisel->Position().y};
        const float below = -lathe_data::kBlankRadius - 0.35f;
        // The chisel enters 0.25 inside the left end, then works back to 0.15 beyond it before the
        // long pass to the right, so the left end is cut too.
        const float entry = -half + 0.25f;
        AddLine(start, {entry, below}, kAirSpeed);
        AddLine({entry, below}, {entry, chiselY(entry)}, kCutSpeed);
        for (float x = entry; x > -half - 0.15f; x -= 0.01f) path_.push_back({x, chiselY(x)});
        for (float x = -half - 0.15f; x < half + 0.15f; x += kCutSpeed / 60.0f) path_.push_back({x, chiselY(x)});
        // AddLine takes its points by value, so passing path_.back() stays valid while path_
        // grows.
        AddLine(path_.back(), {half + 0.15f, below}, kCutSpeed);
    }

    void AddLine(glm::vec2 a, glm::vec2 b, float speed) {
        // Rounding up keeps each step within the speed: 1 unit at 0.65 takes 93 steps. The start
        // point is left out and the end included; a line of no length still adds one point, so
        // path_ is never empty after PlanCut.
        const int steps = std::max(1, static_cast<int>(std::ceil(glm::length(b - a) / (speed / 60.0f))));
        for (int i = 1; i <= steps; ++i)
            path_.push_back(a + (b - a) * (static_cast<float>(i) / static_cast<float>(steps)));
    }

    void Turn(Engine& engine, PlaySystem& system) {
        auto* state = system.GetStateAs<TurningState>();
        SceneObject* chisel = state ? state->Chisel() : nullptr;
        // step_ stays 0 here, so the cut is planned on the first frame that has a chisel.
        if (chisel == nullptr) return;  // the chisel bar makes one when it opens
        if (step_ == 0) {
            PlanCut(*state);
            // Grab anywhere on the lathe that the HUD leaves free: the middle of the screen.
            const Screen& s = engine.screen();
            grab_ = {0.5f * static_cast<float>(s.width), 0.55f * static_cast<float>(s.height)};
            if (UI::IsPointerOverUI(engine, grab_)) grab_.y = 0.45f * static_cast<float>(s.height);
            const Camera* camera = Camera::Main();
            const Ray ray = camera->ScreenPointToRay(grab_);
            // Distance along the ray to the plane z = 0, where the path lies: from z = 10 with a
            // direction z of -0.8 it is 12.5.
            const float d = -ray.origin.z / ray.direction.z;
            grabWorld_ = glm::vec2(ray.GetPoint(d));
            chiselStart_ = {chisel->Position().x, chisel->Position().y};
            engine.input().PushDown(grab_);
            step_ = 1;
            cursor_ = 0;
            return;
        }
        if (step_ == 1) {
            if (cursor_ < path_.size()) {
                // The finger repeats the chisel's planned displacement from its own starting
                // point, since it grabbed elsewhere. With the grab at (0.2, 1), the chisel's start
                // at (0, -2) and a path point (1, -1.5), the finger goes to (1.2, 1.5).
                const glm::vec2 finger = grabWorld_ + (path_[cursor_++] - chiselStart_);
                if (const auto px = ScreenOf({finger, 0.0f})) engine.input().PushMove(*px);
                return;
            }
            if (const auto px = ScreenOf({grabWorld_ + (path_.back() - chiselStart_), 0.0f}))
                engine.input().PushUp(*px);
            step_ = 2;
            return;
        }
        // Tried each frame until the button takes the press; step 3 then does nothing until the
        // state changes.
        if (step_ == 2 && system.AcceptsSteps() && Press(engine, "NextButton")) step_ = 3;
    }

    void Paint(Engine& engine, PlaySystem& system, bool decals) {
        if (!system.AcceptsSteps()) return;
        // A different colour and sticker each level, picked from the bar like a player would.
        if (!toolPicked_) {
            // played_ grows only in Evaluate, so the choice is fixed within a level. Steps of 3
            // modulo 8 visit all eight colours before repeating: 0, 3, 6, 1, 4, 7, 2, 5.
            const int tool = decals ? played_ % 3 : (played_ * 3) % 8;
            toolPicked_ = Press(engine, ("Tool" + std::to_string(tool)).c_str());
            if (!toolPicked_ && phaseFrames_ > 120) toolPicked_ = true;  // no bar: paint with what is set
            return;
        }
        const SceneObject* piece = system.targetGo.Get();
        if (piece == nullptr) return;
        const float half = 0.5f * lathe_data::kBlankLength * piece->LocalScale().x;
        const glm::vec3 c = piece->Position();
        if (!decals) {
            // One slow stroke along the piece and back.
            constexpr int kStroke = 90;
            if (step_ == 0) {
                if (const auto px = ScreenOf(c + glm::vec3(-0.8f * half, 0.0f, 0.0f))) engine.input().PushDown(*px);
                ++step_;
                return;
            }
            if (step_ <= kStroke) {
                const float t = static_cast<float>(step_) / kStroke;
                // Goes out and back: x is -0.8 half at the start, 0 at t = 0.25, +0.8 half at t =
                // 0.5 and -0.8 half again at t = 1.
                const float x = -0.8f * half + 1.6f * half * (t < 0.5f ? 2.0f * t : 2.0f - 2.0f * t);
                if (const auto px = ScreenOf(c + glm::vec3(x, 0.15f * std::sin(9.0f * t), 0.0f))) {
                    engine.input().PushMove(*px);
                }
                // Leaves step_ at 91, past the stroke, so later calls fall through to the Next
                // button once the queued release has gone out.
                if (++step_ > kStroke) {
                    if (const auto px = ScreenOf(c)) pending_.push_back({PointerEvent::Kind::Up, *px, -1});
                }
                return;
            }
        } else if (step_ < 3) {
            // Steps 0, 1 and 2 stamp at -0.55 half, the centre and +0.55 half.
            const float x = (static_cast<float>(step_) - 1.0f) * 0.55f * half;
            if (const auto px = ScreenOf(c + glm::vec3(x, 0.0f, 0.0f))) {
                engine.input().PushDown(*px);
                pending_.push_back({PointerEvent::Kind::Up, *px, -1});
                pending_.push_back({PointerEvent::Kind::Move, *px, -1});  // a frame between taps
            }
            ++step_;
            return;
        }
        // 1000 lies beyond both the stroke's and the stamps' counts and marks Next as pressed, so
        // it is pressed once per state.
        if (step_ < 1000 && Press(engine, "NextButton")) step_ = 1000;
    }

    void Evaluate(Engine& engine, PlaySystem& system) {
        auto* evaluating = system.GetStateAs<EvaluatingState>();
        if (evaluating == nullptr || !evaluating->AcceptsSteps()) return;
        if (step_ == 0) {
            const auto* levels = engine.FindObjectOfType<TurningLevelManager>();
            const PlayerData record = levels ? levels->GetPlayerData() : PlayerData{};
            // After a pass the record already points at the next level, so the one just played is
            // one less.
            const int level = evaluating->PlayerPassed() ? record.levelIndex - 1 : record.levelIndex;
            ++played_;
            char line[200];
            std::snprintf(line, sizeof line, "level %d (%s): accuracy %.3f, %s, money %d", level,
                          lathe_data::PatternTitle(level).c_str(), evaluating->Accuracy().value_or(0.0f),
                          evaluating->PlayerPassed() ? "passed" : "failed", record.moneyScore);
            out_ << line << std::endl;
            if (evaluating->PlayerPassed()) ++passed_;
            // Set before the exits below, so a level is counted and printed once however many
            // frames the result stays up.
            step_ = 1;
            if (!evaluating->PlayerPassed()) {
                Fail("level " + std::to_string(level) + " was not passed");
                return;
            }
            // The last level ends the run without pressing Next, so no further level is begun.
            if (played_ >= levels_) {
                finished_ = true;
                return;
            }
        }
        if (step_ == 1 && Press(engine, "NextButton")) step_ = 2;
    }

    int levels_;
    std::ostream& out_;
    int played_ = 0;
    int passed_ = 0;
    bool failed_ = false;
    bool finished_ = false;
    long long frames_ = 0;
    std::string phase_;
    int phaseFrames_ = 0;
    // Progress within the current state; its values mean something different in Turn, Paint and
    // Evaluate.
    int step_ = 0;
    // Chisel positions, one for each frame of the cut, with cursor_ at the next one to send.
    std::vector<glm::vec2> path_;
    std::size_t cursor_ = 0;
    bool toolPicked_ = false;
    // The grab in screen pixels; the next two are in the lathe's plane.
    glm::vec2 grab_{0.0f};
    glm::vec2 grabWorld_{0.0f};
    glm::vec2 chiselStart_{0.0f};
    std::vector<PointerEvent> pending_;
};

}  // namespace

std::unique_ptr<Bot> CreateLatheBot(int levels, std::ostream& out) {
    return std::make_unique<LatheBot>(levels, out);
}

}  // namespace ww
