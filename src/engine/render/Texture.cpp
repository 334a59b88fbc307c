/*
 * Builds textures from CPU pixels and keeps two version counters that show what has changed since
 * an upload. FromPixels and Solid both end in the constructor, which settles the size and the
 * buffer length. SetPixels swaps the whole buffer and raises the pixel version, while the wrap and
 * filter setters raise the sampler version.
 */
#include "engine/render/Texture.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace ww {

void FillRgba8(std::vector<std::uint8_t>& pixels, const glm::vec4& color) {
    const std::uint8_t c[4] = {ChannelToByte(color.r), ChannelToByte(color.g), ChannelToByte(color.b),
                               ChannelToByte(color.a)};
    // Whole pixels as one four-byte word each (a loop the compiler vectorises), then any tail.
    std::uint32_t word = 0;
    // Copying bytes keeps r, g, b, a in memory order whatever the machine's byte order, and avoids
    // casting the byte buffer to a wider type.
    std::memcpy(&word, c, sizeof word);
    const std::size_t whole = pixels.size() / 4;
    std::uint8_t* out = pixels.data();
    for (std::size_t i = 0; i < whole; ++i) std::memcpy(out + 4 * i, &word, sizeof word);
    // A 10-byte buffer has 2 whole pixels, so bytes 8 and 9 get c[0] and c[1].
    for (std::size_t i = 4 * whole; i < pixels.size(); ++i) pixels[i] = c[i % 4];
}

Texture::Texture(Key, int width, int height, std::vector<std::uint8_t> rgba8, bool linearFilter, bool renderTarget)
    : width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      pixels_(std::move(rgba8)),
      linearFilter_(linearFilter),
      wrapRepeat_(renderTarget),
      renderTarget_(renderTarget) {
    // A render target leaves before the sizing below, so its pixels_ may stay empty and readers
    // must check the length.
    if (renderTarget_) return;
    const std::size_t want = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4u;
    if (pixels_.size() != want) pixels_.resize(want, 0);
}

Texture::~Texture() = default;

std::shared_ptr<Texture> Texture::FromPixels(int width, int height, std::vector<std::uint8_t> rgba8,
                                             bool linearFilter) {
    if (width < 1 || height < 1) {
        LogError("Texture::FromPixels: size " + std::to_string(width) + "x" + std::to_string(height) +
                 " is not positive; using at least 1x1");
    }
    // Widened before multiplying: 40000 x 20000 x 4 is 3.2 billion, past what a 32-bit int holds.
    const std::size_t want =
        static_cast<std::size_t>(std::max(width, 1)) * static_cast<std::size_t>(std::max(height, 1)) * 4u;
    if (rgba8.size() != want) {
        LogError("Texture::FromPixels: " + std::to_string(rgba8.size()) + " bytes given for " + std::to_string(width) +
                 "x" + std::to_string(height) + " RGBA8 (" + std::to_string(want) +
                 " expected); padding with transparent black");
    }
    return std::make_shared<Texture>(Key{}, width, height, std::move(rgba8), linearFilter);
}

std::shared_ptr<Texture> Texture::Solid(int width, int height, const glm::vec4& color) {
    const int w = std::max(width, 1);
    const int h = std::max(height, 1);
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4u);
    FillRgba8(px, color);
    return std::make_shared<Texture>(Key{}, w, h, std::move(px), true);
}

void Texture::SetPixels(std::vector<std::uint8_t> rgba8) {
    const std::size_t want = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4u;
    if (rgba8.size() != want) {
        LogError("Texture::SetPixels: " + std::to_string(rgba8.size()) + " bytes given for a " +
                 std::to_string(width_) + "x" + std::to_string(height_) + " texture (" + std::to_string(want) +
                 " expected); ignored");
        return;
    }
    pixels_ = std::move(rgba8);
    ++pixelVersion_;
}

glm::vec4 Texture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return glm::vec4(0.0f);
    // Four bytes per texel, row by row: in a texture 4 wide, (1, 2) starts at (2 * 4 + 1) * 4 =
    // 36.
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4u;
    // True for a render target whose CPU mirror was never filled.
    if (i + 3 >= pixels_.size()) return glm::vec4(0.0f);
    return glm::vec4(pixels_[i], pixels_[i + 1], pixels_[i + 2], pixels_[i + 3]) / 255.0f;
}

void Texture::SetWrapRepeat(bool repeat) {
    // Setting the value already held leaves the version alone, so no sampler change is signalled.
    if (repeat == wrapRepeat_) return;
    wrapRepeat_ = repeat;
    ++samplerVersion_;
}

void Texture::SetLinearFilter(bool linear) {
    if (linear == linearFilter_) return;
    linearFilter_ = linear;
    ++samplerVersion_;
}

}  // namespace ww
