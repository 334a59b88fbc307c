#pragma once
// What each lathe level starts from (editor values): where the target and the chisel are put,
// and the brush the painter gets.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <memory>

namespace ww {

class SceneObject;
class Texture;

class LevelStartValueCache : public Component {
public:
    Handle<SceneObject> targetSpawnTransform;  // the target takes its position, rotation and scale
    Handle<SceneObject> chiselSpawnTransform;  // the chisel's start point
    std::shared_ptr<Texture> painterTexture;   // the start brush; may be null (a plain square)

    std::string TypeName() const override { return "LevelStartValueCache"; }
};

}  // namespace ww
