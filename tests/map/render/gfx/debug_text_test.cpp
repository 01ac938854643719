#include "gl_surface.h"
#include "map/render/gfx/zgfx_recording.h"

#include <gtest/gtest.h>

#include <map>

namespace zarvo::test {
namespace {

constexpr int kCellWidth = 8;
constexpr int kCellHeight = 16;

// The cell's pixels that differ from the clear colour, as a bit string.
std::string cellMask(const QImage& image, int column, int row)
{
    std::string mask;
    for (int y = 0; y < kCellHeight; ++y) {
        for (int x = 0; x < kCellWidth; ++x)
            mask += image.pixelColor(column * kCellWidth + x, row * kCellHeight + y) == QColor(0, 0, 255) ? '0' : '1';
    }
    return mask;
}

TEST(DebugText, GridReadsBackTheTextPrintedInItsColours)
{
    GlSurface surface;
    ASSERT_TRUE(surface.started());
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
    zgfx::dbgTextPrintf(0, 0, 0x0f, "%s", reference.c_str());
    zgfx::dbgTextPrintf(2, 2, 0x0e, "Links %d (%s)", 42, "z9");
    zgfx::dbgTextPrintf(0, 3, 0x1f, " ");
    zgfx::frame();
    const QImage image = zgfx::readBackBuffer();

    std::map<std::string, char> glyphs;
    for (int i = 0; i < int(reference.size()); ++i) {
        const std::string mask = cellMask(image, i, 0);
        ASSERT_EQ(glyphs.count(mask), 0u) << "glyphs " << glyphs[mask] << " and " << reference[size_t(i)];
        glyphs[mask] = reference[size_t(i)];
    }
    std::string decoded;
    for (int column = 0; column < 20; ++column) {
        const auto it = glyphs.find(cellMask(image, column, 2));
        decoded += it == glyphs.end() ? ' ' : it->second;
    }
    EXPECT_EQ(decoded, "  Links 42 (z9)     ");
    // Text colour 0x0e is yellow; background colour 0 lets the frame show.
    bool yellow = false;
    for (int y = 2 * kCellHeight; y < 3 * kCellHeight; ++y)
        yellow = yellow || image.pixelColor(2 * kCellWidth + 3, y) == QColor(0xff, 0xff, 0x55);
    EXPECT_TRUE(yellow);
    EXPECT_EQ(image.pixelColor(0, 2 * kCellHeight), QColor(0, 0, 255));
    // Background colour 1 fills its cell, even under a blank.
    EXPECT_EQ(image.pixelColor(4, 3 * kCellHeight + 8), QColor(0, 0, 0xaa));
}

TEST(DebugText, RecordedFramesKeepTheGridRowsWhileDebugTextIsOn)
{
    zgfx::Init init;
    init.type = zgfx::RendererType::Noop;
    init.resolution.width = 160;
    init.resolution.height = 48;
    ASSERT_TRUE(zgfx::init(init));
    zgfx::dbgTextPrintf(2, 1, 0x0f, "Camera lon %.5f", 8.25);
    zgfx::frame();
    zgfx::setDebug(zgfx::DEBUG_TEXT);
    zgfx::dbgTextPrintf(15, 2, 0x0e, "clipped at the edge");
    zgfx::frame();
    zgfx::dbgTextClear();
    zgfx::frame();
    zgfx::shutdown();

    const std::vector<zgfx::RecordedFrame>& frames = zgfx::recordedFrames();
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_TRUE(frames[0].debugText.empty());
    EXPECT_EQ(frames[1].debugText, std::vector<std::string>({"", "  Camera lon 8.25000", "               clipp"}));
    EXPECT_EQ(frames[2].debugText, std::vector<std::string>({"", "", ""}));
}

} // namespace
} // namespace zarvo::test
