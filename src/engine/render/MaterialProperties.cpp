/*
 * Stores shader inputs as a flat list of id and tagged value pairs. Writes go through Slot(),
 * which finds or appends the entry and sets its kind, after which the setter fills in the data.
 * Reads go through Find() and return the caller's fallback when the entry is absent or of a kind
 * the getter does not accept.
 */
#include "engine/render/MaterialProperties.h"

#include "engine/render/RenderTexture.h"

#include <algorithm>

namespace ww {

float MaterialProperties::Value::AsFloat() const {
    if (const float* f = std::get_if<float>(&data)) return *f;
    if (const glm::vec4* v = std::get_if<glm::vec4>(&data)) return v->x;
    return 0.0f;
}

glm::vec4 MaterialProperties::Value::AsVector() const {
    // A stored 0.5 is read as (0.5, 0.5, 0.5, 0.5).
    if (const float* f = std::get_if<float>(&data)) return glm::vec4(*f);
    if (const glm::vec4* v = std::get_if<glm::vec4>(&data)) return *v;
    return glm::vec4(0.0f);
}

const Texture* MaterialProperties::Value::AsTexture() const {
    const auto* t = std::get_if<std::shared_ptr<Texture>>(&data);
    // A null result covers both a value of another kind and a texture entry that holds null.
    return t ? t->get() : nullptr;
}

MaterialProperties::Value& MaterialProperties::Slot(PropertyId id, Kind kind) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; });
    // Reusing the entry keeps ids unique, which Find() relies on since it stops at the first
    // match. The reference points into entries_, so it must be used before another entry is added
    // or removed.
    Value& v = it != entries_.end() ? it->value : entries_.emplace_back(Entry{id, {}}).value;
    // The kind is kept beside the variant because colours and vectors are both stored as vec4. The
    // caller has to assign matching data straight away, as the old data is still in place here.
    v.kind = kind;
    return v;
}

void MaterialProperties::SetFloat(PropertyId id, float value) {
    Slot(id, Kind::Float).data = value;
}
void MaterialProperties::SetColor(PropertyId id, const glm::vec4& value) {
    Slot(id, Kind::Color).data = value;
}
void MaterialProperties::SetVector(PropertyId id, const glm::vec4& value) {
    Slot(id, Kind::Vector).data = value;
}
void MaterialProperties::SetMatrix(PropertyId id, const glm::mat4& value) {
    Slot(id, Kind::Matrix).data = value;
}
void MaterialProperties::SetTexture(PropertyId id, std::shared_ptr<Texture> texture) {
    Slot(id, Kind::Texture).data = std::move(texture);
}
void MaterialProperties::SetTexture(PropertyId id, const RenderTexture& texture) {
    SetTexture(id, texture.ColorTexture());
}

void MaterialProperties::Remove(PropertyId id) {
    std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
}

float MaterialProperties::GetFloat(PropertyId id, float fallback) const {
    const Value* v = Find(id);
    if (!v || v->kind == Kind::Matrix || v->kind == Kind::Texture) return fallback;
    return v->AsFloat();
}

glm::vec4 MaterialProperties::GetColor(PropertyId id, const glm::vec4& fallback) const {
    const Value* v = Find(id);
    // Stricter than AsVector(): a stored float is not spread over four components here but gives
    // the fallback.
    return v && (v->kind == Kind::Color || v->kind == Kind::Vector) ? v->AsVector() : fallback;
}

glm::vec4 MaterialProperties::GetVector(PropertyId id, const glm::vec4& fallback) const {
    const Value* v = Find(id);
    return v && (v->kind == Kind::Color || v->kind == Kind::Vector) ? v->AsVector() : fallback;
}

glm::mat4 MaterialProperties::GetMatrix(PropertyId id, const glm::mat4& fallback) const {
    const Value* v = Find(id);
    const glm::mat4* m = v ? v->AsMatrix() : nullptr;
    return m ? *m : fallback;
}

std::shared_ptr<Texture> MaterialProperties::GetTexture(PropertyId id) const {
    const Value* v = Find(id);
    const auto* t = v ? std::get_if<std::shared_ptr<Texture>>(&v->data) : nullptr;
    return t ? *t : nullptr;
}

void MaterialProperties::MergeFrom(const MaterialProperties& other) {
    // Ids found only in this set keep their values. Assigning the whole Value replaces kind and
    // data together.
    for (const Entry& e : other.entries_) Slot(e.id, e.value.kind) = e.value;
}

}  // namespace ww
