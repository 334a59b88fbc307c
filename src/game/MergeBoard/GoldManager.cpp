#include "game/MergeBoard/GoldManager.h"

#include "engine/core/Math.h"
#include "game/Foundation/EventManager.h"
#include "game/Foundation/GameStores.h"
#include "game/Foundation/SaveKeys.h"

#include <cstdint>
#include <limits>

namespace ww {
void GoldManager::OnCreate() {
    currentGold = GameStores::Save().GetInt(SaveKeys::CurrentGold, currentGold);
    dealPrice = GameStores::Save().GetInt(SaveKeys::DealPrice, dealPrice);
}

void GoldManager::OnStart() {
    EventManager::Bus().GoldTextAmount(currentGold);
    EventManager::Bus().DealTextAmount(dealPrice);
}

void GoldManager::OnUpdate() {
    if (!GameStores::Save().HasDeferred()) {
        sinceFirstPayout_ = 0.0f;
        return;
    }
    // Unscaled, so that a paused game still writes what it has earned.
    sinceFirstPayout_ += engine().time().unscaledDeltaTime;
    if (sinceFirstPayout_ >= kPayoutFlushInterval) FlushPayouts();
}

void GoldManager::OnDestroy() { FlushPayouts(); }

void GoldManager::AddGold(int amount) {
    currentGold = SaturatedInt(std::int64_t{currentGold.Get()} + amount);
    GameStores::Save().Set(SaveKeys::CurrentGold, currentGold.Get());
    EventManager::Bus().GoldTextAmount(currentGold);
}

void GoldManager::AddPayout(int amount) {
    currentGold = SaturatedInt(std::int64_t{currentGold.Get()} + amount);
    GameStores::Save().SetDeferred(SaveKeys::CurrentGold, currentGold.Get());
    EventManager::Bus().GoldTextAmount(currentGold);
}

void GoldManager::FlushPayouts() { GameStores::Save().Flush(); }

void GoldManager::TakeGold() {
    currentGold = SaturatedInt(std::int64_t{currentGold.Get()} - dealPrice.Get());
    dealPrice = SaturatedInt(std::int64_t{dealPrice.Get()} + 10);
    {
        // Gold and price change together: a crash between the two would take the gold and keep
        // the old price.
        const auto action = GameStores::Action();
        GameStores::Save().Set(SaveKeys::CurrentGold, currentGold.Get());
        GameStores::Save().Set(SaveKeys::DealPrice, dealPrice.Get());
    }
    EventManager::Bus().GoldTextAmount(currentGold);
    EventManager::Bus().DealTextAmount(dealPrice);
}

void GoldManager::ChangeGoldAmount(int goldAmount) { AddGold(goldAmount); }

}  // namespace ww
