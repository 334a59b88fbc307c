#pragma once
// The merge scene: the board, its tools, the HUD, the managers with their editor values, the
// stage below, lights, camera and sound.

namespace ww {

class Engine;
struct AppContext;

// Opens the game's stores in the context's data directory and builds the whole scene as one
// hierarchy, so that every creation callback sees the scene complete.
void BuildMergeScene(Engine& engine, const AppContext& context);

}  // namespace ww
