#include "content/MergeBot.h"

#include "content/Scenes.h"
#include "engine/core/Engine.h"
#include "engine/core/ScriptConsole.h"
#include "engine/ui/Button.h"
#include "game/CarvingStage/ClampElement.h"
#include "game/CarvingStage/ClampElementController.h"
#include "game/MergeBoard/GoldManager.h"
#include "game/MergeBoard/GridElement.h"
#include "game/MergeBoard/GridManager.h"
#include "game/MergeBoard/LevelManager.h"
#include "game/MergeBoard/MergableController.h"
#include "game/MergeBoard/MergableManager.h"
#include "game/MergeBoard/MergableMovement.h"
#include "game/MergeBoard/UIManager.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <ostream>

namespace ww {
namespace {

// Game seconds the bot lets pass after each of its moves before it looks again: long enough for
// a purchase's scale-in and a merge's animation, short enough to play briskly.
constexpr double kAfterClick = 0.35;
constexpr double kAfterDrag = 1.0;
constexpr double kAfterDrop = 0.5;
// A level that has not ended after this long has no way forward.
constexpr double kLevelTimeLimit = 900.0;

bool Shown(const SceneObject* object) {
    return object && object->ActiveInHierarchy();
}

nlohmann::json Cell(glm::vec2 id) {
    return {{"cell", {id.x, id.y}}};
}

// Plays merge and carve as a player would, only through the pointer: every move is a line for
// an automation console of its own, which resolves the buttons and cells to screen points and
// feeds the press, the moves and the release into the engine's input frame by frame.
class MergeBot final : public Bot {
public:
    MergeBot(int levels, std::ostream& out, std::ostream* report)
        : levels_(levels), out_(out), report_(report), console_(silent_) {
        if (report_) *report_ << kMergeBotReportHeader << '\n' << std::flush;
    }

    void BeforeFrame(Engine& engine) override {
        if (!registered_) {
            RegisterConsoleCommands(console_, engine);
            registered_ = true;
        }
        CountGold();
        if (console_.Finished() && !finished_) {
            const double now = engine.time().unscaledTime;
            if (now >= nextLook_) Decide(engine, now);
        }
        console_.BeforeFrame(engine);
    }

    [[nodiscard]] bool Finished() const override { return finished_; }

    void PrintSummary(double simulatedSeconds, double wallSeconds) override {
        char line[260];
        const double factor = wallSeconds > 0.0 ? simulatedSeconds / wallSeconds : 0.0;
        std::snprintf(line, sizeof line,
                      "%d of %d levels played, level %d ready with %d gold and a deal of %d: %.1f s simulated in "
                      "%.2f s wall (%.0fx real time)",
                      played_, levels_, LevelManager::Run().CurrentLevel, GoldManager::Run().currentGold,
                      GoldManager::Run().dealPrice, simulatedSeconds, wallSeconds, factor);
        out_ << line << '\n' << std::flush;
    }

    [[nodiscard]] int ExitCode() const override { return played_ >= levels_ ? 0 : 1; }

private:
    void CountGold() {
        const int gold = GoldManager::Run().currentGold;
        if (goldSeen_ && gold > lastGold_) earned_ += gold - lastGold_;
        lastGold_ = gold;
        goldSeen_ = true;
    }

    void Do(const nlohmann::json& command, double now, double pause) {
        console_.AddLine(command.dump());
        nextLook_ = now + pause;
    }

    // Says where play stopped and what the board looked like, for whoever reads the run.
    void Stuck(const std::string& why) {
        std::string tiers;
        for (const MergableController* tool : RestingTools())
            tiers += (tiers.empty() ? "" : " ") + std::to_string(tool->Tier());
        out_ << "level " << LevelManager::Run().CurrentLevel << ": stuck after " << drops_ << " drops, " << why
             << " (gold " << GoldManager::Run().currentGold << ", deal " << GoldManager::Run().dealPrice
             << ", tiers on the board [" << tiers << "]" << PressableButtons() << ")" << '\n'
             << std::flush;
        finished_ = true;
    }

    void Decide(Engine& engine, double now) {
        if (levelStart_ < 0.0) levelStart_ = now;
        UIManager* ui = engine.FindObjectOfType<UIManager>(true);
        if (!ui) {
            Stuck("the scene has no HUD");
            return;
        }
        if (now - levelStart_ > kLevelTimeLimit) {
            Stuck("the level did not end within " + std::to_string(static_cast<int>(kLevelTimeLimit)) + " s");
            return;
        }
        if (ui->IsCanvasOpen(CanvasTypes::NextLevelCanvas)) {
            EndLevel(now);
            Do({{"click", "ContinueButton"}}, now, kAfterClick);
            return;
        }
        // The stage is playing, a level is being set up, or the level end is on its way.
        if (ui->IsCanvasOpen(CanvasTypes::LoadingCanvas) || !ui->IsCanvasOpen(CanvasTypes::ButtonCanvas)) return;
        if (ui->IsBoardRestoring()) return;
        // The last level was continued and the next one stands ready: what a player who stops
        // here leaves on the device is the progress of every level played.
        if (played_ >= levels_) {
            finished_ = true;
            return;
        }

        if (const auto pair = MergeablePair()) {
            // Dragging needs the run's first press; any tap gives it.
            if (!MergableMovement::Run().canTouch) {
                Do({{"click", {{"x", 2}, {"y", 2}}}}, now, kAfterClick);
                return;
            }
            Do({{"drag", {{"from", Cell(pair->first)}, {"to", Cell(pair->second)}}}}, now, kAfterDrag);
            return;
        }
        const Button* drop = ui->dropButton.Get();
        const bool canBuy = Shown(ui->DealButtonObject()) &&
                            GoldManager::Run().currentGold >= GoldManager::Run().dealPrice && HasFreeCell();
        if (canBuy) {
            Do({{"click", "DealButton"}}, now, kAfterClick);
            return;
        }
        if (const auto move = OutOfTheCut(engine)) {
            Do({{"drag", {{"from", Cell(move->first)}, {"to", Cell(move->second)}}}}, now, kAfterDrag);
            return;
        }
        if (drop && drop->interactable && Shown(ui->DropButtonObject())) {
            if (ToolCount() == 0) {
                Stuck("an empty board and " + std::to_string(GoldManager::Run().currentGold) + " gold for a deal of " +
                      std::to_string(GoldManager::Run().dealPrice));
                return;
            }
            ++drops_;
            Do({{"click", "DropButton"}}, now, kAfterDrop);
        }
    }

