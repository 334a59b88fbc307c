/*
 * Keeps gold and deal price in the run's shared values and copies each change to the save store
 * and the event bus. Purchases and gifts are stored directly, while payouts are deferred and
 * flushed by a timer in OnUpdate or when the manager is destroyed.
 */
#include "game/MergeBoard/GoldManager.h"

#include "engine/core/Math.h"
#include "game/Foundation/EventManager.h"
#include "game/Foundation/GameStores.h"
#include "game/Foundation/SaveKeys.h"

#include <cstdint>
#include <limits>

namespace ww {
void GoldManager::OnCreate() {
    // The current value serves as the default, so a save without this key leaves the gold as it
    // was.
    Run().currentGold = GameStores::Save().GetInt(SaveKeys::CurrentGold, Run().currentGold);
    Run().dealPrice = GameStores::Save().GetInt(SaveKeys::DealPrice, Run().dealPrice);
}

void GoldManager::OnStart() {
    EventManager::Bus().GoldTextAmount(Run().currentGold);
    EventManager::Bus().DealTextAmount(Run().dealPrice);
}

void GoldManager::OnUpdate() {
    if (!GameStores::Save().HasDeferred()) {
        // The clock runs only while something is deferred. It therefore measures from the first
        // payout held back, and later payouts do not restart it.
        sinceFirstPayout_ = 0.0f;
        return;
    }
    // Unscaled, so that a paused game still writes what it has earned.
    sinceFirstPayout_ += engine().time().unscaledDeltaTime;
    if (sinceFirstPayout_ >= kPayoutFlushInterval) FlushPayouts();
}

void GoldManager::OnDestroy() {
    FlushPayouts();
}

void GoldManager::AddGold(int amount) {
    // The sum is formed in 64 bits, so it cannot overflow before SaturatedInt brings it back to an
    // int.
    Run().currentGold = SaturatedInt(std::int64_t{Run().currentGold} + amount);
    GameStores::Save().Set(SaveKeys::CurrentGold, Run().currentGold);
    EventManager::Bus().GoldTextAmount(Run().currentGold);
}

void GoldManager::AddPayout(int amount) {
    Run().currentGold = SaturatedInt(std::int64_t{Run().currentGold} + amount);
    GameStores::Save().SetDeferred(SaveKeys::CurrentGold, Run().currentGold);
    EventManager::Bus().GoldTextAmount(Run().currentGold);
}

void GoldManager::FlushPayouts() {
    GameStores::Save().Flush();
}

void GoldManager::TakeGold() {
    // The old price is paid before it rises: 250 gold at price 100 leaves 150, and the next deal
    // costs 110.
    Run().currentGold = SaturatedInt(std::int64_t{Run().currentGold} - Run().dealPrice);
    Run().dealPrice = SaturatedInt(std::int64_t{Run().dealPrice} + 10);
    {
        // Gold and price change together: a crash between the two would take the gold and keep
        // the old price.
        const auto action = GameStores::Action();
        GameStores::Save().Set(SaveKeys::CurrentGold, Run().currentGold);
        GameStores::Save().Set(SaveKeys::DealPrice, Run().dealPrice);
    }
    EventManager::Bus().GoldTextAmount(Run().currentGold);
    EventManager::Bus().DealTextAmount(Run().dealPrice);
}

void GoldManager::ChangeGoldAmount(int goldAmount) {
    AddGold(goldAmount);
}

}  // namespace ww
