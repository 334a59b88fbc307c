#pragma once
// The game's colours. Everything is authored sRGB-encoded (as the shaders expect): warm wood
// tones, brass, steel and gold for the tools and the workshop, soft pastels for the HUD.

#include <glm/vec4.hpp>

#include <cstdint>

namespace ww::palette {

// 0xRRGGBB plus an alpha 0..1.
[[nodiscard]] constexpr glm::vec4 Hex(std::uint32_t rgb, float alpha = 1.0f) {
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(rgb & 0xFF) / 255.0f, alpha};
}

// Multiplies the colour part (alpha stays); above 1 lightens, below darkens.
[[nodiscard]] constexpr glm::vec4 Shade(const glm::vec4& c, float k) {
    auto clamp01 = [](float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); };
    return {clamp01(c.r * k), clamp01(c.g * k), clamp01(c.b * k), c.a};
}

// Linear blend from a (t = 0) to b (t = 1).
[[nodiscard]] constexpr glm::vec4 Mix(const glm::vec4& a, const glm::vec4& b, float t) {
    return a + (b - a) * t;
}

// --- workshop ------------------------------------------------------------------------------
inline constexpr glm::vec4 kSky = Hex(0xF6E3C8);       // warm cream behind everything
inline constexpr glm::vec4 kTableTop = Hex(0xC98E55);  // honey oak
inline constexpr glm::vec4 kTableGrain = Hex(0xB27943);
inline constexpr glm::vec4 kTableEdge = Hex(0x8F5A30);
inline constexpr glm::vec4 kBoardFrame = Hex(0x7A4A2A);  // walnut tray around the cells
inline constexpr glm::vec4 kBoardFrameLight = Hex(0x9C643B);
inline constexpr glm::vec4 kCellTop = Hex(0xF3DDB9);  // pale maple tile
inline constexpr glm::vec4 kCellSide = Hex(0xD9B78A);
inline constexpr glm::vec4 kCellInset = Hex(0xE9CDA2);
inline constexpr glm::vec4 kBark = Hex(0x6B4428);
inline constexpr glm::vec4 kBarkDark = Hex(0x4A2E1B);
inline constexpr glm::vec4 kHeartwood = Hex(0xE8C48E);
inline constexpr glm::vec4 kHeartwoodRing = Hex(0xCFA46B);

// --- metals --------------------------------------------------------------------------------
inline constexpr glm::vec4 kIron = Hex(0x8A8F96);
inline constexpr glm::vec4 kSteel = Hex(0xC4CCD6);
inline constexpr glm::vec4 kSteelEdge = Hex(0xEEF3F8);
inline constexpr glm::vec4 kBlueSteel = Hex(0x8FA9C8);
inline constexpr glm::vec4 kBrass = Hex(0xD9A441);
inline constexpr glm::vec4 kCopper = Hex(0xC8744A);
inline constexpr glm::vec4 kSilver = Hex(0xE3E8EE);
inline constexpr glm::vec4 kGold = Hex(0xF2C230);
inline constexpr glm::vec4 kGoldDeep = Hex(0xD19A16);
inline constexpr glm::vec4 kCrystal = Hex(0x9FE8F2);

// --- gems ----------------------------------------------------------------------------------
inline constexpr glm::vec4 kRuby = Hex(0xE8405A);
inline constexpr glm::vec4 kSapphire = Hex(0x3F7BE0);
inline constexpr glm::vec4 kEmerald = Hex(0x2FBF71);
inline constexpr glm::vec4 kAmethyst = Hex(0xA35BE0);

// --- HUD -----------------------------------------------------------------------------------
inline constexpr glm::vec4 kInk = Hex(0x4A3222);  // dark brown text and outlines
inline constexpr glm::vec4 kCream = Hex(0xFFF6E6);
inline constexpr glm::vec4 kPanel = Hex(0xFFF1DC);
inline constexpr glm::vec4 kPanelEdge = Hex(0xE4C59B);
inline constexpr glm::vec4 kMint = Hex(0x7DD3A8);  // Deal: buy
inline constexpr glm::vec4 kMintDark = Hex(0x45A878);
inline constexpr glm::vec4 kCoral = Hex(0xFF8A73);  // Drop: go carve
inline constexpr glm::vec4 kCoralDark = Hex(0xD9604B);
inline constexpr glm::vec4 kSkyBlue = Hex(0x8CC8F0);  // settings, continue
inline constexpr glm::vec4 kSkyBlueDark = Hex(0x5A9BD0);
inline constexpr glm::vec4 kButter = Hex(0xFFD66E);  // money pill, highlights
inline constexpr glm::vec4 kButterDark = Hex(0xE0AE3A);
inline constexpr glm::vec4 kLilac = Hex(0xC7B3F2);
inline constexpr glm::vec4 kGreyCover = Hex(0x9E958C, 0.78f);  // over an impossible Deal
inline constexpr glm::vec4 kShadow = Hex(0x3A2414, 0.28f);
inline constexpr glm::vec4 kTierRed = Hex(0xFF6464);

}  // namespace ww::palette
