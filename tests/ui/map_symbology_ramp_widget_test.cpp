/*
 * Checks the colour ramp widget: its number format, the painted labels and ticks, the swatch that
 * follows the pointer, the palette menu and the tooltip. The fixture puts a ramp into a host
 * widget; tests set its range directly, then record a paint pass or send mouse events and read the
 * result. Hovering the bar shows the swatch, pressing it opens the menu, and a pick in the menu
 * changes the selection and calls the callback.
 */
#include "ui/map_symbology_ramp_widget.h"

#include "paint_recorder.h"
#include "widget_test_support.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QWidgetAction>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

using P = NetworkSymbologyPalette;
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

class RampTest : public ::testing::Test {
protected:
    // The default locale is fixed because the expected texts use a decimal point. The ramp sits
    // 100 px below the host's top, which leaves room for the swatch above it.
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        host.resize(300, 200);
        // The host owns the ramp as its parent, so the fixture does not delete it.
        ramp = new MapSymbologyRampWidget(&host, &host);
        ramp->setGeometry(0, 100, 300, 54);
        host.show();
    }

    // Paints into a recorder and returns the drawn texts. It also sets `ticks` to the number of
    // recorded lines, so `ticks` is current only right after a call.
    QStringList drawnTexts()
    {
        ui_test::PaintRecorder recorder(ramp->size());
        recorder.record(*ramp);
        ticks = static_cast<int>(recorder.lines.size());
        return recorder.texts;
    }

    // Row 12 runs through the bar, which starts 4 px below the ramp's top.
    void hover(int x) { ui_test::sendMouse(ramp, QEvent::MouseMove, QPoint(x, 12)); }

    // A press on the bar opens the menu as a child of the ramp; null if there is none.
    QMenu* openMenu()
    {
        ui_test::sendMouse(ramp, QEvent::MouseButtonPress, QPoint(50, 12));
        return ramp->findChild<QMenu*>();
    }

    QWidget host;
    MapSymbologyRampWidget* ramp = nullptr;
    int ticks = 0;
};

struct FormatCase {
    double value;
    const char* text;
};

// The form follows from the rounded value: 999.4 gives "999", but 999.6 would round to 1000 and so
// switches to "1.00e+03". Below a hundredth the exponent form is used too, zero stays "0.00", and
// NaN and infinity become a dash.
TEST(RampFormatValue, ThreeSignificantDigitsBetweenHundredthAndThousand)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QWidget host;
    const MapSymbologyRampWidget ramp(&host);
    const FormatCase cases[] = {{0.01234, "0.0123"}, {0.5, "0.500"}, {12.345, "12.3"},
        {999.4, "999"}, {999.6, "1.00e+03"}, {1234, "1.23e+03"}, {0.001, "1.00e-03"},
        {-0.5, "-0.500"}, {0.0, "0.00"}, {nan, "\u2014"},
        {std::numeric_limits<double>::infinity(), "\u2014"}};
    for (const FormatCase& c : cases)
        EXPECT_EQ(ramp.formatValue(c.value), QString::fromUtf8(c.text)) << c.value;
}

// A new ramp has both ends at 0. It then draws one label instead of a scale, keeps its seven
// ticks, and fills the bar with the palette's middle colour from end to end.
TEST_F(RampTest, FreshWidgetIsUniformAtZeroInTheMiddleColour)
{
    EXPECT_EQ(drawnTexts(), QStringList {QStringLiteral("0.00 \u00B7 uniform")});
    EXPECT_EQ(ticks, 7);
    const QImage image = ramp->grab().toImage();
    const QColor middle = networkSymbologyInterpolatedRampColor(0.5, P::Viridis, false);
    EXPECT_TRUE(ui_test::nearColor(image.pixelColor(20, 12), middle));
    EXPECT_TRUE(ui_test::nearColor(image.pixelColor(280, 12), middle));
}

