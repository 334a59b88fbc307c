#pragma once
#include <string>
#include <typeinfo>

namespace ww {

// Readable name of a type, without the engine's namespace: "GameManager", "Camera".
std::string DemangledTypeName(const std::type_info& type);

template <class T>
std::string TypeNameOf() {
    return DemangledTypeName(typeid(T));
}

}  // namespace ww
