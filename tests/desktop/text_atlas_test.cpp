// The glyph atlas behind every UI text: fonts from files or bytes (and refused when the bytes
// are not a whole font), UTF-8, wrapping, and an atlas that fills up and starts again bigger.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "app/render/font_face.h"
#include "app/render/text_cache.h"
#include "tests/desktop/offscreen_context.h"

namespace rf {
namespace {

std::vector<uint8_t> FileBytes(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(FontFaceTest, RefusesBytesThatAreNotAWholeFont) {
    const std::vector<uint8_t> dejavu = FileBytes(TextCache::kRegularFont);
    ASSERT_GT(dejavu.size(), 100000u);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const std::string text = "this is a text file, not a font";
    const std::vector<Case> cases = {
        {"nothing", {}},
        {"a few bytes", {0, 1, 0, 0, 0}},
        {"text", {text.begin(), text.end()}},
        {"cut inside the table directory", {dejavu.begin(), dejavu.begin() + 200}},
        {"cut before the last table", {dejavu.begin(), dejavu.begin() + static_cast<long>(dejavu.size() / 2)}},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(FontFace::FromBytes(c.bytes, "test font", error), nullptr) << c.name;
        EXPECT_NE(error.find("test font"), std::string::npos) << c.name << ": " << error;
    }
    std::string error;
    EXPECT_NE(FontFace::FromBytes(dejavu, "DejaVu", error), nullptr) << error;
    EXPECT_EQ(FontFace::FromFile("/nonexistent/font.ttf", error), nullptr);
    EXPECT_NE(error.find("/nonexistent/font.ttf"), std::string::npos);
}

TEST(FontFaceTest, Utf8DecodesToCodePointsAndMalformedBytesToReplacements) {
    struct Case {
        const char* bytes;
        std::vector<uint32_t> expected;
    };
    const std::vector<Case> cases = {
        {"Lvl: 1", {'L', 'v', 'l', ':', ' ', '1'}},
        {"\xc3\xa9t\xc3\xa9", {0xE9, 't', 0xE9}},
        {"\xe2\x82\xac", {0x20AC}},
        {"\xf0\x9f\xa5\x8a", {0x1F94A}},
        {"a\xff", {'a', 0xFFFD}},
        {"\xc3", {0xFFFD}},              // cut after its first byte
        {"\xe2\x82", {0xFFFD, 0xFFFD}},  // cut inside: the lead and the orphan continuation
        {"\xc3(", {0xFFFD, '('}},        // a lead byte without its continuation
    };
    for (const Case& c : cases) EXPECT_EQ(DecodeUtf8(c.bytes), c.expected) << c.bytes;
}

// A GL context for the caches; the packaged fonts are put back after each test.
class TextAtlasTest : public OffscreenContextTest {
protected:
    void TearDown() override {
        std::string error;
        EXPECT_TRUE(TextCache::UseFontFiles(TextCache::kRegularFont, TextCache::kBoldFont, error)) << error;
    }
};

TEST_F(TextAtlasTest, LinesBreakAtSpacesWithinTheWidthAndAtLineBreaks) {
    TextCache texts;
    ASSERT_TRUE(texts.Ok());
    const int px = 20;
    const int line = texts.Layout("X", px, false)->height;
    struct Case {
        const char* text;
        int wrap;
        int lines;
    };
    const std::vector<Case> cases = {
        {"Tap to punch faster!", 0, 1},
        {"Tap to punch faster!", 2000, 1},
        {"Tap to punch faster!", 90, 3},
        {"one\ntwo", 0, 2},
        {"one\n\nthree", 0, 3},
        {"Unbreakablewordthatiswide", 40, 1},  // a word wider than the line keeps its own line
        {"a Unbreakablewordthatiswide b", 40, 3},
    };
    for (const Case& c : cases) {
        const TextLayout* l = texts.Layout(c.text, px, false, c.wrap);
        ASSERT_NE(l, nullptr) << c.text;
        EXPECT_EQ(l->height, c.lines * line) << c.text << " at " << c.wrap;
        const int single = texts.MeasureWidth("Unbreakablewordthatiswide", px, false);
        if (c.wrap > 0) {
            EXPECT_LE(l->width, std::max(c.wrap, single)) << c.text;
        }
        for (const GlyphQuad& g : l->glyphs) {
            EXPECT_GE(g.x, -2) << c.text;  // a glyph may overhang its pen position a little
            EXPECT_LE(g.x + g.w, static_cast<float>(l->width) + 2) << c.text;
            EXPECT_GE(g.y, 0) << c.text;
            EXPECT_LE(g.y + g.h, static_cast<float>(l->height)) << c.text;
        }
    }
    // Bold is wider than regular; a longer text is wider than its start.
    EXPECT_GT(texts.MeasureWidth("FIGHT", px, true), texts.MeasureWidth("FIGHT", px, false));
    EXPECT_GT(texts.MeasureWidth("FIGHT NIGHT", px, false), texts.MeasureWidth("FIGHT", px, false));
    EXPECT_EQ(texts.Layout("", px, false), nullptr);
    EXPECT_EQ(texts.Layout("   ", px, false)->glyphs.size(), 0u);  // spaces have no pixels
}

TEST_F(TextAtlasTest, FontsHandedOverAsBytesAreUsedAndBadOnesLeaveTheOldInPlace) {
    std::string error;
    EXPECT_FALSE(TextCache::UseFonts({1, 2, 3}, FileBytes(TextCache::kBoldFont), error));
    EXPECT_NE(error.find("regular"), std::string::npos) << error;
    EXPECT_FALSE(TextCache::UseFontFiles("/nonexistent/a.ttf", TextCache::kBoldFont, error));
    {
        TextCache texts;  // still the packaged fonts
        ASSERT_TRUE(texts.Ok());
        EXPECT_GT(texts.MeasureWidth("Ringforge", 24, false), 0);
    }
    // The bold face passed for both: the "regular" text is now as wide as the bold one.
    ASSERT_TRUE(TextCache::UseFonts(FileBytes(TextCache::kBoldFont), FileBytes(TextCache::kBoldFont), error)) << error;
    TextCache texts;
    ASSERT_TRUE(texts.Ok());
    EXPECT_EQ(texts.MeasureWidth("Ringforge", 24, false), texts.MeasureWidth("Ringforge", 24, true));
}

TEST_F(TextAtlasTest, AFullAtlasStartsAgainBiggerAndKeepsDrawing) {
    TextCache texts;
    ASSERT_EQ(texts.AtlasSize(), TextCache::kFirstAtlasSize);
    const std::string all = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // Every size of a count-up animation: far more glyphs than the first atlas holds.
    for (int px = 20; px < 140; px += 2) texts.Layout(all, px, true);
    texts.Upload();
    texts.EndFrame();
    EXPECT_EQ(texts.AtlasSize(), TextCache::kMaxAtlasSize);
    const TextLayout* l = texts.Layout(all, 60, true);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->glyphs.size(), all.size());
    for (const GlyphQuad& g : l->glyphs) {
        EXPECT_GE(g.ax, 0);
        EXPECT_LE(g.ax + static_cast<int>(g.w), texts.AtlasSize());
        EXPECT_LE(g.ay + static_cast<int>(g.h), texts.AtlasSize());
    }
    // Overflowing the biggest atlas clears it again rather than growing without end.
    for (int px = 100; px < 400; px += 3) texts.Layout(all, px, false);
    texts.EndFrame();
    EXPECT_EQ(texts.AtlasSize(), TextCache::kMaxAtlasSize);
    EXPECT_EQ(texts.Layout(all, 60, true)->glyphs.size(), all.size());
}

}  // namespace
}  // namespace rf
