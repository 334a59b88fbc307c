#pragma once
// A shader (by name) and its property values. Materials are shared between renderers through
// shared_ptr; a copy is a new, independent instance with the same values.

#include "engine/render/MaterialProperties.h"
#include "engine/render/Shader.h"

#include <cstdint>
#include <memory>
#include <string>

namespace ww {

class Material {
public:
    static std::shared_ptr<Material> Create(std::string shaderName);
    explicit Material(std::string shaderName);
    Material(const Material&) = default;
    Material& operator=(const Material&) = default;

    std::string name;
    int renderQueue = -1;  // -1: the shader's own

    [[nodiscard]] const std::string& ShaderName() const { return shaderName_; }
    void SetShader(std::string shaderName);
    // nullptr when no shader of that name is registered. Looked up once and kept until the
    // name or the library changes (drawing asks for it every frame).
    [[nodiscard]] const std::shared_ptr<const ShaderDef>& Shader() const;
    [[nodiscard]] int PassCount() const;
    [[nodiscard]] int RenderQueue() const;

    [[nodiscard]] MaterialProperties& Properties() { return properties_; }
    [[nodiscard]] const MaterialProperties& Properties() const { return properties_; }
    void SetFloat(PropertyId n, float v) { properties_.SetFloat(n, v); }
    void SetColor(PropertyId n, const glm::vec4& v) { properties_.SetColor(n, v); }
    void SetVector(PropertyId n, const glm::vec4& v) { properties_.SetVector(n, v); }
    void SetMatrix(PropertyId n, const glm::mat4& v) { properties_.SetMatrix(n, v); }
    void SetTexture(PropertyId n, std::shared_ptr<Texture> t) { properties_.SetTexture(n, std::move(t)); }
    void SetTexture(PropertyId n, const RenderTexture& t) { properties_.SetTexture(n, t); }
    [[nodiscard]] float GetFloat(PropertyId n, float fallback = 0.0f) const;
    [[nodiscard]] glm::vec4 GetColor(PropertyId n) const;
    [[nodiscard]] glm::vec4 GetVector(PropertyId n) const;
    [[nodiscard]] glm::mat4 GetMatrix(PropertyId n) const;
    [[nodiscard]] std::shared_ptr<Texture> GetTexture(PropertyId n) const { return properties_.GetTexture(n); }
    [[nodiscard]] bool HasProperty(PropertyId n) const { return properties_.Has(n); }

    // Makes pass `pass` the active one for Graphics::DrawMeshNow, with the values as they are
    // now (later changes need another SetPass). False (and an error line) for a missing pass.
    bool SetPass(int pass) const;

private:
    std::string shaderName_;
    MaterialProperties properties_;
    mutable std::shared_ptr<const ShaderDef> shader_;
    mutable std::uint64_t shaderGeneration_ = 0;  // of the library when shader_ was found; 0: never
};

}  // namespace ww