TEST_F(RampTest, EqualEndsShowOneLabelAndTheSwatchReadsThatValue)
{
    ramp->minimum = 5.0;
    ramp->maximum = 5.0;
    EXPECT_EQ(drawnTexts(), QStringList {QStringLiteral("5.00 \u00B7 uniform")});
    EXPECT_EQ(ticks, 7);

    // Pixel 40 is near the left end, yet value and colour are those of the middle: with equal ends
    // the position has no meaning.
    hover(40);
    ASSERT_TRUE(ramp->swatch->isVisible());
    EXPECT_EQ(ramp->swatch->text, QStringLiteral("5.00"));
    EXPECT_EQ(ramp->swatch->color, networkSymbologyInterpolatedRampColor(0.5, P::Viridis, false));
}

// The bar starts at x = 7 and is 300 - 2 * 7 = 286 px wide, so x = 150 is its middle and reads
// 50.0 on a range of 0 to 100.
TEST_F(RampTest, HoverShowsValueAndColourUnderThePointerUntilItLeavesTheBar)
{
    ramp->minimum = 0.0;
    ramp->maximum = 100.0;
    ramp->setPaletteSelection(P::Plasma, true);
    hover(7 + 143);  // a half of the 286 px bar
    ASSERT_TRUE(ramp->swatch->isVisible());
    EXPECT_EQ(ramp->swatch->text, QStringLiteral("50.0"));
    EXPECT_EQ(ramp->swatch->color, networkSymbologyInterpolatedRampColor(0.5, P::Plasma, true));

    ui_test::sendMouse(ramp, QEvent::MouseMove, QPoint(150, 40));  // over the labels
    EXPECT_FALSE(ramp->swatch->isVisible());
}

// One end that is not finite is enough: the other is 10 here, and the notice still replaces
// labels, ticks and colours.
TEST_F(RampTest, NonFiniteEndPaintsNoticeWithoutSwatchButStillOpensTheMenu)
{
    ramp->minimum = nan;
    ramp->maximum = 10.0;
    EXPECT_EQ(drawnTexts(), QStringList {QStringLiteral("No finite values")});
    EXPECT_EQ(ticks, 0);
    const QImage image = ramp->grab().toImage();
    EXPECT_TRUE(ui_test::nearColor(image.pixelColor(150, 12),
        ramp->palette().color(QPalette::AlternateBase)));

    hover(150);
    EXPECT_FALSE(ramp->swatch->isVisible());
    // The menu does not depend on the range, so a palette can be chosen even without values to
    // show.
    QMenu* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isVisible());
    menu->close();
}

TEST_F(RampTest, LabelsDropFromSevenToFiveToThreeAsTheWidgetNarrows)
{
    ramp->minimum = 0.001234;
    ramp->maximum = 1234.5;
    QList<int> counts;
    // Narrows the ramp in steps of 10 px and notes the label count only when it changes. The
    // expected list {7, 5, 3} therefore also proves that the count never rises again on the way
    // down.
    for (int width = 600; width >= 40; width -= 10) {
        ramp->resize(width, 54);
        const int labels = static_cast<int>(drawnTexts().size());
        EXPECT_EQ(ticks, labels) << width;
        if (counts.isEmpty() || counts.last() != labels)
            counts.append(labels);
    }
    // The loop ends at a width of 40 px, which is the width of the last check too. Its middle
    // label is the mean of the ends, about 617.25, shown as 617.
    EXPECT_EQ(counts, (QList<int> {7, 5, 3}));
    // Three labels are drawn even where they collide.
    EXPECT_EQ(drawnTexts(),
        (QStringList {QStringLiteral("1.23e-03"), QStringLiteral("617"), QStringLiteral("1.23e+03")}));
}

struct SwatchPlacementCase {
    int rampTop;
    int expectedSwatchTop;
};

// With the ramp at 100 the bar starts at 104, and 104 - 4 - 52 = 48 fits. With the ramp at 0 the
// same sum is negative, so the swatch goes to 4 + 20 = 24, below the bar.
TEST_F(RampTest, SwatchStaysInsideTheHostAndGoesBelowWithoutRoomAbove)
{
    ramp->minimum = 0.0;
    ramp->maximum = 1.0;
    // Bar top at rampTop + 4: 52 px swatch and 4 px gap above, else 20 px below.
    const SwatchPlacementCase cases[] = {{100, 48}, {0, 24}};
    for (const SwatchPlacementCase& c : cases) {
        ramp->move(0, c.rampTop);
        hover(293);  // the bar's right end
        ASSERT_TRUE(ramp->swatch->isVisible());
        // QRect::right() is the last pixel inside, hence the + 1. Centred on 293 the swatch would
        // pass the host's edge, so it is pushed back to leave 2 px.
        EXPECT_EQ(ramp->swatch->geometry().right() + 1, host.width() - 2) << c.rampTop;
        EXPECT_EQ(ramp->swatch->y(), c.expectedSwatchTop);
        hover(150);
        // A swatch of even width has no middle pixel and QRect::center() rounds down, which gives
        // 149 for a pointer at 150.
        EXPECT_EQ(ramp->swatch->geometry().center().x(), 150 - 1) << "centred on the pointer";
    }
}

