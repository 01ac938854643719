/*
 * Checks the debug text that zgfx lays over a frame from two sides. On a GL surface the image read
 * back is cut into cells of 8 x 16 pixels and the cells are compared; with the Noop renderer the
 * text rows stored in each recorded frame are compared instead. The first GL test needs no font
 * data, because a printed row of known characters gives the shapes that later cells are looked up
 * in. The second follows the count of live GL objects from zero, through frames without and with
 * text, back to zero.
 */
#include "gl_surface.h"
#include "map/render/gfx/zgfx_gl_context.h"
#include "map/render/gfx/zgfx_recording.h"

#include <gtest/gtest.h>

#include <map>

namespace zarvo::test {
namespace {

constexpr int kCellWidth = 8;
constexpr int kCellHeight = 16;

const QColor kBlack(0, 0, 0);
const QColor kFrame(0, 0, 255); // the scene's clear colour

// The cell's pixels in text colour (neither the frame nor a black
// background), as a bit string.
std::string cellMask(const QImage& image, int column, int row)
{
    std::string mask;
    for (int y = 0; y < kCellHeight; ++y) {
        for (int x = 0; x < kCellWidth; ++x) {
            const QColor pixel = image.pixelColor(column * kCellWidth + x, row * kCellHeight + y);
            // Frame and black both give '0', so a glyph has the same mask in any other text
            // colour. That is how the yellow row can be decoded with the white reference row.
            mask += pixel == kFrame || pixel == kBlack ? '0' : '1';
        }
    }
    return mask;
}

// Whether every pixel of the cell has the colour.
bool cellIs(const QImage& image, int column, int row, const QColor& color)
{
    for (int y = 0; y < kCellHeight; ++y) {
        for (int x = 0; x < kCellWidth; ++x) {
            if (image.pixelColor(column * kCellWidth + x, row * kCellHeight + y) != color)
                return false;
        }
    }
    return true;
}

// Whether some pixel of the cell has the colour.
bool cellHas(const QImage& image, int column, int row, const QColor& color)
{
    for (int y = 0; y < kCellHeight; ++y) {
        for (int x = 0; x < kCellWidth; ++x) {
            if (image.pixelColor(column * kCellWidth + x, row * kCellHeight + y) == color)
                return true;
        }
    }
    return false;
}

TEST(DebugText, GridReadsBackTheTextPrintedInItsColours)
{
    GlSurface surface;
    ASSERT_TRUE(surface.started());
    // 800 x 64 pixels make 100 columns and 4 rows, enough for the 94 reference characters and for
    // rows 2 and 3.
    surface.window().resize(800, 64);
    zgfx::reset(800, 64);
    zgfx::setViewRect(0, 0, 0, 800, 64);
    zgfx::setViewClear(0, zgfx::CLEAR_COLOR, kSceneClear);
    zgfx::touch(0);
    zgfx::setDebug(zgfx::DEBUG_TEXT);
    zgfx::dbgTextClear();
    std::string reference;
    for (char c = 33; c < 127; ++c)
        reference += c;
    // The text goes through "%s" because the reference itself contains a '%'.
    zgfx::dbgTextPrintf(0, 0, 0x0f, "%s", reference.c_str());
    zgfx::dbgTextPrintf(2, 2, 0x0e, "Links %d (%s)", 42, "z9");
    zgfx::dbgTextPrintf(0, 3, 0x1f, " ");
    zgfx::frame();
    const QImage image = zgfx::readBackBuffer();

    std::map<std::string, char> glyphs;
    for (int i = 0; i < int(reference.size()); ++i) {
        const std::string mask = cellMask(image, i, 0);
        // Two equal masks would make the lookup ambiguous. If no text were drawn at all, the
        // second character would already stop the test here.
        ASSERT_EQ(glyphs.count(mask), 0u) << "glyphs " << glyphs[mask] << " and " << reference[size_t(i)];
        glyphs[mask] = reference[size_t(i)];
    }
    std::string decoded;
    for (int column = 0; column < 20; ++column) {
        const auto it = glyphs.find(cellMask(image, column, 2));
        decoded += it == glyphs.end() ? ' ' : it->second;
    }
    // The 13 characters fill columns 2 to 14, which leaves two blanks before them and five after,
    // up to column 19.
    EXPECT_EQ(decoded, "  Links 42 (z9)     ");
    // 0x0f is white on black and 0x0e yellow on black, blanks of the text included.
    EXPECT_TRUE(cellHas(image, 0, 0, Qt::white));
    EXPECT_TRUE(cellHas(image, 0, 0, kBlack));
    EXPECT_TRUE(cellHas(image, 2, 2, QColor(0xff, 0xff, 0x55)));
    EXPECT_TRUE(cellHas(image, 2, 2, kBlack));
    EXPECT_TRUE(cellIs(image, 7, 2, kBlack));
    // Cells the clear left alone let the frame show.
    EXPECT_TRUE(cellIs(image, 0, 2, kFrame));
    EXPECT_TRUE(cellIs(image, 20, 2, kFrame));
    // Background colour 1 fills its cell, even under a blank.
    EXPECT_TRUE(cellIs(image, 0, 3, QColor(0, 0, 0xaa)));
}

TEST(DebugText, ItsGlObjectsAreMadeOnTheFirstFrameWithTextToShowAndGoAtShutdown)
{
    using zgfx::detail::liveGlObjects;
    ASSERT_EQ(liveGlObjects(), 0);
    {
        GlSurface surface;
        ASSERT_TRUE(surface.started());
        zgfx::setViewRect(0, 0, 0, kSceneWidth, kSceneHeight);
        zgfx::setViewClear(0, zgfx::CLEAR_COLOR, kSceneClear);
        zgfx::touch(0);
        zgfx::frame();
        // Taken after a plain frame, so that whatever such a frame makes is already counted and a
        // later rise comes from the text.
        const int withoutText = liveGlObjects();

        // Text printed while debug text is off, then on with a cleared grid:
        // nothing to show, nothing made.
        zgfx::dbgTextPrintf(0, 0, 0x0f, "Links 42");
        zgfx::touch(0);
        zgfx::frame();
        EXPECT_EQ(liveGlObjects(), withoutText);
        zgfx::setDebug(zgfx::DEBUG_TEXT);
        zgfx::dbgTextClear();
        zgfx::touch(0);
        zgfx::frame();
        EXPECT_EQ(liveGlObjects(), withoutText);
        EXPECT_TRUE(cellIs(zgfx::readBackBuffer(), 0, 0, kFrame));

        zgfx::dbgTextPrintf(0, 0, 0x0f, "Links 42");
        zgfx::touch(0);
        zgfx::frame();
        const int withText = liveGlObjects();
        EXPECT_GT(withText, withoutText);
        EXPECT_TRUE(cellHas(zgfx::readBackBuffer(), 0, 0, Qt::white));
        // Later frames draw with what the first one made.
        zgfx::touch(0);
        zgfx::frame();
        EXPECT_EQ(liveGlObjects(), withText);
        EXPECT_TRUE(cellHas(zgfx::readBackBuffer(), 0, 0, Qt::white));
    }
    EXPECT_EQ(liveGlObjects(), 0);
}

TEST(DebugText, RecordedFramesKeepTheGridRowsWhileDebugTextIsOn)
{
    zgfx::Init init;
    init.type = zgfx::RendererType::Noop;
    // 160 x 48 pixels make a grid of 20 columns and 3 rows.
    init.resolution.width = 160;
    init.resolution.height = 48;
    ASSERT_TRUE(zgfx::init(init));
    // Printed while debug text is off: frame 0 records no rows, but the grid keeps the line and
    // frame 1 shows it.
    zgfx::dbgTextPrintf(2, 1, 0x0f, "Camera lon %.5f", 8.25);
    zgfx::frame();
    zgfx::setDebug(zgfx::DEBUG_TEXT);
    // From column 15 only five of the 20 columns are left, so "clipp" remains.
    zgfx::dbgTextPrintf(15, 2, 0x0e, "clipped at the edge");
    zgfx::frame();
    zgfx::dbgTextClear();
    zgfx::frame();
    zgfx::shutdown();

    const std::vector<zgfx::RecordedFrame>& frames = zgfx::recordedFrames();
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_TRUE(frames[0].debugText.empty());
    EXPECT_EQ(frames[1].debugText, std::vector<std::string>({"", "  Camera lon 8.25000", "               clipp"}));
    // A cleared grid still records its three rows, as empty strings, unlike frame 0, which has no
    // rows at all.
    EXPECT_EQ(frames[2].debugText, std::vector<std::string>({"", "", ""}));
}

} // namespace
} // namespace zarvo::test
