/*
 * Resolves a material's shader by name and answers property reads from the material's own values
 * first, then from the shader's defaults. Shader() keeps its lookup result together with the
 * library generation it came from, and the pass count, queue and value getters go through it, so
 * they pick up a library change on their next call.
 */
#include "engine/render/Material.h"

#include "engine/render/Graphics.h"

namespace ww {

std::shared_ptr<Material> Material::Create(std::string shaderName) {
    return std::make_shared<Material>(std::move(shaderName));
}

Material::Material(std::string shaderName) : shaderName_(std::move(shaderName)) {}

void Material::SetShader(std::string shaderName) {
    shaderName_ = std::move(shaderName);
    // Clearing shader_ alone would leave the stored generation matching, and Shader() would return
    // null until the library changed.
    shaderGeneration_ = 0;
    shader_.reset();
}

const std::shared_ptr<const ShaderDef>& Material::Shader() const {
    const std::uint64_t generation = ShaderLibrary::Generation();
    if (shaderGeneration_ != generation) {
        shader_ = ShaderLibrary::Find(shaderName_);
        // Stored after a failed lookup too, so an unknown name is not searched again until the
        // library's generation moves.
        shaderGeneration_ = generation;
    }
    return shader_;
}

int Material::PassCount() const {
    const auto& def = Shader();
    return def ? static_cast<int>(def->passes.size()) : 0;
}

int Material::RenderQueue() const {
    if (renderQueue >= 0) return renderQueue;
    const auto& def = Shader();
    return def ? def->renderQueue : kRenderQueueOpaque;
}

// Reads fall back on the shader's defaults, as drawing does.
float Material::GetFloat(PropertyId n, float fallback) const {
    // Has() tests presence, not kind: an own matrix or texture under this id yields `fallback`,
    // and the shader's default is not consulted.
    if (properties_.Has(n)) return properties_.GetFloat(n, fallback);
    const auto& def = Shader();
    return def ? def->defaults.GetFloat(n, fallback) : fallback;
}

glm::vec4 Material::GetColor(PropertyId n) const {
    if (properties_.Has(n)) return properties_.GetColor(n);
    const auto& def = Shader();
    return def ? def->defaults.GetColor(n) : glm::vec4(1.0f);
}

glm::vec4 Material::GetVector(PropertyId n) const {
    if (properties_.Has(n)) return properties_.GetVector(n);
    const auto& def = Shader();
    return def ? def->defaults.GetVector(n) : glm::vec4(0.0f);
}

glm::mat4 Material::GetMatrix(PropertyId n) const {
    if (properties_.Has(n)) return properties_.GetMatrix(n);
    const auto& def = Shader();
    return def ? def->defaults.GetMatrix(n) : glm::mat4(1.0f);
}

bool Material::SetPass(int pass) const {
    return Graphics::SetPass(*this, pass);
}

}  // namespace ww
