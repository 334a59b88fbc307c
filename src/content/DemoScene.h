#pragma once
namespace ww {
class Engine;
// A small scene that shows every presentation piece at once: a lit cube, a button with a text
// label, and a sound when the button is clicked.
void BuildDemoScene(Engine& engine);
}  // namespace ww
