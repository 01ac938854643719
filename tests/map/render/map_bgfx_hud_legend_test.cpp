/*
 * Checks the legend panel: number formatting, ramp colours, label counts, layout, and the combo
 * lists and palette menus that open from it. The fixture keeps its own legend; tests edit that
 * copy and hand it over with setLegend, then build() lays out the rectangles they measure.
 * Expected sizes are worked out from the font's line height, so they hold for whatever font the
 * machine supplies. Choosing a palette changes the HUD's own legend, not the fixture's copy.
 */
#include "map_bgfx_hud_fixture.h"

#include <cmath>
#include <limits>

namespace {

using Command = MapBgfxHud::Command;
using Palette = NetworkSymbologyPalette;

class MapBgfxHudLegendTest : public MapBgfxHudFixture {
protected:
    static MapBgfxHud::Legend makeLegend()
    {
        MapBgfxHud::Legend legend;
        legend.visible = true;
        for (int row = 0; row < 3; ++row) {
            legend.groups[row].choices = {QStringLiteral("None"), QStringLiteral("A"), QStringLiteral("B")};
            legend.groups[row].values = {0, 1, 2};
            legend.groups[row].ramp.colors = {0xFF000000u, 0xFF0000FFu, 0xFF00FF00u};
        }
        // The last member marks a diverging palette. The order matters too, since menu items refer
        // to palettes by index: 0 Viridis, 1 Magma, 2 CoolWarm.
        legend.palettes = {{Palette::Viridis, QStringLiteral("Viridis"), {0xFF440154u}, false},
                           {Palette::Magma, QStringLiteral("Magma"), {0xFF000004u}, false},
                           {Palette::CoolWarm, QStringLiteral("Cool/Warm"), {0xFF3B4CC0u}, true}};
        return legend;
    }

    // Sends the whole fixture legend, so edits a test made to it beforehand take effect here as
    // well.
    void showRamp(int row, double minimum, double maximum)
    {
        MapBgfxHud::LegendRamp& ramp = legend.groups[row].ramp;
        ramp.shown = true;
        ramp.minimum = minimum;
        ramp.maximum = maximum;
        hud.setLegend(legend);
    }

    // Repeats the panel's own rule, line height plus 8 rounded up; a change to the combo layout
    // has to be made here too.
    double comboHeight() const { return std::ceil(8.0 + lineHeight()); }

