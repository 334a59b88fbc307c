/*
 * Holds shader definitions by name in one registry, built and filled with the built-in shaders on
 * the first call that needs it. Register checks a definition and stores it, replacing one of the
 * same name, and Find hands out shared ownership, so a replaced definition lives on while a caller
 * still holds it.
 */
#include "engine/render/Shader.h"

#include "engine/core/Log.h"

#include <map>

namespace ww {

// Defined in BuiltinShaders.cpp.
std::vector<ShaderDef> BuiltinShaders();

namespace {

struct Registry {
    std::map<std::string, std::shared_ptr<const ShaderDef>> shaders;
    std::uint64_t nextId = 1;
    std::uint64_t generation = 1;
    void Add(ShaderDef def) {
        def.id = nextId++;
        ++generation;
        // Copied before the move: in C++17 the right side of the assignment runs first, so
        // def.name would already be moved from.
        std::string name = def.name;
        shaders[name] = std::make_shared<const ShaderDef>(std::move(def));
    }
    Registry() {
        for (ShaderDef& def : BuiltinShaders()) Add(std::move(def));
    }
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

}  // namespace

bool ShaderLibrary::Register(ShaderDef def) {
    if (def.name.empty()) {
        LogError("ShaderLibrary: a shader needs a name");
        return false;
    }
    if (def.passes.empty()) {
        LogError("ShaderLibrary: shader '" + def.name + "' has no pass");
        return false;
    }
    TheRegistry().Add(std::move(def));
    return true;
}

std::shared_ptr<const ShaderDef> ShaderLibrary::Find(const std::string& name) {
    auto& shaders = TheRegistry().shaders;
    auto it = shaders.find(name);
    return it == shaders.end() ? nullptr : it->second;
}

std::uint64_t ShaderLibrary::Generation() {
    return TheRegistry().generation;
}

std::vector<std::string> ShaderLibrary::Names() {
    std::vector<std::string> out;
    for (const auto& [name, def] : TheRegistry().shaders) out.push_back(name);
    return out;
}

}  // namespace ww
