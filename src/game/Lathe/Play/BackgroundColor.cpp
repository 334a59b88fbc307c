/*
 * Picks one colour from the cache whenever a level starts and writes it into the renderer's
 * property overrides; the bus registration lasts from creation to destruction.
 */
#include "game/Lathe/Play/BackgroundColor.h"

#include "engine/core/SceneObject.h"
#include "engine/render/MeshRenderer.h"
#include "game/Lathe/Play/GUIEventDispatcher.h"
#include "game/Lathe/Play/TurningLevelManager.h"

namespace ww {

int BackgroundColor::ColorIndex(int levelIndex, int cacheSize) {
    if (cacheSize <= 0) return -1;
    // In 64 bits: a level of INT_MIN must not overflow on the way.
    const long long i = (static_cast<long long>(levelIndex) - 1) % cacheSize;
    // The remainder keeps the sign of the dividend, so a negative one is shifted up: with 3
    // colours, level 4 gives 0, and level 0 gives -1, then 2.
    return static_cast<int>(i < 0 ? i + cacheSize : i);
}

void BackgroundColor::OnCreate() {
    GUIEventDispatcher::Instance().RegisterEvent(GUIEventID::StartLevel, this, &BackgroundColor::ChangeColor);
}

void BackgroundColor::OnDestroy() {
    GUIEventDispatcher::Instance().RemoveEvent(GUIEventID::StartLevel, this, &BackgroundColor::ChangeColor);
}

void BackgroundColor::ChangeColor(const std::any&) {
    const int i =
        ColorIndex(TurningLevelManager::Instance()->GetPlayerData().levelIndex, static_cast<int>(colorCache.size()));
    // An empty cache leaves the renderer's colour as it is.
    if (i < 0) return;
    if (auto* renderer = GetComponent<MeshRenderer>())
        renderer->PropertyOverrides().SetColor("_Color", colorCache[static_cast<std::size_t>(i)]);
}

}  // namespace ww
