#pragma once
// The player's economy: gold owned and the price of the next Deal purchase. Both are static
// for the whole run, kept in the save store and announced on the event bus on every change.

#include "engine/core/Component.h"
#include "game/Foundation/PerRun.h"

namespace ww {

class GoldManager : public Component {
public:
    static inline PerRun<int> currentGold{100};
    static inline PerRun<int> dealPrice{100};

    void OnCreate() override;
    void OnStart() override;

    // Gold earned by a tool cutting the log.
    static void AddGold(int amount);
    // A Deal purchase: gold minus the price, the price 10 more. The Deal handler only calls it
    // when the gold covers the price; no lower limit is applied here.
    static void TakeGold();
    // Same as AddGold, for a scene binding.
    static void ChangeGoldAmount(int goldAmount);

    std::string TypeName() const override { return "GoldManager"; }
};

}  // namespace ww
