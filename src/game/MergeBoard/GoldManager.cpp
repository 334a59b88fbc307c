#include "game/MergeBoard/GoldManager.h"

#include "game/Foundation/EventManager.h"
#include "game/Foundation/GameStores.h"
#include "game/Foundation/SaveKeys.h"

namespace ww {

void GoldManager::OnCreate() {
    currentGold = GameStores::Save().GetInt(SaveKeys::CurrentGold, currentGold);
    dealPrice = GameStores::Save().GetInt(SaveKeys::DealPrice, dealPrice);
}

void GoldManager::OnStart() {
    EventManager::GoldTextAmount(currentGold);
    EventManager::DealTextAmount(dealPrice);
}

void GoldManager::AddGold(int amount) {
    currentGold += amount;
    GameStores::Save().Set(SaveKeys::CurrentGold, currentGold.Get());
    EventManager::GoldTextAmount(currentGold);
}

void GoldManager::TakeGold() {
    currentGold -= dealPrice;
    dealPrice += 10;
    GameStores::Save().Set(SaveKeys::CurrentGold, currentGold.Get());
    GameStores::Save().Set(SaveKeys::DealPrice, dealPrice.Get());
    EventManager::GoldTextAmount(currentGold);
    EventManager::DealTextAmount(dealPrice);
}

void GoldManager::ChangeGoldAmount(int goldAmount) { AddGold(goldAmount); }

}  // namespace ww
