#pragma once
// PNG files of RGBA8 pixel buffers (rows bottom-up, as GL reads them).

#include <cstdint>
#include <string>
#include <vector>

namespace ww {

// Writes a PNG (top row first, as image viewers expect); false and an error line on failure.
bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgbaBottomUp);

}  // namespace ww
