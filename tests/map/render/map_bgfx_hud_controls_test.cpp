/*
 * Tests the HUD's download and mesh panels, heading text, scale bar and tooltips by building
 * frames and reading back what was laid out and drawn. A test sets state on the HUD, calls build()
 * with a time of its own choosing, then looks at panel rectangles, hit boxes, cached texts or the
 * bounds of a palette colour. Delays are measured between builds, so a timed panel or tooltip
 * needs one build to start its clock and a later one to show it.
 */
#include "map_bgfx_hud_fixture.h"

#include <array>

namespace {

class MapBgfxHudControlsTest : public MapBgfxHudFixture {
protected:
    // The panel drawn along the top edge that is neither the top-left panel
    // nor the joystick.
    MapBgfxHudRect topCentrePanel() const
    {
        for (const MapBgfxHudRect& rect : hud.panelRects) {
            if (rect.y == 12.0 && rect.x != 12.0 && rect.x != hud.joystickRect.x)
                return rect;
        }
        // An empty rectangle stands for no such panel; the tests check it with isEmpty().
        return {};
    }

    // Replaces the whole globe state, so mesh values must be set after this call, on a copy of
    // hud.globe.
    void showGlobe(double headingDeg)
    {
        MapBgfxHud::Globe globe;
        globe.active = true;
        globe.headingDeg = headingDeg;
        hud.setViewMode(false, true);
        hud.setGlobe(globe);
    }
};

TEST_F(MapBgfxHudControlsTest, DownloadStatusNamesQueuedOnlyWhenSomethingWaits)
{
    hud.setDownloadActivity(0, 3, 0, 0);
    build();
    EXPECT_TRUE(drewText(QStringLiteral("0 active · 3 queued")));
    EXPECT_FALSE(topCentrePanel().isEmpty());
    hud.setDownloadActivity(0, 0, 2, 0);
    build();
    EXPECT_TRUE(drewText(QStringLiteral("2 active")));
    // A negative count is treated as no activity, so the panel disappears instead of showing a
    // negative number.
    hud.setDownloadActivity(-4, 0, 0, 0);
    build();
    EXPECT_TRUE(topCentrePanel().isEmpty());
}

// The download panels, queued counts and the mesh panel included, beside
// the top-left panel: centred where the window has room; at the default
// window (a map of 942 x 610) the row starts clear of the top-left panel,
// which would hide a title, and ends clear of the joystick, and a panel that
// the room between them cannot take starts another row below; in a narrow
// window, where a panel does not fit beside the top-left panel, the rows
// start below it.
TEST_F(MapBgfxHudControlsTest, DownloadPanelsStayClearOfTheTopLeftPanelAndTheJoystick)
{
    struct Case {
        const char* name;
        bool globe;
        double width;
        // Two pairs of active and queued counts in the argument order of setDownloadActivity().
        // Both pairs hold something in all cases, so two download panels are expected.
        std::array<int, 4> activity;
        bool mesh;
        int rows;
    };
    const Case cases[] = {
        {"wide globe", true, 1600.0, {6, 0, 1, 0}, false, 1},
        {"narrower globe", true, 1000.0, {6, 0, 1, 0}, false, 1},
        {"2D, 3 queued", false, 942.0, {6, 3, 1, 0}, false, 1},
        {"globe, 3 queued", true, 942.0, {6, 3, 1, 0}, false, 2},
        {"globe, many queued", true, 942.0, {16, 12345, 4, 250}, false, 2},
        {"globe, many queued and meshes", true, 942.0, {16, 12345, 4, 250}, true, 3},
        {"narrow globe, below the top-left panel", true, 520.0, {6, 0, 1, 0}, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new HUD drops the state of the previous case, including its font, which must be set
        // again.
        hud = MapBgfxHud();
        hud.setFont(testFont);
        inputs.size = QSizeF(c.width, 610);
        if (c.globe)
            showGlobe(0.0);
        MapBgfxHud::Globe globe = hud.globe;
        globe.meshBuilding = c.mesh;
        hud.setGlobe(globe);
        hud.setDownloadActivity(c.activity[0], c.activity[1], c.activity[2], c.activity[3]);
        // The mesh panel shows only after 0.6 s, so the first build starts the delay and the
        // second one ends it.
        build(0.0);
        build(0.6);

        MapBgfxHudRect topLeft;
        QList<MapBgfxHudRect> row;
        // Keeps the panels near the top and left of the joystick. The one at exactly 12, 12 is the
        // top-left panel; the rest are collected in the order they were built.
        for (const MapBgfxHudRect& rect : hud.panelRects) {
            if (rect.y > 100.0 || rect.x >= hud.joystickRect.x)
                continue;
            (rect.x == 12.0 && rect.y == 12.0 ? topLeft : row.emplaceBack()) = rect;
        }
        ASSERT_EQ(row.size(), c.mesh ? 3 : 2);
        QList<double> rowTops;
        for (const MapBgfxHudRect& panel : row) {
            // Being clear in one direction is enough: 8 px to the right of the top-left panel, or
            // 8 px below it.
            EXPECT_TRUE(panel.x >= topLeft.x + topLeft.width + 8.0 || panel.y >= topLeft.y + topLeft.height + 8.0)
                << panel.x << ", " << panel.y;
            EXPECT_LE(panel.x + panel.width, hud.joystickRect.x - 8.0);
            // Compares the common bounds with the summed sizes. Panels 100 and 50 wide with an 8
            // px gap span 158; if they share columns the span is smaller, and the gap must then be
            // vertical.
            for (const MapBgfxHudRect& other : row)
                EXPECT_TRUE(&other == &panel || panel.united(other).width >= panel.width + other.width + 8.0
                            || panel.united(other).height >= panel.height + other.height + 8.0)
                    << "panels 8 px apart";
            if (!rowTops.contains(panel.y))
                rowTops.append(panel.y);
        }
        EXPECT_EQ(rowTops.size(), c.rows);
        if (c.width == 1600.0) {
            const double right = row.last().x + row.last().width;
            // The row is centred as a whole and rounded down to a full pixel: a row 301 wide
            // starts at 649, not 649.5.
            EXPECT_DOUBLE_EQ(row.first().x, std::floor((c.width - (right - row.first().x)) / 2.0));
        }
    }
}

TEST_F(MapBgfxHudControlsTest, MeshPanelShowsProgressAfterItsDelay)
{
    showGlobe(0.0);
    MapBgfxHud::Globe globe = hud.globe;
    globe.meshBuilding = true;
    globe.meshReady = 5;
    globe.meshTotal = 20;
    hud.setGlobe(globe);
    build(0.0);
    EXPECT_TRUE(topCentrePanel().isEmpty()) << "shown only after 0.6 s";
    build(0.6);
    const MapBgfxHudRect panel = topCentrePanel();
    ASSERT_FALSE(panel.isEmpty());
    EXPECT_TRUE(drewText(QStringLiteral("5 / 20")));
    // 5 of 20 is a quarter, so the 18 px of highlight belong to a track of 72 px.
    EXPECT_NEAR(colourBounds(palette.highlight, panel).width, 18.0, 1e-4);

    // With a total of 0 there is no ratio to show, so the counts give way to a plain text.
    globe.meshTotal = 0;
    globe.meshReady = 0;
    hud.setGlobe(globe);
    build(0.7);
    EXPECT_TRUE(drewText(QStringLiteral("building…")));
}

TEST_F(MapBgfxHudControlsTest, HeadingTextNamesTheBearing)
{
    // The bearing is the negated heading, rounded and brought into 0 to 359: 90 becomes 270, and
    // -44.6 becomes 44.6, shown as 45.
    for (const auto& [heading, text] : {std::pair{90.0, "W  270°"}, std::pair{-44.6, "NE  45°"},
                                        std::pair{0.0, "N  0°"}}) {
        showGlobe(heading);
        build();
        EXPECT_TRUE(drewText(QString::fromUtf8(text))) << heading;
    }
}

TEST_F(MapBgfxHudControlsTest, ScaleBarLengthIsClampedToTheBar)
{
    double asked = 0.0;
    // 0.4 is raised to 1, 300 is cut to the 104 px that were asked for, and 57.6 is rounded to 58.
    for (const auto& [width, drawn] : {std::pair{0.4, 1.0}, std::pair{300.0, 104.0}, std::pair{57.6, 58.0}}) {
        // The named copy of width is needed because a structured binding cannot be captured
        // directly before C++20.
        hud.scaleBarProvider = [&, width = width](double lon1, double lat1, double lon2, double lat2, double px) {
            EXPECT_DOUBLE_EQ(lat1, lat2);
            EXPECT_LT(lon1, lon2);
            asked = px;
            return MapBgfxHud::ScaleBar{true, width, QStringLiteral("100 m")};
        };
        build();
        EXPECT_EQ(asked, 104.0);
        const double y = std::max(12.0, inputs.size.height() - 54.0);
        // The bar and its end ticks, 2 px wide, below the label.
        const MapBgfxHudRect bar = colourBounds(palette.text, {12.0, y + 29.0, 116.0, 10.0});
        EXPECT_NEAR(bar.width, drawn + 2.0, 1e-4) << width;
    }
}

TEST_F(MapBgfxHudControlsTest, TooltipsNameKeysOrNone)
{
    // Only these two keys are assigned. The joystick still lists its arrow keys, so panning down
    // shows an arrow alone, while zooming out has no key to name.
    hud.navigationKeys.zoomIn = QStringLiteral("Ctrl++");
    hud.navigationKeys.panUp = QStringLiteral("W");
    build();
    EXPECT_TRUE(box({E::ZoomIn, -1, -1})->toolTip.endsWith(u"\n\nKey: Ctrl++"));
    EXPECT_TRUE(box({E::ZoomOut, -1, -1})->toolTip.startsWith(u"Zoom out\n"));
    EXPECT_TRUE(box({E::ZoomOut, -1, -1})->toolTip.endsWith(u"\n\nKey: none"));
    const QString joystick = box({E::Joystick, -1, -1})->toolTip;
    EXPECT_TRUE(joystick.contains(QString::fromUtf8("\nUp: W, ↑\nDown: ↓\n")));
    EXPECT_TRUE(joystick.endsWith(u"\nFaster: hold Shift"));
}

TEST_F(MapBgfxHudControlsTest, TooltipAppearsAfterTheHoverDelayInsideTheWindow)
{
    // Lays out the hit boxes that centreOf() searches; before a build there is no button to point
    // at.
    build(0.0);
    const QPointF zoom = centreOf({E::ZoomOut, -1, -1});
    hud.mouseMove(zoom.x(), zoom.y());
    // mouseMove() takes no time, so the hover is counted from this build, and the tooltip is still
    // pending until the one at 1.7.
    build(1.0);
    EXPECT_TRUE(hud.tooltipPending);
    const qsizetype before = canvas.vertices.size();
    build(1.7);
    EXPECT_FALSE(hud.tooltipPending);
    EXPECT_GT(canvas.vertices.size(), before);
    const MapBgfxHudRect tip = colourBounds(palette.toolTipBase, {0, 0, inputs.size.width(), inputs.size.height()});
    EXPECT_LE(tip.x + tip.width, inputs.size.width() - 2.0) << "flipped left of the pointer at the right edge";
    EXPECT_GE(tip.x, 2.0);
}

TEST_F(MapBgfxHudControlsTest, EveryTooltipLineIsDrawnAtAHighPixelRatio)
{
    // Set before the first build so that the texts are rasterised at this ratio, where a line
    // takes nine times the pixels it does at ratio 1.
    cache.setDevicePixelRatio(3.0);
    build(0.0);
    const QPointF joystick = centreOf({E::Joystick, -1, -1});
    hud.mouseMove(joystick.x(), joystick.y());
    build(1.0);
    build(1.7);
    // Blank lines only separate paragraphs and have no text to look up, so they are left out.
    const QStringList lines = box({E::Joystick, -1, -1})->toolTip.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_GT(lines.size(), 5);
    for (const QString& line : lines)
        EXPECT_TRUE(drewText(line)) << line.toStdString();
}

} // namespace
