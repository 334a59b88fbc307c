#include "game/MergeBoard/GoldManager.h"

#include "game/Foundation/EventManager.h"
#include "game/Foundation/GameStores.h"
#include "game/Foundation/SaveKeys.h"

#include <cstdint>
#include <limits>

namespace ww {
namespace {

// Gold and price stay ints on disk and on screen; a sum past the int limit stops at the limit
// instead of wrapping into a negative amount.
int Saturated(std::int64_t value) {
    constexpr std::int64_t lo = std::numeric_limits<int>::min();
    constexpr std::int64_t hi = std::numeric_limits<int>::max();
    return static_cast<int>(value < lo ? lo : (value > hi ? hi : value));
}

}  // namespace

void GoldManager::OnCreate() {
    currentGold = GameStores::Save().GetInt(SaveKeys::CurrentGold, currentGold);
    dealPrice = GameStores::Save().GetInt(SaveKeys::DealPrice, dealPrice);
}

void GoldManager::OnStart() {
    EventManager::GoldTextAmount(currentGold);
    EventManager::DealTextAmount(dealPrice);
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
    currentGold = Saturated(std::int64_t{currentGold.Get()} + amount);
    GameStores::Save().Set(SaveKeys::CurrentGold, currentGold.Get());
    EventManager::GoldTextAmount(currentGold);
}

void GoldManager::AddPayout(int amount) {
    currentGold = Saturated(std::int64_t{currentGold.Get()} + amount);
    GameStores::Save().SetDeferred(SaveKeys::CurrentGold, currentGold.Get());
    EventManager::GoldTextAmount(currentGold);
}

void GoldManager::FlushPayouts() { GameStores::Save().Flush(); }

void GoldManager::TakeGold() {
    currentGold = Saturated(std::int64_t{currentGold.Get()} - dealPrice.Get());
    dealPrice = Saturated(std::int64_t{dealPrice.Get()} + 10);
    {
        // Gold and price change together: a crash between the two would take the gold and keep
        // the old price.
        const auto action = GameStores::Action();
        GameStores::Save().Set(SaveKeys::CurrentGold, currentGold.Get());
        GameStores::Save().Set(SaveKeys::DealPrice, dealPrice.Get());
    }
    EventManager::GoldTextAmount(currentGold);
    EventManager::DealTextAmount(dealPrice);
}

void GoldManager::ChangeGoldAmount(int goldAmount) { AddGold(goldAmount); }

}  // namespace ww