    MapBgfxHud::Legend legend = makeLegend();
};

TEST(MapBgfxHudFormatTest, LegendValuesShowThreeSignificantDigits)
{
    // Fixes the decimal point, which would otherwise follow the machine's locale.
    QLocale::setDefault(QLocale::c());
    // The pairs sit on both sides of each switch to exponent form. 999.4 rounds to 999, but 999.5
    // would need a fourth digit; 0.01234 stays plain while 0.00999 falls below 0.01. Values that
    // are not finite show a dash.
    const struct {
        double value;
        const char* text;
    } cases[] = {{0.0, "0.00"},         {999.4, "999"},     {999.5, "1.00e+03"},   {0.02, "0.0200"},
                 {0.01234, "0.0123"},   {0.00999, "9.99e-03"}, {-12.345, "-12.3"}, {1.5, "1.50"},
                 {std::numeric_limits<double>::infinity(), "—"}, {std::nan(""), "—"}};
    for (const auto& c : cases)
        EXPECT_EQ(MapBgfxHud::formatLegendValue(c.value), QString::fromUtf8(c.text)) << c.value;
}

TEST(MapBgfxHudFormatTest, RampColourBlendsNeighbouringStops)
{
    MapBgfxHud::LegendRamp ramp;
    // A ramp without colours falls back to opaque grey instead of reading a missing stop.
    EXPECT_EQ(MapBgfxHud::rampColor(ramp, 0.5), 0xFF808080u);
    // With three stops, 0.25 lies at 0.25 * 2 = 0.5, halfway between the first two: red goes from
    // 0 to 0xFF and gives 0x80. Positions outside 0 to 1 take the end stops.
    ramp.colors = {0x00000000u, 0x80FF0000u, 0xFF00FF00u};
    EXPECT_EQ(MapBgfxHud::rampColor(ramp, 0.25), 0xFF800000u) << "halfway to stop 1, made opaque";
    EXPECT_EQ(MapBgfxHud::rampColor(ramp, 7.0), 0xFF00FF00u);
    EXPECT_EQ(MapBgfxHud::rampColor(ramp, -1.0), 0xFF000000u);
}

TEST_F(MapBgfxHudLegendTest, UniformRampIsOneColourWithSevenTicksAndOneLabel)
{
    // Equal ends leave no range to divide by, so the bar needs a case of its own.
    showRamp(1, 5.0, 5.0);
    build();
    const MapBgfxHudRect bar = hud.rampBarRects[1];
    ASSERT_FALSE(bar.isEmpty());
    EXPECT_EQ(hud.rampLabelCount(cache, hud.legend.groups[1].ramp, bar.width), 7);
    EXPECT_TRUE(drewText(QStringLiteral("5.00 · uniform")));
    EXPECT_FALSE(drewText(QStringLiteral("5.00")));
    // A uniform ramp is painted in the colour at its middle, here the second of three stops.
    const quint32 middle = MapBgfxHudCanvas::premultipliedAbgr(0xFF0000FFu);
    const quint32 outline = MapBgfxHudCanvas::premultipliedAbgr(palette.outline);
    int ticks = 0;
    for (const MapBgfxHudVertex& v : canvas.vertices) {
        const bool inBar = v.x > bar.x + 1 && v.x < bar.x + bar.width - 1 && v.y > bar.y + 1 &&
                           v.y < bar.y + bar.height - 1;
        // Solid shapes use the white texel; this leaves out glyphs, whose texture coordinates lie
        // elsewhere.
        if (inBar && v.u == canvas.whiteUv.u && v.v == canvas.whiteUv.v) {
            EXPECT_TRUE(v.abgr == middle || v.abgr == outline);
        }
        // Ticks are solid shapes in the text colour, 2 to 6 pixels below the bar. Each adds four
        // vertices, so seven ticks make 28.
        if (v.abgr == MapBgfxHudCanvas::premultipliedAbgr(palette.text) && v.y >= bar.y + bar.height + 2 &&
            v.y <= bar.y + bar.height + 6 && v.u == canvas.whiteUv.u)
            ++ticks;
    }
    EXPECT_EQ(ticks, 7 * 4);
}

TEST_F(MapBgfxHudLegendTest, NarrowRampsDropLabels)
{
    showRamp(0, 0.0, 1.0);
    // Edits the HUD's own legend in place; rampLabelCount takes the ramp as an argument, so
    // neither setLegend nor build is needed.
    MapBgfxHud::LegendRamp& ramp = hud.legend.groups[0].ramp;
    EXPECT_EQ(hud.rampLabelCount(cache, ramp, 380), 7);
    ramp.minimum = 123456.0;
    ramp.maximum = 987654.0;
    const int narrow = hud.rampLabelCount(cache, ramp, 100);
    EXPECT_EQ(narrow, 3);
    // The width of one end label plus 2 pixels of padding. Seven of these side by side leave no
    // gaps, so a label must go; nine with 8 pixels extra each leave room for all seven.
    const double label = MapBgfxHudTextCache::measure(QStringLiteral("1.23e+05"), hud.smallFont).width() + 2.0;
    EXPECT_LT(hud.rampLabelCount(cache, ramp, 7 * label), 7);
    EXPECT_EQ(hud.rampLabelCount(cache, ramp, 9 * (label + 8.0)), 7);
}

TEST_F(MapBgfxHudLegendTest, PanelHeightCountsShownRamps)
{
    showRamp(1, 0.0, 10.0);
    build();
    // Three combos count whether or not they have a ramp; the single shown ramp accounts for the
    // rest of the height.
    EXPECT_DOUBLE_EQ(hud.legendRect.height, 14.0 + 3.0 * comboHeight() + 66.0);
    EXPECT_TRUE(hud.rampBarRects[0].isEmpty());
    EXPECT_FALSE(hud.rampBarRects[1].isEmpty());
    EXPECT_EQ(box({E::RampBar, 1, -1})->cursor, MapBgfxHud::Cursor::Cross);
    // The palette name comes from the ramp's default value, as makeLegend() sets none.
    EXPECT_EQ(box({E::RampBar, 1, -1})->toolTip,
              "Minimum: 0.00\nMaximum: 10.0\nColors: Viridis\nClick to choose colors");
}

TEST_F(MapBgfxHudLegendTest, LongListOpensTenRowsAroundTheCurrentChoice)
{
    MapBgfxHud::LegendGroup& nodes = legend.groups[0];
    nodes.choices.clear();
    nodes.values.clear();
    for (int i = 0; i < 40; ++i) {
        nodes.choices.append(QStringLiteral("Choice %1").arg(i));
        nodes.values.append(i);
    }
    nodes.current = 20;
    hud.setLegend(legend);
    // The list opens above the first combo, with room for 10.5 rows there.
    const double ch = comboHeight();
    const double ih = std::ceil(6.0 + lineHeight());
    const double ph = 14.0 + 3.0 * ch + 8.0;
    // Half a row to spare keeps the result at 10 whole rows even after floor() removes part of a
    // pixel.
    inputs.size.setHeight(std::floor(10.5 * ih + 4.0 + ph + 12.0 - 7.0));
    hud.openCombo(0);
    build();
    EXPECT_EQ(hud.comboVisibleCount, 10);
    EXPECT_FALSE(hud.comboTrackRect.isEmpty());
    // Half of the 10 visible rows go above the current choice: 20 - 5 = 15, which puts item 20
    // five rows below the top.
    EXPECT_EQ(hud.comboFirstItem, 15);
    const MapBgfxHud::HitBox* current = box({E::ComboItem, 0, 20});
    ASSERT_NE(current, nullptr);
    EXPECT_NEAR(current->rect.y, hud.comboPopupRect.y + 1.0 + 5 * ih, 1e-9) << "the middle row";
    EXPECT_DOUBLE_EQ(hud.comboPopupRect.height, 10 * ih + 2.0);
}

TEST_F(MapBgfxHudLegendTest, HiddenLegendClosesItsList)
{
    hud.setLegend(legend);
    hud.openCombo(2);
    build();
    EXPECT_EQ(hud.openComboRow, 2);
    legend.visible = false;
    hud.setLegend(legend);
    // No build() in between: setLegend() itself must close the list, or input could still reach a
    // panel that is gone.
    EXPECT_EQ(hud.openComboRow, -1);

    // A visible legend keeps the list but drops a palette menu whose ramp went.
    legend.visible = true;
    // Also passes on the visible flag set just above.
    showRamp(0, 0.0, 1.0);
    hud.openPaletteMenu(0);
    legend.groups[0].ramp.shown = false;
    hud.setLegend(legend);
    EXPECT_EQ(hud.openPaletteRow, -1);
}

TEST_F(MapBgfxHudLegendTest, FlipTogglesTheCurrentPaletteAndSetsAnother)
{
    legend.groups[1].ramp.palette = Palette::Magma;
    legend.groups[1].ramp.defaultPalette = Palette::CoolWarm;
    showRamp(1, 0.0, 10.0);
    build();
    const QPointF bar = centre(hud.rampBarRects[1]);
    // A click on the bar opens the menu of its row; the hit boxes for the menu exist only after
    // the next build.
    hud.mousePress(bar.x(), bar.y());
    hud.mouseRelease(bar.x(), bar.y());
    EXPECT_EQ(hud.openPaletteRow, 1);
    build();
    Command command;
    // Item 1 is Magma, the current palette, so its flip button reverses the flag and keeps the
    // palette.
    click(centreOf({E::PaletteFlip, 1, 1}), &command);
    EXPECT_EQ(command, (Command{9, 1, int(Palette::Magma), true, 0.0, 0, {}}));
    EXPECT_TRUE(hud.legend.groups[1].ramp.flipped);
    EXPECT_EQ(hud.openPaletteRow, -1);

    // The cases run in order, each on the state left by the one before. Flipping Magma again turns
    // the flag off; flipping Viridis selects it already flipped; a plain choice or a reset clears
    // the flag. Item 3 of three palettes and item 7 of three choices are out of range and give an
    // empty command.
    const struct {
        MapBgfxHud::Target target;
        Command command;
    } cases[] = {{{E::PaletteFlip, 1, 1}, {9, 1, int(Palette::Magma), false, 0.0, 0, {}}},
                 {{E::PaletteFlip, 1, 0}, {9, 1, int(Palette::Viridis), true, 0.0, 0, {}}},
                 {{E::PaletteChoice, 1, 2}, {9, 1, int(Palette::CoolWarm), false, 0.0, 0, {}}},
                 {{E::PaletteReset, 1, -1}, {9, 1, int(Palette::CoolWarm), false, 0.0, 0, {}}},
                 {{E::PaletteChoice, 1, 3}, {}},
                 {{E::ComboItem, 1, 7}, {}}};
    for (const auto& c : cases) {
        EXPECT_EQ(hud.commandFor(c.target), c.command) << int(c.target.element) << " " << c.target.item;
    }
    // Left by the reset; the two refused targets after it changed nothing.
    EXPECT_EQ(hud.legend.groups[1].ramp.palette, Palette::CoolWarm);
}

TEST_F(MapBgfxHudLegendTest, PaletteMenuOfTheBottomRowOpensAboveItsBar)
{
    showRamp(2, 0.0, 1.0);
    hud.openPaletteMenu(2);
    build();
    const MapBgfxHud::HitBox* menu = box({E::PopupBackground, 2, 1});
    ASSERT_NE(menu, nullptr);
    // The menu ends at least 4 pixels above the bar; the tiny allowance covers rounding in the
    // sums of doubles.
    EXPECT_LE(menu->rect.y + menu->rect.height, hud.rampBarRects[2].y - 4.0 + 1e-9);
    // A point inside the menu must count as HUD, so that clicks there do not reach the map.
    EXPECT_TRUE(hud.blocksInput(menu->rect.x + 5, menu->rect.y + 5));
    // Two headers: the sequential and the diverging palettes.
    EXPECT_TRUE(drewText(QStringLiteral("Sequential")));
    EXPECT_TRUE(drewText(QStringLiteral("Diverging")));
}

} // namespace
