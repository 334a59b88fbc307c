#pragma once
// The outside services' objects: InitSdks and its three handlers, each on a root object that
// survives scene loads, with the local recording clients and the settings of this device.

#include <filesystem>

namespace ww {

class Engine;

// Adds them unless a run already has them (they outlive every scene after the first).
void AddServiceObjects(Engine& engine, const std::filesystem::path& dataDirectory);

}  // namespace ww
