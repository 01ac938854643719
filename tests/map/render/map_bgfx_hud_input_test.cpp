/*
 * Sends mouse and wheel events to the HUD and checks the commands that come out. build() lays out
 * the rectangles and hit boxes that the tests aim at, so it has to run after a state change and
 * before the next look-up. Button and list clicks return their command through mouseRelease, while
 * compass and slider drags, right presses and compass wheel turns queue theirs for takeCommands.
 * Command literals list kind, row or slider index, value, flag, amount and phase, then a member
 * left empty here.
 */
#include "map_bgfx_hud_fixture.h"

#include <QImage>

namespace {

using Command = MapBgfxHud::Command;

class MapBgfxHudInputTest : public MapBgfxHudFixture {
protected:
    // All four sliders start at 0.5, so a drag to either end gives a different amount.
    void showGlobe()
    {
        hud.setViewMode(false, true);
        MapBgfxHud::Globe globe;
        globe.active = true;
        for (int i = 0; i < 4; ++i)
            globe.sliders[i].fraction = 0.5;
        hud.setGlobe(globe);
        build();
    }

    // A legend with one node row of 40 choices, the current one at 20.
    void showLongList()
    {
        MapBgfxHud::Legend legend;
        legend.visible = true;
        for (int i = 0; i < 40; ++i) {
            legend.groups[0].choices.append(QStringLiteral("Choice %1").arg(i));
            legend.groups[0].values.append(100 + i);
        }
        legend.groups[0].current = 20;
        hud.setLegend(legend);
        build();
    }

