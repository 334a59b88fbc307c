/*
 * Forwards a component's enabling and routine calls to the engine of its owning object, and
 * derives readable type names for dumps. Apart from the destructor, the engine calls here need an
 * owner.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/TypeName.h"

#include <nlohmann/json.hpp>

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace ww {

Component::~Component() {
    // By now the derived part is gone, so Unregister may use only the address and base fields.
    if (owner_) owner_->engine().Unregister(*this);
}

Engine& Component::engine() const {
    return owner_->engine();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    Engine::Batch batch(engine());
    // Must change before the refresh, which compares it with the live state to choose OnEnable or
    // OnDisable.
    enabled_ = enabled;
    owner_->engine().RefreshComponent(*this, owner_->ActiveInHierarchy() && !owner_->IsPendingDestroy());
}

RoutineId Component::StartRoutine(Routine routine) {
    return engine().StartRoutine(*this, std::move(routine));
}
void Component::StopRoutine(RoutineId id) {
    engine().StopRoutine(id);
}
void Component::StopAllRoutines() {
    engine().StopRoutines(*this);
}

std::string DemangledTypeName(const std::type_info& type) {
    const char* mangled = type.name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    for (const std::string noise : {"(anonymous namespace)::", "ww::"}) {
        // Searches again from the start after each cut, so ww::A<ww::B> becomes A<B>.
        for (auto at = name.find(noise); at != std::string::npos; at = name.find(noise)) name.erase(at, noise.size());
    }
    return name;
}

std::string Component::TypeName() const {
    // Dereferencing a polymorphic object yields its dynamic type, so subclasses get their own name
    // without overriding this.
    return DemangledTypeName(typeid(*this));
}

void Component::Report(nlohmann::json& /*out*/) const {}

}  // namespace ww
