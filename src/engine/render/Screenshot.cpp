/*
 * Turns a bottom-up RGBA8 buffer into top-down rows and hands it to stb_image_write, logging an
 * error when the buffer does not fit the size or the file cannot be written.
 */
#include "engine/render/Screenshot.h"

#include "engine/core/Log.h"

#include <cerrno>
#include <cstring>

// Private to this file, so another module's copy of the writer cannot clash with it.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace ww {

bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgbaBottomUp) {
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4u;
    // The buffer must match exactly: 2x3 pixels need 24 bytes. Without this the copy below could
    // read past its end.
    if (width <= 0 || height <= 0 || rgbaBottomUp.size() != rowBytes * static_cast<std::size_t>(height)) {
        LogError("Screenshot: cannot write " + path + ": no image of " + std::to_string(width) + "x" +
                 std::to_string(height) + " pixels to save");
        return false;
    }
    std::vector<std::uint8_t> topDown(rgbaBottomUp.size());
    for (int y = 0; y < height; ++y) {
        // Row y comes from row height - 1 - y; with three rows, row 0 takes row 2.
        std::memcpy(topDown.data() + static_cast<std::size_t>(y) * rowBytes,
                    rgbaBottomUp.data() + static_cast<std::size_t>(height - 1 - y) * rowBytes, rowBytes);
    }
    // Cleared first, so that a reason logged below is not left over from an earlier call.
    errno = 0;
    if (!stbi_write_png(path.c_str(), width, height, 4, topDown.data(), static_cast<int>(rowBytes))) {
        LogError("Screenshot: cannot write " + path +
                 (errno ? std::string(": ") + std::strerror(errno) : std::string()));
        return false;
    }
    return true;
}

}  // namespace ww
