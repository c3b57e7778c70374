// The text layer on a run-tree font: the code page, the placement flags of a laid-out string, and
// the glyph sheet growing and starting again when full.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "dwrite/dwrite.h"
#include "support/test_support.h"

namespace {

// The tests run from the run tree, where _res\fonts holds the game's families.
class DwriteTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dwrite::FactoryCreate());
        font_ = dwrite::FontCreate("Ubuntu", DWRITE_FONT_WEIGHT_NORMAL, DWRITE_FONT_STYLE_NORMAL,
                                   DWRITE_FONT_STRETCH_NORMAL);
        ASSERT_NE(font_, nullptr);
    }
    void TearDown() override {
        dwrite::FontRelease(font_);
        dwrite::FactoryRelease();
    }
    struct Extent {
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    };
    Extent Layout(const char* text, float size, float x, float y, uint32_t flags) {
        std::vector<dwrite::GlyphQuad> quads;
        dwrite::StringLayout(font_, text, size, x, y, 0xFFFFFFFFu, flags, quads);
        Extent e;
        for (const auto& q : quads)
            e.x0 = std::min(e.x0, q.x0), e.y0 = std::min(e.y0, q.y0), e.x1 = std::max(e.x1, q.x1),
            e.y1 = std::max(e.y1, q.y1);
        return e;
    }
    dwrite::Font* font_ = nullptr;
};

TEST(Cp1252Test, TheWindowsBytesMapToTheirCodePoints) {
    EXPECT_EQ(dwrite::Cp1252ToUnicode('A'), 0x41u);
    EXPECT_EQ(dwrite::Cp1252ToUnicode(0x80), 0x20ACu); // euro
    EXPECT_EQ(dwrite::Cp1252ToUnicode(0x99), 0x2122u); // trade mark
    EXPECT_EQ(dwrite::Cp1252ToUnicode(0x81), 0x81u);   // unassigned
    EXPECT_EQ(dwrite::Cp1252ToUnicode(0xE9), 0xE9u);   // e acute, as Latin-1
}

TEST_F(DwriteTest, FlagsPlaceTheStringsBoxAgainstThePoint) {
    float w = 0, h = 0;
    dwrite::StringMeasure(font_, "Wavy", 40, &w, &h);
    ASSERT_GT(w, 40);
    ASSERT_GT(h, 40); // the line box, descent included
    const Extent left = Layout("Wavy", 40, 100, 200, FW1_BOTTOM);
    EXPECT_NEAR(left.x0, 100, 4);
    EXPECT_LE(left.y1, 200);
    EXPECT_GE(left.y0, 200 - h);
    const Extent centred = Layout("Wavy", 40, 100, 200, FW1_CENTER | FW1_VCENTER);
    EXPECT_NEAR(0.5f * (centred.x0 + centred.x1), 100, 3);
    EXPECT_NEAR(centred.x0 - left.x0, -0.5f * w, 1.5f);
    EXPECT_NEAR(centred.y1 - left.y1, 0.5f * h, 1.5f);
    // A second line goes one line height further down.
    const Extent two = Layout("Wavy\nWavy", 40, 100, 200, FW1_TOP);
    const Extent one = Layout("Wavy", 40, 100, 200, FW1_TOP);
    EXPECT_GT(two.y1, one.y1 + 0.8f * h);
    // Blanks and an empty string make no quads.
    std::vector<dwrite::GlyphQuad> quads;
    EXPECT_EQ(dwrite::StringLayout(font_, "   ", 20, 0, 0, 0, FW1_BOTTOM, quads), 0);
    EXPECT_EQ(dwrite::StringLayout(font_, "", 20, 0, 0, 0, FW1_BOTTOM, quads), 0);
}

TEST_F(DwriteTest, TheSheetGrowsThenStartsAgainAndQuadsPointInsideIt) {
    std::vector<dwrite::GlyphQuad> quads;
    const unsigned first = dwrite::FontSheet(font_).generation;
    int grownTo = dwrite::FontSheet(font_).height;
    for (int size = 8; size < 200 && dwrite::FontSheet(font_).generation == first; size += 3) {
        quads.clear();
        dwrite::StringLayout(font_, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", float(size), 0, 0, 0, FW1_TOP,
                             quads);
        grownTo = std::max(grownTo, dwrite::FontSheet(font_).height);
        const dwrite::Sheet s = dwrite::FontSheet(font_);
        for (const auto& q : quads)
            ASSERT_TRUE(q.u1 <= s.width && q.v1 <= s.height && q.u0 < q.u1 && q.v0 < q.v1) << size;
    }
    EXPECT_GT(grownTo, 256);
    EXPECT_NE(dwrite::FontSheet(font_).generation, first);
    dwrite::SheetClean(font_);
    const dwrite::Sheet clean = dwrite::FontSheet(font_);
    EXPECT_EQ(clean.dirtyTop, clean.dirtyBottom);
}

// Fonts that once broke the text layer, kept in the fuzz corpus, as the fonts of a run tree.
class HostileFontTest : public ke2test::TempDirTest {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        ASSERT_TRUE(dwrite::FactoryCreate());
    }
    void TearDown() override {
        dwrite::FactoryRelease();
        TempDirTest::TearDown();
    }
    // A file of fuzz/corpus/font (or fuzz/seeds/font).
    dwrite::Font* Open(const char* file, const char* folder = "corpus") {
        WriteFile("_res/fonts/Hostile.ttf", ke2test::FileBytes(std::string(KE2_SOURCE_DIR) + "/fuzz/" + folder +
                                                              "/font/" + file));
        return dwrite::FontCreate("Hostile", DWRITE_FONT_WEIGHT_NORMAL, DWRITE_FONT_STYLE_NORMAL,
                                  DWRITE_FONT_STRETCH_NORMAL);
    }
};

TEST_F(HostileFontTest, ABitmapFontUnderAnOutlineNameIsRefused) {
    EXPECT_EQ(Open("bdf_named_ttf.ttf"), nullptr);
}

TEST_F(HostileFontTest, AGlyphFarLargerThanAnyTextStaysBlankAndTheFontStillLaysOut) {
    // The same one-triangle font at a sane size draws its glyph.
    dwrite::Font* sane = Open("triangle.ttf", "seeds");
    ASSERT_NE(sane, nullptr);
    std::vector<dwrite::GlyphQuad> drawn;
    EXPECT_EQ(dwrite::StringLayout(sane, "AA", 256, 0, 0, 0, FW1_TOP, drawn), 2);
    dwrite::FontRelease(sane);

    dwrite::Font* font = Open("huge_glyph.ttf");
    ASSERT_NE(font, nullptr);
    std::vector<dwrite::GlyphQuad> quads;
    for (float size : {12.0f, 256.0f})
        EXPECT_EQ(dwrite::StringLayout(font, "AAA", size, 0, 0, 0, FW1_TOP, quads), 0) << size;
    float w = 0, h = 0;
    dwrite::StringMeasure(font, "A", 12, &w, &h);
    EXPECT_GT(h, 0); // the line metrics still hold
    dwrite::FontRelease(font);
}

} // namespace
