// The painter and the pictures made with it.

#include "content/assets/Palette.h"
#include "content/assets/Pictures.h"
#include "content/assets/SpriteCanvas.h"
#include "content/assets/ToolShapes.h"
#include "engine/render/Texture.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <cmath>
#include <numbers>

namespace ww {
namespace {

// Checks painted pictures by measuring their pixels instead of comparing them with stored images.
// The canvas tests work on shapes whose area, blend or distance can be computed by hand, and use
// this sum, in which a fully covered pixel adds 1 and a rim pixel a fraction. The picture tests
// call the drawing functions and look at size, a few telling pixels and the covered share of the
// texture. Pictures that must be told apart are compared byte by byte at equal size, so a
// difference comes from what is drawn.
float AlphaSum(const SpriteCanvas& c) {
    float sum = 0.0f;
    for (int y = 0; y < c.Height(); ++y) {
        for (int x = 0; x < c.Width(); ++x) sum += c.Pixel(x, y).a;
    }
    return sum;
}

float Coverage(const Texture& t) {
    float sum = 0.0f;
    // Alpha is the fourth byte of each RGBA pixel, hence the start at 3 and the step of 4. The
    // result is a share from 0 to 1, so one limit can serve pictures of different sizes.
    for (std::size_t i = 3; i < t.Pixels().size(); i += 4) sum += static_cast<float>(t.Pixels()[i]) / 255.0f;
    return sum / static_cast<float>(t.Width() * t.Height());
}

TEST(SpriteCanvas, AntiAliasedCircleHasTheRightArea) {
    SpriteCanvas c(64, 64);
    // About 1320 pixels, so the one percent allowed below is some 13 pixels. Without soft edges
    // the sum could only be a whole number of pixels.
    const float area = std::numbers::pi_v<float> * 20.5f * 20.5f;
    c.FillCircle({32.0f, 32.0f}, 20.5f, SpriteCanvas::Solid(glm::vec4(1.0f)));
    EXPECT_NEAR(AlphaSum(c), area, 0.01f * area);
    EXPECT_FLOAT_EQ(c.Pixel(32, 32).a, 1.0f);
    EXPECT_FLOAT_EQ(c.Pixel(2, 2).a, 0.0f);
    // Pixel 52 has its centre at 52.5, which is 32 + 20.5, so it must be partly covered.
    const float edge = c.Pixel(52, 32).a;  // the rim runs through this pixel's centre
    EXPECT_GT(edge, 0.0f);
    EXPECT_LT(edge, 1.0f);
}

TEST(SpriteCanvas, ComposesOverWithStraightAlphaOut) {
    SpriteCanvas c(4, 4);
    c.FillRoundedRect({0, 0}, {4, 4}, 0.0f, SpriteCanvas::Solid({0, 0, 1, 1}));
    // Half red over solid blue gives 0.5 red and 0.5 blue, and the alpha is 0.5 + 0.5 * 1 = 1.
    c.FillRoundedRect({0, 0}, {4, 4}, 0.0f, SpriteCanvas::Solid({1, 0, 0, 0.5f}));
    const glm::vec4 p = c.Pixel(1, 1);
    EXPECT_NEAR(p.r, 0.5f, 1e-4f);
    EXPECT_NEAR(p.b, 0.5f, 1e-4f);
    EXPECT_NEAR(p.a, 1.0f, 1e-4f);
    // Half-transparent red on nothing stays pure red at half alpha (not darkened).
    SpriteCanvas d(4, 4);
    d.FillRoundedRect({0, 0}, {4, 4}, 0.0f, SpriteCanvas::Solid({1, 0, 0, 0.5f}));
    const auto bytes = d.ToRGBA8();
    EXPECT_EQ(bytes[0], 255);
    // Half alpha is 127.5 of 255, which is rounded up to 128.
    EXPECT_EQ(bytes[3], 128);
    // Rows run bottom-up: a shape in the bottom row shows in the first bytes.
    SpriteCanvas e(4, 4);
    e.FillRoundedRect({0, 0}, {4, 1}, 0.0f, SpriteCanvas::Solid(glm::vec4(1.0f)));
    EXPECT_EQ(e.ToRGBA8()[3], 255);
    // Three rows of four pixels at four bytes each are skipped, and 3 more bytes lead to the alpha
    // of the top row's first pixel.
    EXPECT_EQ(e.ToRGBA8()[4 * 4 * 3 + 3], 0);
}

TEST(SpriteCanvas, ConvexDistanceIgnoresWinding) {
    const std::vector<glm::vec2> ccw = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
    const std::vector<glm::vec2> cw = {{0, 0}, {0, 2}, {2, 2}, {2, 0}};
    // One point inside, one to the right and one below, so both signs of the distance are
    // compared.
    for (const glm::vec2 p : {glm::vec2(1, 1), glm::vec2(3, 1), glm::vec2(1, -0.5f)}) {
        EXPECT_FLOAT_EQ(SpriteCanvas::ConvexDistance(p, ccw), SpriteCanvas::ConvexDistance(p, cw));
    }
    // The distance is negative inside: the middle of the 2 by 2 square is 1 away from every edge.
    EXPECT_FLOAT_EQ(SpriteCanvas::ConvexDistance({1, 1}, ccw), -1.0f);
    EXPECT_FLOAT_EQ(SpriteCanvas::ConvexDistance({3, 1}, ccw), 1.0f);
    // Beyond a corner the distance is to the corner itself: grown shapes get round corners.
    EXPECT_NEAR(SpriteCanvas::ConvexDistance({3, 3}, ccw), std::sqrt(2.0f), 1e-5f);
}

TEST(Pictures, ToolPicturesHaveTheSizeAskedAndShowTheTool) {
    for (int size : {48, 128, 256}) {
        for (int tier = kMinToolTier; tier <= kMaxToolTier; ++tier) {
            SCOPED_TRACE("size " + std::to_string(size) + " tier " + std::to_string(tier));
            auto t = DrawToolPicture(tier, size);
            // A null picture ends the test here, before the lines below use the pointer.
            ASSERT_TRUE(t);
            EXPECT_EQ(t->Width(), size);
            EXPECT_EQ(t->Height(), size);
            // Transparent corners (a sticker on nothing), a solid tool across the middle.
            EXPECT_EQ(t->GetPixel(0, 0).a, 0.0f);
            EXPECT_EQ(t->GetPixel(size - 1, size - 1).a, 0.0f);
            EXPECT_EQ(t->GetPixel(size / 2, size / 2).a, 1.0f);
            // The limits catch a picture left nearly empty as well as one whose background was
            // filled in.
            const float cover = Coverage(*t);
            EXPECT_GT(cover, 0.08f);
            EXPECT_LT(cover, 0.7f);
        }
    }
}

TEST(Pictures, ToolPicturesOfDifferentTiersDiffer) {
    std::vector<std::shared_ptr<Texture>> pictures;
    for (int tier = kMinToolTier; tier <= kMaxToolTier; ++tier) pictures.push_back(DrawToolPicture(tier, 64));
    for (std::size_t a = 0; a < pictures.size(); ++a) {
        // Starting at a + 1 visits each pair once and never compares a picture with itself.
        for (std::size_t b = a + 1; b < pictures.size(); ++b) {
            EXPECT_NE(pictures[a]->Pixels(), pictures[b]->Pixels()) << a << " vs " << b;
        }
    }
}

TEST(Pictures, HudSpritesHaveTheSizesAsked) {
    struct Case {
        const char* name;
        Sprite sprite;
        glm::ivec2 size;
    };
    const Case cases[] = {
        {"button", DrawButtonSprite({240, 120}, 40.0f, palette::kMint, palette::kMintDark), {240, 120}},
        {"box", DrawRoundedBoxSprite({128, 96}, 30.0f, palette::kPanel, palette::kPanelEdge, 5.0f), {128, 96}},
        {"round", DrawRoundButtonSprite(100, palette::kSkyBlue, palette::kSkyBlueDark), {100, 100}},
        {"coin", DrawCoinSprite(64), {64, 64}},
        {"sound on", DrawSoundIcon(96, true), {96, 96}},
        {"sound off", DrawSoundIcon(96, false), {96, 96}},
        {"vibration on", DrawVibrationIcon(96, true), {96, 96}},
        {"vibration off", DrawVibrationIcon(96, false), {96, 96}},
        {"gear", DrawGearIcon(80), {80, 80}},
        {"arrow", DrawArrowIcon(80), {80, 80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The sprite must hold something before its texture is read.
        ASSERT_TRUE(c.sprite);
        EXPECT_EQ(c.sprite.texture->Width(), c.size.x);
        EXPECT_EQ(c.sprite.texture->Height(), c.size.y);
        EXPECT_EQ(c.sprite.PixelSize(), glm::vec2(c.size));
        EXPECT_GT(Coverage(*c.sprite.texture), 0.05f);
        // Nine-slice borders leave a middle to stretch.
        EXPECT_LT(c.sprite.border.x + c.sprite.border.z, static_cast<float>(c.size.x));
        EXPECT_LT(c.sprite.border.y + c.sprite.border.w, static_cast<float>(c.size.y));
    }
    // On and off icons must be told apart.
    EXPECT_NE(DrawSoundIcon(64, true).texture->Pixels(), DrawSoundIcon(64, false).texture->Pixels());
    EXPECT_NE(DrawVibrationIcon(64, true).texture->Pixels(), DrawVibrationIcon(64, false).texture->Pixels());
}

TEST(Pictures, CoinIsGoldAndParticlesAreWhite) {
    const Sprite coin = DrawCoinSprite(64);
    // This point is 12 pixels left of the middle, on the coin's face.
    const glm::vec4 mid = coin.texture->GetPixel(20, 32);
    EXPECT_GT(mid.r, mid.b + 0.3f);  // warm yellow
    EXPECT_EQ(mid.a, 1.0f);
    for (auto t : {DrawSoftDot(32), DrawSparkle(32)}) {
        EXPECT_EQ(t->Width(), 32);
        // In a 32 pixel picture the true middle lies between pixels 15 and 16, so this one is just
        // beside it and the alpha is only asked to exceed 0.8.
        const glm::vec4 centre = t->GetPixel(16, 16);
        EXPECT_GT(centre.a, 0.8f);
        EXPECT_NEAR(centre.r, 1.0f, 0.01f);
        EXPECT_EQ(t->GetPixel(0, 0).a, 0.0f);
    }
}

TEST(Pictures, TierBadgeShowsItsNumber) {
    // One digit and two digits, since the longer number has to fit the same disc.
    for (int tier : {1, 10}) {
        auto badge = DrawTierBadge(tier, 64);
        ASSERT_TRUE(badge);
        EXPECT_EQ(badge->Width(), 64);
        EXPECT_EQ(badge->Height(), 64);
        // Cream digits over the tier colour: some near-white pixels inside the disc.
        int light = 0;
        // Only the middle 32 by 32 pixels are scanned, which keeps the badge's outer parts out of
        // the count.
        for (int y = 16; y < 48; ++y) {
            for (int x = 16; x < 48; ++x) {
                const glm::vec4 p = badge->GetPixel(x, y);
                if (p.r > 0.95f && p.g > 0.92f && p.b > 0.85f) ++light;
            }
        }
        // More than 20 of the 1024 scanned pixels must be light, so a few stray highlights are not
        // taken for a number.
        EXPECT_GT(light, 20) << tier;
    }
    // These tiers both have one digit, so the pictures cannot differ merely by the length of the
    // number.
    EXPECT_NE(DrawTierBadge(3, 48)->Pixels(), DrawTierBadge(4, 48)->Pixels());
}

}  // namespace
}  // namespace ww
