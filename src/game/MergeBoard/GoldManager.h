#pragma once
// The player's economy: gold owned and the price of the next Deal purchase. Both are static
// for the whole run, kept in the save store and announced on the event bus on every change.

#include "engine/core/Component.h"
#include "engine/core/Engine.h"

namespace ww {

class GoldManager : public Component {
public:
    // This engine's values (Engine::State); a fresh build of the board starts them again.
    struct RunValues {
        int currentGold = 100;
        int dealPrice = 100;
    };
    [[nodiscard]] static RunValues& Run() { return CurrentState<RunValues>(); }

    // Payouts are held back at most this long (game time) before they reach the disk.
    static constexpr float kPayoutFlushInterval = 1.0f;

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;

    // Gold given at once, written to the disk at once.
    static void AddGold(int amount);
    // Gold earned by a tool cutting the log: a full board pays many times a second, so the
    // store is updated in memory and the file catches up within kPayoutFlushInterval, at the
    // next write of any kind, at FlushPayouts or when the manager goes. A kill loses at most
    // that much payout gold.
    static void AddPayout(int amount);
    // Writes the payouts held back, if any (the return to the board calls it).
    static void FlushPayouts();
    // A Deal purchase: gold minus the price, the price 10 more. The Deal handler only calls it
    // when the gold covers the price; no lower limit is applied here.
    static void TakeGold();
    // Same as AddGold, for a scene binding.
    static void ChangeGoldAmount(int goldAmount);

    std::string TypeName() const override { return "GoldManager"; }

private:
    float sinceFirstPayout_ = 0.0f;
};

}  // namespace ww
