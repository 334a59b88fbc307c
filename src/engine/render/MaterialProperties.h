#pragma once
// Named shader inputs: floats, colours, vectors, matrices and textures. Materials hold one set,
// renderers another (the per-renderer overrides, which win over the material's). Properties are
// keyed by PropertyId: a draw finds each uniform's value by number.

#include "engine/render/PropertyId.h"
#include "engine/render/Texture.h"

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include <memory>
#include <variant>
#include <vector>

namespace ww {

class RenderTexture;

class MaterialProperties {
public:
    enum class Kind { Float, Color, Vector, Matrix, Texture };
    struct Value {
        Kind kind = Kind::Float;
        // A texture may be null: the shader sees white.
        std::variant<float, glm::vec4, glm::mat4, std::shared_ptr<Texture>> data{0.0f};

        // As a float uniform reads it: the float, or a colour's or vector's x; 0 otherwise.
        [[nodiscard]] float AsFloat() const;
        // As a vector uniform reads it: a float in all four, a colour or vector; 0 otherwise.
        [[nodiscard]] glm::vec4 AsVector() const;
        // nullptr unless a matrix / a texture.
        [[nodiscard]] const glm::mat4* AsMatrix() const { return std::get_if<glm::mat4>(&data); }
        [[nodiscard]] const Texture* AsTexture() const;
    };

    void SetFloat(PropertyId id, float value);
    void SetColor(PropertyId id, const glm::vec4& value);
    void SetVector(PropertyId id, const glm::vec4& value);
    void SetMatrix(PropertyId id, const glm::mat4& value);
    void SetTexture(PropertyId id, std::shared_ptr<Texture> texture);
    // Shows the render texture's colour.
    void SetTexture(PropertyId id, const RenderTexture& texture);

    // The stored value, or `fallback` when absent (a float also reads a colour's or vector's x).
    [[nodiscard]] float GetFloat(PropertyId id, float fallback = 0.0f) const;
    [[nodiscard]] glm::vec4 GetColor(PropertyId id, const glm::vec4& fallback = glm::vec4(1.0f)) const;
    [[nodiscard]] glm::vec4 GetVector(PropertyId id, const glm::vec4& fallback = glm::vec4(0.0f)) const;
    [[nodiscard]] glm::mat4 GetMatrix(PropertyId id, const glm::mat4& fallback = glm::mat4(1.0f)) const;
    [[nodiscard]] std::shared_ptr<Texture> GetTexture(PropertyId id) const;

    [[nodiscard]] bool Has(PropertyId id) const { return Find(id) != nullptr; }
    [[nodiscard]] const Value* Find(PropertyId id) const {
        for (const Entry& e : entries_) {
            if (e.id == id) return &e.value;
        }
        return nullptr;
    }
    void Remove(PropertyId id);
    void Clear() { entries_.clear(); }
    [[nodiscard]] bool Empty() const { return entries_.empty(); }
    // Copies every value of `other` over this set's.
    void MergeFrom(const MaterialProperties& other);

private:
    // A handful of properties per set: a scan of small numbers beats any tree or hash.
    struct Entry {
        PropertyId id;
        Value value;
    };
    Value& Slot(PropertyId id, Kind kind);
    std::vector<Entry> entries_;
};

}  // namespace ww
