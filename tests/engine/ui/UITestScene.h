#pragma once
// A small headless UI scene for tests: a 540 x 960 screen, a canvas with the 1080 x 1920
// reference (scale 0.5), the UI system registered, and helpers to add boxes and to tap.

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UI.h"
#include "engine/ui/UISystem.h"

#include <gtest/gtest.h>

namespace ww::test {

inline EngineConfig UIEngineConfig(int width = 540, int height = 960) {
    EngineConfig c;
    c.fixedFrameTime = 1.0f / 60.0f;
    c.headless = true;
    c.screen.width = width;
    c.screen.height = height;
    return c;
}

class UIScene {
public:
    explicit UIScene(int width = 540, int height = 960) : engine(UIEngineConfig(width, height)) {
        engine.AddSystem(&ui);
        canvasObject = engine.CreateObject("Canvas");
        canvas = canvasObject->AddComponent<Canvas>();
    }

    // A fixed-size box anchored at `anchor` of its parent (default: the canvas), pivot centred.
    SceneObject* Box(const std::string& name, glm::vec2 anchor, glm::vec2 position, glm::vec2 size,
                     SceneObject* parent = nullptr, bool image = true) {
        SceneObject* o = engine.CreateObject(name, parent ? parent : canvasObject);
        o->AddComponent<RectTransform>()->Place(anchor, position, size);
        if (image) o->AddComponent<Image>();
        return o;
    }

    // A button with an image; counts its clicks into `clicks`.
    Button* MakeButton(const std::string& name, glm::vec2 anchor, glm::vec2 position, glm::vec2 size, int* clicks,
                       SceneObject* parent = nullptr) {
        SceneObject* o = Box(name, anchor, position, size, parent);
        Button* b = o->AddComponent<Button>();
        if (clicks) b->AddListener([clicks] { ++*clicks; });
        return b;
    }

    void Down(glm::vec2 p) {
        engine.input().PushDown(p);
        engine.Tick(0.0f);
    }
    void Move(glm::vec2 p) {
        engine.input().PushMove(p);
        engine.Tick(0.0f);
    }
    void Up(glm::vec2 p) {
        engine.input().PushUp(p);
        engine.Tick(0.0f);
    }
    void Tap(glm::vec2 down, glm::vec2 up) {
        Down(down);
        Up(up);
    }
    void Tap(glm::vec2 p) { Tap(p, p); }

    UISystem ui;  // declared before the engine: it must outlive its registration
    Engine engine;
    SceneObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
};

}  // namespace ww::test