    void EndLevel(double now) {
        char line[200];
        const int level = LevelManager::Run().CurrentLevel, held = GoldManager::Run().currentGold,
                  deal = GoldManager::Run().dealPrice;
        const double seconds = now - levelStart_;
        std::snprintf(line, sizeof line, "level %d: %d drop%s, %lld gold earned, %.1f s, %d gold held, deal %d", level,
                      drops_, drops_ == 1 ? "" : "s", earned_, seconds, held, deal);
        out_ << line << '\n' << std::flush;
        if (report_) {
            std::snprintf(line, sizeof line, "%d,%d,%lld,%d,%d,%.2f", level, drops_, earned_, held, deal, seconds);
            *report_ << line << '\n' << std::flush;
        }
        ++played_;
        drops_ = 0;
        earned_ = 0;
        levelStart_ = -1.0;
    }

    static std::string PressableButtons() {
        const UIManager* ui = Engine::Current() ? Engine::Current()->FindObjectOfType<UIManager>(true) : nullptr;
        if (!ui) return "";
        std::string out;
        const Button* drop = ui->dropButton.Get();
        if (drop && drop->interactable && Shown(ui->DropButtonObject())) out += ", Drop pressable";
        if (Shown(ui->DealButtonObject())) out += ", Deal shown";
        if (ui->IsBoardRestoring()) out += ", the board being restored";
        return out;
    }

    // The resting tools, in order of creation.
    static std::vector<const MergableController*> RestingTools() {
        std::vector<const MergableController*> out;
        const MergableManager* manager = MergableManager::Instance();
        if (!manager) return out;
        for (const MergableController* tool : manager->LiveMergables()) {
            if (tool->mergableItemState == MergableItemState::ONGRID && tool->currentGridElement.Get())
                out.push_back(tool);
        }
        return out;
    }
    static int ToolCount() { return static_cast<int>(RestingTools().size()); }

    // The first two resting tools of one tier that still merge: (dragged, target) cells.
    static std::optional<std::pair<glm::vec2, glm::vec2>> MergeablePair() {
        std::map<int, glm::vec2> firstOfTier;
        for (const MergableController* tool : RestingTools()) {
            if (tool->mergableItemLevel >= MergableItemLevel::NINE) continue;
            const glm::vec2 id = tool->currentGridElement->gridID;
            if (auto [it, added] = firstOfTier.emplace(tool->Tier(), id); !added) return std::make_pair(id, it->second);
        }
        return std::nullopt;
    }

    // A tool cuts the section under its own column; under a section already cut it only breaks.
    // The first resting tool in such a column and a free cell over a section still to cut:
    // (from, to) cells.
    static std::optional<std::pair<glm::vec2, glm::vec2>> OutOfTheCut(Engine& engine) {
        const ClampElementController* clamps = engine.FindObjectOfType<ClampElementController>();
        const GridManager* grid = GridManager::Instance();
        if (!clamps || !grid || !MergableMovement::Run().canTouch) return std::nullopt;
        const auto open = [clamps](const GridElement& cell) {
            const ClampElement* nearest = nullptr;
            const float x = cell.sceneObject().Position().x;
            for (const ClampElement* clamp : clamps->Clamps()) {
                if (!nearest || std::abs(clamp->_firstPos.x - x) < std::abs(nearest->_firstPos.x - x)) nearest = clamp;
            }
            return nearest && !nearest->isCompleted;
        };
        std::optional<glm::vec2> from;
        for (const MergableController* tool : RestingTools()) {
            if (!open(*tool->currentGridElement)) {
                from = tool->currentGridElement->gridID;
                break;
            }
        }
        if (!from) return std::nullopt;
        for (const auto& [id, handle] : grid->allGrids) {
            const GridElement* cell = handle.Get();
            if (cell && cell->gridState == GridState::EMPTY && open(*cell)) return std::make_pair(*from, id);
        }
        return std::nullopt;
    }

    static bool HasFreeCell() {
        const GridManager* grid = GridManager::Instance();
        return grid && !grid->AllGridOccupiedCheck();
    }

    int levels_;
    std::ostream& out_;
    std::ostream* report_;
    std::ostream silent_{nullptr};  // the console's dumps are not the bot's output; before console_
    ScriptConsole console_;
    bool registered_ = false;
    bool finished_ = false;
    int played_ = 0;
    int drops_ = 0;
    long long earned_ = 0;
    int lastGold_ = 0;
    bool goldSeen_ = false;
    double levelStart_ = -1.0;
    double nextLook_ = 0.0;
};

}  // namespace

std::unique_ptr<Bot> CreateMergeBot(int levels, std::ostream& out, std::ostream* report) {
    return std::make_unique<MergeBot>(levels, out, report);
}

}  // namespace ww