TEST_F(RampTest, SwatchHidesOnLeavePressAndPaletteChange)
{
    ramp->maximum = 1.0;
    // Shows the swatch anew before each step, so a step cannot pass merely because an earlier one
    // had hidden it.
    const auto expectHiddenAfter = [this](const std::function<void()>& step) {
        hover(100);
        ASSERT_TRUE(ramp->swatch->isVisible());
        step();
        EXPECT_FALSE(ramp->swatch->isVisible());
    };
    expectHiddenAfter([this] {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(ramp, &leave);
    });
    expectHiddenAfter([this] { ramp->setPaletteSelection(P::Turbo, false); });
    expectHiddenAfter([this] { openMenu()->close(); });
}

// What the menu shows, row by row: sections in brackets, palette rows by
// their label, "---" for a separator.
QStringList menuOutline(QMenu* menu)
{
    QStringList outline;
    // The palette rows are widget actions and are tested first. A section is a separator that has
    // a text, so the text alone tells it from a plain separator.
    for (QAction* action : menu->actions()) {
        if (auto* row = qobject_cast<QWidgetAction*>(action))
            outline << row->defaultWidget()->findChild<QLabel*>()->text();
        else if (action->isSeparator())
            outline << (action->text().isEmpty() ? QStringLiteral("---")
                                                 : QStringLiteral("[%1]").arg(action->text()));
        else
            outline << action->text();
    }
    return outline;
}

// Finds a palette's row by its label and returns its "Flip" button or the other one, depending on
// `flip`; null when no row has that name.
QPushButton* rowButton(QMenu* menu, const QString& paletteName, bool flip)
{
    for (QAction* action : menu->actions()) {
        auto* row = qobject_cast<QWidgetAction*>(action);
        if (row == nullptr || row->defaultWidget()->findChild<QLabel*>()->text() != paletteName)
            continue;
        for (QPushButton* button : row->defaultWidget()->findChildren<QPushButton*>()) {
            if ((button->text() == QStringLiteral("Flip")) == flip)
                return button;
        }
    }
    return nullptr;
}

TEST_F(RampTest, MenuListsBothFamiliesThenReset)
{
    // A flipped palette must show as checked on both of its buttons, while another palette's row
    // has neither checked.
    ramp->setPaletteSelection(P::Magma, true);
    QMenu* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menuOutline(menu),
        (QStringList {"[Sequential]", "Viridis", "Cividis", "Plasma", "Inferno", "Magma", "Batlow",
            "Turbo", "[Diverging]", "Cool/Warm", "Red/Blue", "---", "Reset"}));
    EXPECT_TRUE(rowButton(menu, "Magma", false)->isChecked());
    EXPECT_TRUE(rowButton(menu, "Magma", true)->isChecked());
    EXPECT_FALSE(rowButton(menu, "Viridis", false)->isChecked());
    EXPECT_FALSE(rowButton(menu, "Viridis", true)->isChecked());
    EXPECT_EQ(rowButton(menu, "Turbo", false)->toolTip(), QStringLiteral("Use Turbo colors"));
    menu->close();
}

// What the ramp shows before the pick, which button is clicked, and what must be selected
// afterwards. The name becomes part of the test's name, so it may hold only letters, digits and
// underscores.
struct PickCase {
    const char* name;
    P shown;
    bool shownFlipped;
    const char* row;  // empty: the "Reset" entry
    bool flip;
    P expected;
    bool expectedFlipped;
};

class RampPickTest : public RampTest, public ::testing::WithParamInterface<PickCase> {};

