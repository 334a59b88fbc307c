#pragma once
// Places a unit quad (facing +z) `distanceToCamera` in front of the main camera and scales it so
// that it exactly fills the view: the backdrop behind the whole scene.

#include "engine/core/Component.h"

namespace ww {

class BackgroundFitCamera : public Component {
public:
    float distanceToCamera = 40.0f;  // editor value, scene units

    // Fits the object to the main camera now; false without one.
    bool Fit();

    void OnCreate() override { Fit(); }
    // Again every frame: the window can be resized and the camera's view widened.
    void OnLateUpdate() override { Fit(); }
    std::string TypeName() const override { return "BackgroundFitCamera"; }
};

}  // namespace ww
