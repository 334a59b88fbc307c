#pragma once
// The registry of the live tool items and the keeper of the saved layout (cell id -> tier),
// which is written to the save store on every change.

#include "engine/store/OrderedMap.h"
#include "game/Foundation/Enums.h"
#include "game/Foundation/Singleton.h"

#include <glm/vec2.hpp>

#include <vector>

namespace ww {

class MergableController;

using MergableSaves = OrderedMap<glm::vec2, int>;

class MergableManager : public Singleton<MergableManager> {
public:
    // The saved layout: every tool on the board (falling ones included) by its cell id.
    MergableSaves allMergableSaves;
    // Every live tool item, in the order of creation.
    std::vector<Handle<MergableController>> mergables;
    // The tools rest on the grid until Drop is pressed.
    DropState dropState = DropState::GRID;

    void OnStart() override;

    // Adds (ID, level) unless ID is already saved; writes the whole layout in every case.
    void AddToAllMergableList(glm::vec2 ID, int mergableLevel);
    // Removes ID's entry if there is one; writes the whole layout in every case.
    void RemoveFromMergableList(glm::vec2 ID);
    // Writes the whole layout to the save store under "AllMergablesList".
    void WriteSaves();
    void Carve();
    // Destroys every live tool and empties the list; the saved layout is kept.
    void ClearAll();
    void MakeMergablesUntouchable();

    void Register(MergableController* mergable);
    void Unregister(const MergableController* mergable);
    // The live tools, in order of creation.
    [[nodiscard]] std::vector<MergableController*> LiveMergables() const;

    std::string TypeName() const override { return "MergableManager"; }
};

}  // namespace ww
