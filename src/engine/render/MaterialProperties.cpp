/*
 * Keeps each named input in a map as a Value tagged with its kind. Setters go through Slot, which
 * creates or retags the entry, and getters go through Find and check the tag before reading.
 * Colours and vectors share one member, so either can be read as the other.
 */
#include "engine/render/MaterialProperties.h"

#include "engine/render/RenderTexture.h"

namespace ww {

// Only the tag changes here. A name that held a texture and is then set to a float keeps its
// texture pointer, and so the texture, until the entry is overwritten or removed.
MaterialProperties::Value& MaterialProperties::Slot(const std::string& name, Kind kind) {
    Value& v = values_[name];
    v.kind = kind;
    return v;
}

void MaterialProperties::SetFloat(const std::string& name, float value) { Slot(name, Kind::Float).f = value; }
void MaterialProperties::SetColor(const std::string& name, const glm::vec4& value) { Slot(name, Kind::Color).v = value; }
void MaterialProperties::SetVector(const std::string& name, const glm::vec4& value) { Slot(name, Kind::Vector).v = value; }
void MaterialProperties::SetMatrix(const std::string& name, const glm::mat4& value) { Slot(name, Kind::Matrix).m = value; }
void MaterialProperties::SetTexture(const std::string& name, std::shared_ptr<Texture> texture) {
    Slot(name, Kind::Texture).texture = std::move(texture);
}
void MaterialProperties::SetTexture(const std::string& name, const RenderTexture& texture) {
    // The entry shares the colour texture itself and keeps no link to the render texture.
    SetTexture(name, texture.ColorTexture());
}

const MaterialProperties::Value* MaterialProperties::Find(const std::string& name) const {
    auto it = values_.find(name);
    // Map entries do not move, so the pointer stays valid until this name is removed or the set is
    // cleared.
    return it == values_.end() ? nullptr : &it->second;
}

float MaterialProperties::GetFloat(const std::string& name, float fallback) const {
    const Value* v = Find(name);
    if (!v) return fallback;
    switch (v->kind) {
    case Kind::Float: return v->f;
    case Kind::Color:
    // A colour of (0.2, 0.5, 1, 1) reads as 0.2.
    case Kind::Vector: return v->v.x;
    default: return fallback;
    }
}

glm::vec4 MaterialProperties::GetColor(const std::string& name, const glm::vec4& fallback) const {
    const Value* v = Find(name);
    return v && (v->kind == Kind::Color || v->kind == Kind::Vector) ? v->v : fallback;
}

glm::vec4 MaterialProperties::GetVector(const std::string& name, const glm::vec4& fallback) const {
    const Value* v = Find(name);
    return v && (v->kind == Kind::Color || v->kind == Kind::Vector) ? v->v : fallback;
}

glm::mat4 MaterialProperties::GetMatrix(const std::string& name, const glm::mat4& fallback) const {
    const Value* v = Find(name);
    return v && v->kind == Kind::Matrix ? v->m : fallback;
}

std::shared_ptr<Texture> MaterialProperties::GetTexture(const std::string& name) const {
    const Value* v = Find(name);
    // Null can mean absent, another kind or a stored null; Has tells only whether the name exists.
    return v && v->kind == Kind::Texture ? v->texture : nullptr;
}

void MaterialProperties::MergeFrom(const MaterialProperties& other) {
    // Whole values are replaced, kind included, and names missing from the other set stay: a=1,
    // b=2 merged with b=3 gives a=1, b=3.
    for (const auto& [name, value] : other.values_) values_[name] = value;
}

}  // namespace ww
