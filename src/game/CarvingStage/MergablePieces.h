#pragma once
// A tool's breakable model: when the tool shatters, its handle goes and the blade's pieces
// burst apart with sparks.

#include "engine/core/Component.h"

#include <glm/vec3.hpp>

#include <vector>

namespace ww {

class ParticleEffect;
class Random;
class Rigidbody;

class MergablePieces : public Component {
public:
    // The world's forward axis: the way the main camera looks at the scene.
    static constexpr glm::vec3 kWorldForward{0.0f, 0.0f, 1.0f};

    std::vector<Handle<Rigidbody>> rigidbodies;  // editor value: the pieces, inactive until the burst
    Handle<SceneObject> _handle;                 // editor value
    Handle<ParticleEffect> _sparkParticle;       // editor value; may be empty

    void ShatterAnim(const glm::vec3& explosionPos);

    // A uniformly random point inside the unit sphere.
    [[nodiscard]] static glm::vec3 InsideUnitSphere(Random& random);

    std::string TypeName() const override { return "MergablePieces"; }
};

}  // namespace ww
