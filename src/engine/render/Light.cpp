/*
 * Writes the light's values into a JSON report, colours as red, green, blue arrays.
 */
#include "engine/render/Light.h"

#include <nlohmann/json.hpp>

namespace ww {

void Light::Report(nlohmann::json& out) const {
    out["color"] = {color.r, color.g, color.b};
    out["intensity"] = intensity;
    out["ambient"] = {ambient.r, ambient.g, ambient.b};
}

}  // namespace ww
