#include "game/Periphery/TutorialManager.h"

#include "engine/core/Engine.h"
#include "game/Foundation/GameStores.h"
#include "game/Foundation/SaveKeys.h"
#include "game/MergeBoard/LevelManager.h"
#include "game/MergeBoard/MergableManager.h"
#include "game/MergeBoard/UIManager.h"

namespace ww {

void TutorialManager::OnCreate() {
    TutorialState = GameStores::Save().GetInt(SaveKeys::TutorialState, 0);
    _UIManager = engine().FindObjectOfType<UIManager>(true);
}

void TutorialManager::OnStart() {
    if (TutorialState == 0) {
        LevelManager::ClearProgress();
        // The tool registry reads its saved layout on the first frame too, before or after this
        // wipe depending on the engine's order. A first-time player starts from an empty board
        // either way: a layout read before the wipe is dropped with it.
        if (MergableManager* mergables = engine().FindObjectOfType<MergableManager>(true)) {
            mergables->allMergableSaves.Clear();
        }
        return;
    }
    sceneObject().SetActive(false);
}

void TutorialManager::EndFirstStage() {
    if (UIManager* ui = _UIManager.Get()) {
        if (SceneObject* drop = ui->DropButtonObject()) drop->SetActive(true);
    }
    TutorialState = 1;
    GameStores::Save().Set(SaveKeys::TutorialState, 1);
    sceneObject().SetActive(false);
}

}  // namespace ww