TEST_P(RampPickTest, EveryPickShowsItsChoiceAndCallsBack)
{
    const PickCase& c = GetParam();
    ramp->defaultPalette = P::CoolWarm;
    ramp->setPaletteSelection(c.shown, c.shownFlipped);
    QList<std::pair<P, bool>> picks;
    // Set after the starting selection, so `picks` holds only what the click below causes.
    ramp->onPaletteSelected = [&picks](P palette, bool flipped) { picks.append({palette, flipped}); };

    // A QPointer turns null once the menu is deleted, which the last check relies on.
    QPointer<QMenu> menu = openMenu();
    ASSERT_TRUE(menu);
    // "Reset" is the last action of the menu and has no row widget, so it is triggered directly.
    if (QString::fromUtf8(c.row).isEmpty())
        menu->actions().last()->trigger();
    else
        rowButton(menu, QString::fromUtf8(c.row), c.flip)->click();

    EXPECT_EQ(ramp->selectedPalette, c.expected);
    EXPECT_EQ(ramp->selectedFlipped, c.expectedFlipped);
    // One call with the final state is expected, even when the pick changes nothing.
    EXPECT_EQ(picks, (QList<std::pair<P, bool>> {{c.expected, c.expectedFlipped}}));
    // deleteLater() takes effect only when its event is delivered, and no event loop runs here, so
    // the event is flushed by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(menu) << "a pick closes and deletes the menu";
}

// "Flip" on another palette selects it flipped; on the shown palette it toggles, so flipped
// Cividis turns back. The plain button always selects unflipped, and "Reset" takes the default
// palette unflipped.
INSTANTIATE_TEST_SUITE_P(Picks, RampPickTest,
    ::testing::Values(PickCase {"FlipOfAnotherPaletteSelectsItFlipped", P::Viridis, false,
                          "Cividis", true, P::Cividis, true},
        PickCase {"FlipOfTheShownPaletteToggles", P::Cividis, true, "Cividis", true, P::Cividis,
            false},
        PickCase {"FlipOfTheShownUnflippedPaletteFlips", P::Viridis, false, "Viridis", true,
            P::Viridis, true},
        PickCase {"SamePaletteUnchangedStillCallsBack", P::Viridis, false, "Viridis", false,
            P::Viridis, false},
        PickCase {"SamePaletteFlippedTurnsBack", P::Viridis, true, "Viridis", false, P::Viridis,
            false},
        PickCase {"ResetRestoresTheDefault", P::Plasma, true, "", false, P::CoolWarm, false},
        PickCase {"ResetOnTheDefaultStillCallsBack", P::CoolWarm, false, "", false, P::CoolWarm,
            false}),
    [](const ::testing::TestParamInfo<PickCase>& info) { return std::string(info.param.name); });

TEST_F(RampTest, TooltipSumsUpRangeUnitAndPalette)
{
    ramp->minimum = 1.0;
    ramp->maximum = 2.5;
    // Writing the range fields does not refresh the tooltip, so it is requested here.
    ramp->updateToolTip();
    EXPECT_EQ(ramp->toolTip(),
        QStringLiteral("Minimum: 1.00\nMaximum: 2.50\nColors: Viridis\nClick to choose colors"));

    ramp->unitText = QStringLiteral("m");
    ramp->maximum = nan;
    // Changing the palette refreshes the tooltip by itself and picks up the unit and the NaN set
    // just before; the unit follows the dash as it would a number.
    ramp->setPaletteSelection(P::Batlow, true);
    EXPECT_EQ(ramp->toolTip(),
        QString::fromUtf8(
            "Minimum: 1.00 m\nMaximum: \u2014 m\nColors: Batlow \u00B7 flipped\nClick to choose colors"));
}

TEST_F(RampTest, DestructorRemovesTheSwatchFromTheHost)
{
    // The swatch is placed in the host's coordinates, outside the ramp, so the ramp's destructor
    // has to remove it.
    QPointer<MapSymbologyHoverSwatch> swatch = ramp->swatch.data();
    delete ramp;
    // Deleting the ramp also takes it out of the host's children, so the host does not delete it
    // again; the null keeps the fixture from holding a dangling pointer.
    ramp = nullptr;
    EXPECT_FALSE(swatch);
}

} // namespace
