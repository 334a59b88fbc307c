#pragma once
// Named shader inputs: floats, colours, vectors, matrices and textures. Materials hold one set,
// renderers another (the per-renderer overrides, which win over the material's).

#include "engine/render/Texture.h"

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include <map>
#include <memory>
#include <string>
#include <variant>

namespace ww {

class RenderTexture;

class MaterialProperties {
public:
    enum class Kind { Float, Color, Vector, Matrix, Texture };
    struct Value {
        Kind kind = Kind::Float;
        float f = 0.0f;
        glm::vec4 v{0.0f};
        glm::mat4 m{1.0f};
        std::shared_ptr<Texture> texture;  // may be null: the shader sees white
    };

    void SetFloat(const std::string& name, float value);
    void SetColor(const std::string& name, const glm::vec4& value);
    void SetVector(const std::string& name, const glm::vec4& value);
    void SetMatrix(const std::string& name, const glm::mat4& value);
    void SetTexture(const std::string& name, std::shared_ptr<Texture> texture);
    // Shows the render texture's colour.
    void SetTexture(const std::string& name, const RenderTexture& texture);

    // The stored value, or `fallback` when absent (a float also reads a colour's or vector's x).
    [[nodiscard]] float GetFloat(const std::string& name, float fallback = 0.0f) const;
    [[nodiscard]] glm::vec4 GetColor(const std::string& name, const glm::vec4& fallback = glm::vec4(1.0f)) const;
    [[nodiscard]] glm::vec4 GetVector(const std::string& name, const glm::vec4& fallback = glm::vec4(0.0f)) const;
    [[nodiscard]] glm::mat4 GetMatrix(const std::string& name, const glm::mat4& fallback = glm::mat4(1.0f)) const;
    [[nodiscard]] std::shared_ptr<Texture> GetTexture(const std::string& name) const;

    [[nodiscard]] bool Has(const std::string& name) const { return values_.count(name) != 0; }
    [[nodiscard]] const Value* Find(const std::string& name) const;
    void Remove(const std::string& name) { values_.erase(name); }
    void Clear() { values_.clear(); }
    [[nodiscard]] bool Empty() const { return values_.empty(); }
    [[nodiscard]] const std::map<std::string, Value>& All() const { return values_; }
    // Copies every value of `other` over this set's.
    void MergeFrom(const MaterialProperties& other);

private:
    Value& Slot(const std::string& name, Kind kind);
    std::map<std::string, Value> values_;
};

}  // namespace ww