    QList<int> kinds(const QList<Command>& commands)
    {
        QList<int> result;
        for (const Command& command : commands)
            result.append(command.kind);
        return result;
    }
};

TEST_F(MapBgfxHudInputTest, ClickNeedsTheReleaseOverThePressedButton)
{
    build();
    const QPointF zoomIn = centreOf({E::ZoomIn, -1, -1});
    EXPECT_TRUE(hud.mousePress(zoomIn.x(), zoomIn.y()));
    // Leaving the button does not cancel the press; what counts is where the release happens.
    hud.mouseMove(500, 400);
    hud.mouseMove(zoomIn.x(), zoomIn.y());
    Command command;
    bool held = false;
    EXPECT_EQ(hud.mouseRelease(zoomIn.x(), zoomIn.y(), &held, &command), 6);
    EXPECT_TRUE(held);
    EXPECT_EQ(command, (Command{6, -1, 0, false, 0.0, 0, {}}));

    hud.mousePress(zoomIn.x(), zoomIn.y());
    // Released away from the button: kind 0, and the command comes back in its default state.
    EXPECT_EQ(hud.mouseRelease(500, 400, nullptr, &command), 0);
    EXPECT_EQ(command, Command{});
    EXPECT_TRUE(hud.takeCommands().isEmpty());
}

TEST_F(MapBgfxHudInputTest, CompassClickIsLessThanFourPixelsOfTravel)
{
    showGlobe();
    const QPointF c = centre(hud.compassRect);
    // Travel of 3 still counts as a click and sets value 1 on the final command; travel of 4 is a
    // drag and gives 0.
    for (const auto& [travel, value] : {std::pair{3.0, 1}, std::pair{4.0, 0}}) {
        hud.mousePress(c.x(), c.y());
        hud.mouseMove(c.x() + travel, c.y());
        hud.mouseRelease(c.x() + travel, c.y());
        const QList<Command> commands = hud.takeCommands();
        // Press, move and release queue one command each, with phases 1, 2 and 3.
        ASSERT_EQ(commands.size(), 3);
        EXPECT_EQ(commands[0].phase, 1);
        EXPECT_EQ(commands[1].phase, 2);
        EXPECT_DOUBLE_EQ(commands[1].amount, travel);
        EXPECT_EQ(commands[2], (Command{15, -1, value, false, 0.0, 3, {}}));
    }
    // Amounts follow horizontal travel, so these moves queue no phase 2 command. The vertical
    // distance still counts against the click, hence value 0 at the end.
    hud.mousePress(c.x(), c.y());
    hud.mouseMove(c.x(), c.y() + 10);
    hud.mouseMove(c.x(), c.y() + 20);
    hud.mouseRelease(c.x(), c.y() + 20);
    const QList<Command> vertical = hud.takeCommands();
    EXPECT_EQ(kinds(vertical), (QList<int>{15, 15}));
    EXPECT_EQ(vertical[1].phase, 3);
    EXPECT_EQ(vertical[1].value, 0);
}

TEST_F(MapBgfxHudInputTest, SliderDragMapsTheTrackAndRightPressResets)
{
    showGlobe();
    const MapBgfxHudRect track = hud.sliderTracks[2];
    ASSERT_DOUBLE_EQ(track.height, 74.0);
    const double x = track.x + 28.0;
    // The usable part of the 74-pixel track starts 5 pixels in from each end, leaving 64. The
    // amount is 1 - (y - 5) / 64: offset 5 gives 1, offset 37 gives 0.5 and offset 69 gives 0.
    EXPECT_TRUE(hud.mousePress(x, track.y + 5.0));
    hud.mouseMove(x, track.y + 37.0);
    hud.mouseMove(x, track.y - 30.0);
    hud.mouseRelease(x, track.y + 69.0);
    const QList<Command> commands = hud.takeCommands();
    ASSERT_EQ(commands.size(), 4);
    EXPECT_EQ(commands[0], (Command{13, 2, 0, false, 1.0, 1, {}}));
    EXPECT_DOUBLE_EQ(commands[1].amount, 0.5);
    EXPECT_DOUBLE_EQ(commands[2].amount, 1.0) << "clamped above the track";
    EXPECT_EQ(commands[3], (Command{13, 2, 0, false, 0.0, 3, {}}));

    // The reset is queued by the press itself; no release is needed.
    EXPECT_TRUE(hud.mousePressRight(x, track.y + 20.0));
    EXPECT_EQ(hud.takeCommands(), (QList<Command>{Command{14, 2, 0, false, 0.0, 0, {}}}));
}

TEST_F(MapBgfxHudInputTest, UndergroundButtonsCarryTheRendererModes)
{
    showGlobe();
    // Buttons read Solid, Hide, X-Ray; the modes count X-Ray 0, Hide 1, Solid 2.
    for (const auto& [item, mode] : {std::pair{0, 2}, std::pair{1, 1}, std::pair{2, 0}}) {
        Command command;
        int kind = 0;
        click(centreOf({E::UndergroundMode, -1, item}), &command, &kind);
        EXPECT_EQ(kind, 12);
        EXPECT_EQ(command.value, mode);
    }
    const MapBgfxHudRect xray = box({E::UndergroundMode, -1, 2})->rect;
    const MapBgfxHudRect solid = box({E::UndergroundMode, -1, 0})->rect;
    EXPECT_FALSE(colourBounds(palette.highlight, xray).isEmpty()) << "mode 0 lights X-Ray";
    EXPECT_TRUE(colourBounds(palette.highlight, solid).isEmpty());
}

TEST_F(MapBgfxHudInputTest, WheelOverAnOpenListScrollsByFortiethsWithRemainder)
{
    showLongList();
    const QPointF combo = centreOf({E::LegendCombo, 0, -1});
    EXPECT_TRUE(hud.mousePress(combo.x(), combo.y()));
    hud.mouseRelease(combo.x(), combo.y());
    // Opening the list only sets state; this build places the popup and picks the first visible
    // item.
    build();
    ASSERT_EQ(hud.openComboRow, 0);
    const int first = hud.comboFirstItem;
    // The list must have room to scroll up, or the step checked below could not happen.
    ASSERT_GT(first, 0);
    const QPointF list = centre(hud.comboPopupRect);
    // 30 is short of the 40 needed for a step and is kept. The next 30 makes 60: one step towards
    // the start, with 20 left over.
    EXPECT_TRUE(hud.mouseWheel(list.x(), list.y(), 30));
    EXPECT_EQ(hud.comboFirstItem, first);
    EXPECT_TRUE(hud.mouseWheel(list.x(), list.y(), 30));
    EXPECT_EQ(hud.comboFirstItem, first - 1);
    EXPECT_EQ(hud.wheelRemainder, 20);
}

TEST_F(MapBgfxHudInputTest, PressOutsideAPopupOnlyClosesIt)
{
    showLongList();
    hud.openCombo(0);
    build();
    // The press is reported as handled, so the map underneath does not act on it, and the release
    // that follows yields no command.
    EXPECT_TRUE(hud.mousePress(500, 300));
    EXPECT_EQ(hud.openComboRow, -1);
    Command command;
    EXPECT_EQ(hud.mouseRelease(500, 300, nullptr, &command), 0);
    EXPECT_EQ(command, Command{});
    EXPECT_TRUE(hud.takeCommands().isEmpty());

    // A choice in the list, though, is a command that closes the list.
    hud.openCombo(0);
    build();
    const QPointF item = centreOf({E::ComboItem, 0, 21});
    click(item, &command);
    // The value is the entry from the values list, 100 + 21, not the item's index. The HUD also
    // updates its own current choice at once, without waiting for a new setLegend().
    EXPECT_EQ(command, (Command{8, 0, 121, false, 0.0, 0, {}}));
    EXPECT_EQ(hud.legend.groups[0].current, 21);
    EXPECT_EQ(hud.openComboRow, -1);
}

TEST_F(MapBgfxHudInputTest, OpenPaletteMenuKeepsTheWheelFromTheCompass)
{
    showGlobe();
    const QPointF c = centre(hud.compassRect);
    // 60 wheel units give an amount of 0.5, that is, units divided by 120.
    EXPECT_TRUE(hud.mouseWheel(c.x(), c.y(), 60));
    EXPECT_EQ(hud.takeCommands(), (QList<Command>{Command{16, -1, 0, false, 0.5, 0, {}}}));

    hud.openPaletteMenu(0);
    // Same position and same turn as above, so the open menu is the one thing that can hold the
    // command back.
    hud.mouseWheel(c.x(), c.y(), 60);
    EXPECT_TRUE(hud.takeCommands().isEmpty());
}

TEST_F(MapBgfxHudInputTest, CancelStaysDisabledUntilTheNextActivity)
{
    hud.setDownloadActivity(2, 0, 0, 0);
    build();
    int kind = 0;
    click(centreOf({E::CancelTiles, -1, -1}), nullptr, &kind);
    EXPECT_EQ(kind, 1);
    EXPECT_TRUE(hud.tilesCancelRequested);
    // The request takes effect on the button at the next build, which lays it out disabled so that
    // a second click gives kind 0.
    build();
    EXPECT_FALSE(box({E::CancelTiles, -1, -1})->enabled);
    click(centreOf({E::CancelTiles, -1, -1}), nullptr, &kind);
    EXPECT_EQ(kind, 0);
    // One changed count, 0 to 1, is enough to enable the button again.
    hud.setDownloadActivity(2, 1, 0, 0);
    build();
    EXPECT_TRUE(box({E::CancelTiles, -1, -1})->enabled);
}

TEST_F(MapBgfxHudInputTest, AtlasResetDuringABuildKeepsOnlyTheSecondPass)
{
    MapBgfxHudCanvas reference;
    MapBgfxHudTextCache roomy(1024);
    showGlobe();
    // The expected result: the same HUD state built with an atlas that has space for everything.
    hud.build(reference, roomy, inputs, palette);

    // An atlas nearly full of an image: the first pass's texts reset it.
    MapBgfxHudTextCache tight(512);
    QImage block(500, 500, QImage::Format_RGBA8888_Premultiplied);
    block.fill(Qt::red);
    // With its border the block takes 502 x 502 pixels beside the white block, leaving about 10
    // rows at the bottom, too few for a line of text.
    ASSERT_TRUE(tight.image(QStringLiteral("block"), block, QSizeF(500, 500)).valid);
    const quint64 generation = tight.generation;
    MapBgfxHudCanvas second;
    hud.build(second, tight, inputs, palette);
    EXPECT_GT(tight.generation, generation);
    EXPECT_FALSE(tight.atlasReset);
    // Leftovers of the abandoned first pass would raise this count. Only the number of vertices is
    // compared, because texture coordinates depend on the atlas side.
    EXPECT_EQ(second.vertices.size(), reference.vertices.size());
    EXPECT_EQ(second.indices, reference.indices);
}

} // namespace
