/*
 * Sends wheel notches to fields in the inspector, the map panels, the top bar and the simulation
 * settings. A field without focus has to keep its value while its panel scrolls, and a field
 * clicked first has to step. The fixture activates the window, imports a network through the bar
 * and opens entities by clicking in their tables. Notches are posted and handled later, so a test
 * waits for a visible effect or for the handled flag before it checks that nothing changed.
 * Exports are compared as text to find changes that no signal reports.
 */
#include "main_window_test_support.h"

#include "app/map_monitor_menu_widget.h"
#include "app/map_monitor_sliders.h"
#include "app/map_settings_widget.h"
#include "app/tab_settings_widget.h"
#include "combo_pick.h"
#include "config/unit_profile_manager.h"
#include "dialog_finder.h"
#include "map/map_navigation_widget.h"
#include "map/map_symbology_slider.h"
#include "spin_until.h"
#include "test_support.h"
#include "top_control_bar_test_support.h"
#include "ui/combo_checkboxes.h"
#include "ui/entity_inspector_widget.h"
#include "ui/numeric_spin_box.h"
#include "ui/slider_number_control.h"
#include "ui/tab_junctions_widget.h"
#include "ui/tab_pumps_widget.h"
#include "wheel_notches.h"

#include <QDateEdit>
#include <QDialog>
#include <QFile>
#include <QFormLayout>
#include <QListWidget>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

using zarvo::test::postWheelNotches;

// J1 stands 16.82 m high, as in the town where the wheel first moved it.
const char* const network = "[JUNCTIONS]\nJ1 16.82 0\nJ2 12 0\n[RESERVOIRS]\nR1 60\n"
                            "[PIPES]\nP1 R1 J1 500 200 100 0 Open\nP2 J1 J2 500 150 100 0 Open\n"
                            "[COORDINATES]\nR1 8.5000 47.3700\nJ1 8.5040 47.3700\nJ2 8.5080 47.3700\n"
                            "[BACKDROP]\nUNITS DEGREES\n[OPTIONS]\nUnits LPS\n[END]\n";

// Returns the nearest QScrollArea above the field, or nullptr. A table is a scrolling widget but
// not a QScrollArea, so for a cell of a table inside the inspector the search passes the table and
// finds the inspector's panel.
QScrollArea* panelOf(QWidget* field)
{
    for (QWidget* parent = field->parentWidget(); parent; parent = parent->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(parent))
            return area;
    return nullptr;
}

// Returns the first child of this type that the predicate accepts, or nullptr. It serves fields
// that have no caption beside them and are known by an entry, a tooltip or a range.
template <typename Widget>
Widget* firstChild(const QWidget& root, const std::function<bool(Widget*)>& wanted)
{
    for (Widget* widget : root.findChildren<Widget*>())
        if (wanted(widget))
            return widget;
    return nullptr;
}

// The counterpart of besideLabel for form layouts: the label must match exactly. Either item of a
// row can be missing, so both are checked before use.
template <typename Widget>
Widget* fieldOfFormRow(const QWidget& root, const QString& label)
{
    for (QFormLayout* form : root.findChildren<QFormLayout*>()) {
        for (int row = 0; row < form->rowCount(); ++row) {
            QLayoutItem* caption = form->itemAt(row, QFormLayout::LabelRole);
            QLayoutItem* field = form->itemAt(row, QFormLayout::FieldRole);
            auto* text = caption ? qobject_cast<QLabel*>(caption->widget()) : nullptr;
            if (text && text->text() == label && field)
                return qobject_cast<Widget*>(field->widget());
        }
    }
    return nullptr;
}

// What a field shows, whatever its kind.
QString shown(QWidget* field)
{
    // Asked first, so that the checked entries count for this type, whichever of the general cases
    // below it might fit as well.
    if (auto* box = qobject_cast<ComboCheckboxes*>(field))
        return box->checkedTexts().join(u',');
    if (auto* button = qobject_cast<QAbstractButton*>(field))
        return button->text();
    if (auto* box = qobject_cast<QAbstractSpinBox*>(field))
        return box->text();
    if (auto* combo = qobject_cast<QComboBox*>(field))
        return combo->currentText();
    // This also covers scroll bars, which are sliders to Qt.
    if (auto* slider = qobject_cast<QAbstractSlider*>(field))
        return QString::number(slider->value());
    // A widget of another kind, such as a table's viewport, gives an empty text before and after.
    // For such a field the caller's own check has to show that nothing changed.
    return {};
}

// The first line where two texts differ, with its number; empty when they
// are the same.
QString firstDifference(const QString& text, const QString& expected)
{
    const QStringList lines = text.split(u'\n');
    const QStringList wanted = expected.split(u'\n');
    for (qsizetype i = 0; i < std::max(lines.size(), wanted.size()); ++i)
        if (lines.value(i) != wanted.value(i))
            return QStringLiteral("line %1: \"%2\" in place of \"%3\"").arg(i + 1).arg(lines.value(i), wanted.value(i));
    return {};
}

// A field to roll over, with the name shown when a check fails. The widget is not owned and may be
// null when a lookup failed; expectWheelScrollsPastEach tests for that.
struct Field {
    const char* name;
    QWidget* widget;
};

class MainWindowWheelTest : public RecordedMainWindowTest {
protected:
    void SetUp() override
    {
        showWindow();
        // A widget has focus in the active window and not elsewhere. Without this the checks for
        // missing focus would pass for the wrong reason, and a click could not give focus.
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    // Steps through the pages until the current one has the wanted type and leaves it shown. The
    // pages before it are shown briefly on the way. Without a match the last page stays and the
    // result is nullptr.
    template <typename Page>
    Page* showPage() const
    {
        MainNavigationWidget* navigation = parts().navigation();
        for (int index = 0; index < navigation->count(); ++index) {
            navigation->setCurrentIndex(index);
            if (auto* page = dynamic_cast<Page*>(navigation->currentWidget()))
                return page;
        }
        return nullptr;
    }

    // Imports a file as a user does, with the bar's button and the file dialog. The expected
    // number of junctions tells when the import is done, so it has to differ from the number in
    // the model before; otherwise the wait ends at once.
    void importFile(const std::filesystem::path& file, qsizetype junctions)
    {
        QTest::mouseClick(buttonWithTooltip(*parts().bar(), "Import project"), Qt::LeftButton);
        ASSERT_TRUE(pickInFileDialog(QString::fromStdString(file.string())));
        ASSERT_TRUE(spinUntil([&] { return parts().model()->networkHydraulic().junctions.size() == junctions; }));
        // The import can leave message boxes open, which would stand in the way of later clicks.
        takeMessageBoxes();
    }

    // Writes the two-junction network above to a file and imports it, so that these tests also go
    // through the reader.
    void importNetwork()
    {
        zarvo::test::writeTextFile(folder.file("town.inp"), network);
        importFile(folder.file("town.inp"), 2);
    }

    // 388 junctions, 7 tanks and a reservoir; its pumps have simple controls.
    void importCTown() { importFile(zarvo::test::networkFile("c-town.inp"), 388); }

    // J1 is the first line under [JUNCTIONS] and so the first junction. The reference points into
    // the model's data: call this again for current values and take a copy to keep old ones.
    const HydraulicNodeJunction& j1() const { return parts().model()->networkHydraulic().junctions.first(); }

    // Clicks the entity in the table of its page; its inspector once shown.
    template <typename Page>
    EntityInspectorWidget* selectInTable(const QString& id, const QUuid& uuid)
    {
        auto* table = showPage<Page>()->template findChild<QTableView*>();
        // The table fills itself once shown.
        QModelIndexList found;
        // Searches the first column for the exact id and stops at one hit. While the table is
        // empty, index(0, 0) is invalid and match finds nothing, so the search is repeated until
        // the rows have arrived.
        if (!spinUntil([&] {
                found = table->model()->match(table->model()->index(0, 0), Qt::DisplayRole, id, 1, Qt::MatchExactly);
                return !found.isEmpty();
            }))
            return nullptr;
        // visualRect is given in the viewport's coordinates, so the click goes to the viewport and
        // not to the table.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(found.first()).center());
        EntityInspectorWidget* inspector = nullptr;
        // The dock may still hold the inspector of an earlier selection. Comparing the uuid makes
        // sure that the one returned belongs to the entity just clicked.
        if (!spinUntil([&] {
                inspector = parts().inspector()->inspector();
                return inspector && inspector->entityUuid() == uuid && inspector->isVisible();
            }))
            return nullptr;
        return inspector;
    }

    // Clicks the inspector's tab that holds the field.
    static bool showTabOf(EntityInspectorWidget& inspector, QWidget* field)
    {
        // Direct children only, so that a tab widget nested in one of the pages is not taken for
        // the inspector's own.
        auto* tabs = inspector.findChild<QTabWidget*>(QString(), Qt::FindDirectChildrenOnly);
        // The null test in the condition ends the loop at once, so a field that was not found
        // gives false. Callers can pass the result of a lookup straight in.
        for (int i = 0; field && i < tabs->count(); ++i) {
            if (!tabs->widget(i)->isAncestorOf(field))
                continue;
            QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(i).center());
            // The click is real, so the page is waited for: a field on a hidden page takes no
            // wheel.
            return spinUntil([&] { return field->isVisible(); });
        }
        return false;
    }

    // Clicks J1 in the Junctions table and opens the inspector's tab with
    // its elevation.
    EntityInspectorWidget* openJ1()
    {
        // A failure at either step, selecting or switching tabs, comes back as nullptr, which the
        // tests assert on.
        EntityInspectorWidget* inspector = selectInTable<JunctionsWidget>("J1", j1().uuid);
        if (!inspector || !showTabOf(*inspector, besideLabel<QWidget>(*inspector, "Total Elevation")))
            return nullptr;
        return inspector;
    }

    // One notch over the field, which has no focus; true once its panel
    // scrolled.
    static bool wheelScrollsPanel(QWidget* field)
    {
        // The field must lie inside a scroll area, as the panel is used unchecked.
        QScrollArea* panel = panelOf(field);
        panel->ensureWidgetVisible(field);
        QScrollBar* bar = panel->verticalScrollBar();
        EXPECT_GT(bar->maximum(), 0) << "the panel is too short to scroll";
        // Read after ensureWidgetVisible, which may itself scroll. Read earlier, that movement
        // would pass for the wheel's.
        const int before = bar->value();
        // One notch down, or up if the panel is already at its end. With a maximum of 500, a value
        // of 480 still goes down, while at 500 a notch down would move nothing and the wait would
        // run out.
        postWheelNotches(field, before < bar->maximum() ? -1 : 1);
        return spinUntil([&] { return bar->value() != before; }, 20000);
    }

    // Each field keeps what it shows and has no focus after the wheel
    // passed over it; the panel scrolled instead.
    static void expectWheelScrollsPastEach(const QList<Field>& fields, const std::function<void()>& unchanged)
    {
        // For each field the panel's scrolling is awaited first. That shows that the notch was
        // handled, so an unchanged value afterwards means that it was passed on and not that it is
        // still waiting.
        for (const Field& field : fields) {
            SCOPED_TRACE(field.name);
            // A missing field ends the whole loop, and the fields after it are not tried.
            ASSERT_NE(field.widget, nullptr);
            const QString before = shown(field.widget);
            EXPECT_TRUE(wheelScrollsPanel(field.widget));
            EXPECT_EQ(shown(field.widget), before);
            EXPECT_FALSE(field.widget->hasFocus());
            // The caller's own check, run after each field, so that a change in the model is
            // reported with the field that caused it.
            unchanged();
        }
    }

    // The network as the bar's export button writes it, each time to a new file.
    QString exportedText()
    {
        // Each export gets a new name, out1.inp, out2.inp and so on. The wait below looks for the
        // file, and one left by an earlier export would end it too soon.
        const QString path = QString::fromStdString(folder.file("out" + std::to_string(++exports) + ".inp").string());
        QTimer picker;
        // The dialog is served from a timer because the click below may not return while the
        // dialog is open; code after the click would then come too late. The timer tries every 10
        // ms and stops once a file was picked.
        QObject::connect(&picker, &QTimer::timeout, [&] {
            if (openFileDialogs() > 0 && pickInFileDialog(path))
                picker.stop();
        });
        picker.start(10);
        QTest::mouseClick(buttonWithTooltip<QToolButton>(*parts().bar(), "Export EPANET network"), Qt::LeftButton);
        // The export counts as done when the file exists and the dialog has closed. On a timeout a
        // description is returned in place of the network, so it turns up in the message of the
        // check that fails.
        if (!spinUntil([&] { return QFile::exists(path) && openFileDialogs() == 0; }))
            return QStringLiteral("no export; file dialogs open: %1; modal: %2").arg(openFileDialogs()).arg(
                QApplication::activeModalWidget() ? QApplication::activeModalWidget()->windowTitle() : "none");
        takeMessageBoxes();
        QFile file(path);
        // Text mode turns line ends into a plain newline, which firstDifference and
        // exportedJunctionLine split on.
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return {};
        return QString::fromUtf8(file.readAll());
    }

    // The fields of the exported network's [JUNCTIONS] line of this junction.
    QStringList exportedJunctionLine(const QString& id)
    {
        const QString text = exportedText();
        // Set by each section heading, so that a line with the same id in another section, such as
        // [COORDINATES], is not taken.
        bool inJunctions = false;
        for (const QString& line : text.split(u'\n')) {
            // Splits on runs of white space without empty parts: "J1 16.52 0" gives three fields,
            // and value(1) is the elevation.
            const QStringList fields = line.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
            if (line.trimmed().startsWith(u'['))
                inJunctions = line.trimmed() == "[JUNCTIONS]";
            else if (inJunctions && fields.value(0) == id)
                return fields;
        }
        // Without a match the start of the export becomes the single entry. value(1) is then
        // empty, so the check fails, and its message shows what was exported.
        return {text.left(200)};
    }

    zarvo::test::TemporaryDirectory folder;
    int exports = 0;
};

} // namespace

// Scrolling the inspector moved J1's elevation, position, role and dates
// whenever a field passed under the pointer.
TEST_F(MainWindowWheelTest, TheWheelOverTheInspectorScrollsItAndEditsNothing)
{
    importNetwork();
    EntityInspectorWidget* inspector = openJ1();
    ASSERT_NE(inspector, nullptr);
    // Connected after the inspector is open, so that signals sent while it was being opened are
    // not counted.
    QSignalSpy changes(parts().model(), &HydraulicData::signalNodeChanged);
    // A copy and not a reference, which would follow the model and compare equal to itself.
    const HydraulicNodeJunction before = j1();
    const auto unchanged = [&] {
        const HydraulicNodeJunction& now = j1();
        EXPECT_EQ(changes.count(), 0);
        // Compared exactly: even a tiny change from writing the value back through the editor has
        // to fail.
        EXPECT_EQ(now.elevationM, 16.82);
        EXPECT_EQ(now.elevationInputType, before.elevationInputType);
        EXPECT_EQ(now.coordinate.latitude, before.coordinate.latitude);
        EXPECT_EQ(now.coordinate.longitude, before.coordinate.longitude);
        EXPECT_EQ(now.metadata.modelRole, before.metadata.modelRole);
        EXPECT_EQ(now.metadata.dateAdded, before.metadata.dateAdded);
    };
    // The source of the elevation is recognised by one of its entries, as its row is not looked up
    // by caption here.
    QComboBox* source = firstChild<QComboBox>(*inspector, [](QComboBox* combo) {
        return combo->findText("Terrain Elevation + Offset") >= 0;
    });
    expectWheelScrollsPastEach({{"total elevation", besideLabel<QWidget>(*inspector, "Total Elevation")},
                                   {"latitude", besideLabel<QWidget>(*inspector, "Latitude")},
                                   {"longitude", besideLabel<QWidget>(*inspector, "Longitude")},
                                   {"model role", besideLabel<QComboBox>(*inspector, "Model Role")},
                                   {"date added", besideLabel<QDateEdit>(*inspector, "Date Added")},
                                   {"elevation source", source}},
        unchanged);
}

// Three notches on purpose wrote 16.519999999999996 into the export.
TEST_F(MainWindowWheelTest, AfterAClickTheWheelStepsTheFieldToWhatItShows)
{
    importNetwork();
    EntityInspectorWidget* inspector = openJ1();
    ASSERT_NE(inspector, nullptr);
    auto* total = dynamic_cast<UnitNumericSpinBox*>(besideLabel<QWidget>(*inspector, "Total Elevation"));
    ASSERT_NE(total, nullptr);
    panelOf(total)->ensureWidgetVisible(total);
    // Clicks the text part of the box. A click on the arrows would step the value before the wheel
    // is used.
    QTest::mouseClick(total->findChild<QLineEdit*>(), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return total->hasFocus(); }));

    QSignalSpy changes(parts().model(), &HydraulicData::signalNodeChanged);
    // One notch takes off 0.1, from 16.82 to 16.72, 16.62 and 16.52. The loop waits for the model
    // after each notch, so each value is checked and not just the last.
    for (const double expected : {16.72, 16.62, 16.52}) {
        // The count is taken before the notch, and the wait asks for more than that, because one
        // step may send more than one signal.
        const qsizetype writes = changes.count();
        postWheelNotches(total, -1);
        ASSERT_TRUE(spinUntil([&] { return changes.count() > writes; }));
        // Exact on purpose. Repeated subtraction of 0.1 in binary floating point leaves a
        // remainder in the last digits, so this holds when the stored value is rounded to what the
        // box shows.
        EXPECT_EQ(j1().elevationM, expected);
        EXPECT_EQ(total->text(), QString::number(expected) + total->suffix());
    }
    const QStringList line = exportedJunctionLine("J1");
    EXPECT_EQ(line.value(1), "16.52") << line.join(' ').toStdString();
}

// The monitor's map settings and the settings page's map controls sit in
// scrolling panels the same way.
TEST_F(MainWindowWheelTest, TheWheelOverTheMapSettingsScrollsThemAndChangesNoValue)
{
    // Lowers the window to its minimum height of 700 so that the panels are taller than their
    // view. A panel that fits has nothing to scroll and fails in wheelScrollsPanel.
    window->resize(1400, 700);
    auto* menu = showPage<MapMonitorContainer>()->findChild<MapMonitorMenuWidget*>();
    ASSERT_NE(menu, nullptr);
    auto* strip = menu->findChild<MapNavigationWidget*>();
    // The strip also contains symbology sliders, so the opacity slider is picked by excluding
    // those and by its maximum of 100.
    const auto opacity = firstChild<QSlider>(*strip, [](QSlider* slider) {
        return !dynamic_cast<MapSymbologySlider*>(slider) && slider->maximum() == 100;
    });
    const auto iconUnit = firstChild<QComboBox>(*strip, [](QComboBox* combo) { return combo->findText("px") >= 0; });
    const auto pipe = firstChild<MapSymbologySlider>(
        *menu, [](MapSymbologySlider* slider) { return slider->description().contains("pipe thickness"); });
    const auto junctionUnit =
        firstChild<QComboBox>(*menu, [](QComboBox* combo) { return combo->toolTip().contains("junction"); });
    // The extra check is empty: these fields are of kinds that shown() can read, and the
    // comparison there is enough.
    expectWheelScrollsPastEach({{"opacity", opacity},
                                   {"icon size unit", iconUnit},
                                   {"junction size", menu->findChild<JunctionSizeSlider*>()},
                                   {"junction size unit", junctionUnit},
                                   {"pipe thickness", pipe}},
        [] {});

    auto* settings = showPage<SettingsWidget>();
    ASSERT_NE(settings, nullptr);
    auto* pages = settings->findChild<QListWidget*>();
    // The map page is the second entry of the settings list. It is opened by a click and waited
    // for, since its fields need to be visible to be rolled over.
    QTest::mouseClick(pages->viewport(), Qt::LeftButton, {}, pages->visualItemRect(pages->item(1)).center());
    auto* mapPage = settings->findChild<MapSettingsWidget*>();
    ASSERT_TRUE(spinUntil([&] { return mapPage->isVisible(); }));
    auto* zoom = fieldOfFormRow<SliderNumberControl>(*mapPage, "Mouse wheel zoom speed");
    ASSERT_NE(zoom, nullptr);
    const double speed = zoom->value();
    // Slider and number box are two faces of one control. Besides their own display, the control's
    // value is compared after each of them.
    expectWheelScrollsPastEach({{"zoom speed slider", zoom->findChild<QSlider*>()},
                                   {"zoom speed box", zoom->findChild<QAbstractSpinBox*>()}},
        [&] { EXPECT_EQ(zoom->value(), speed); });
}

// One notch over the bar's Headloss box, with no click, made c-town's next
// export Darcy-Weisbach with every C-factor turned into 0.1; one over Project
// and one over Revision loaded an example over it.
TEST_F(MainWindowWheelTest, TheWheelOverTheTopBarChangesNothingWithoutFocus)
{
    importCTown();
    // The export before the wheel is the reference for the whole network. It shows changes that
    // neither the signals nor the junction count would reveal, such as altered pipe coefficients.
    const QString before = exportedText();
    ASSERT_TRUE(before.contains("[PIPES]")) << before.toStdString();
    TopControlBar* bar = parts().bar();
    QComboBox* project = comboStartingWith(*bar, "Select project");
    QComboBox* revision = comboStartingWith(*bar, "Select revision");
    QComboBox* headloss = comboStartingWith(*bar, "Hazen-Williams");
    // The units button is recognised by the small downward triangle at the end of its text,
    // because the text before it depends on the active profile.
    auto* units = firstChild<QToolButton>(*bar, [](QToolButton* button) { return button->text().endsWith(u'\u25BE'); });
    auto* quality = bar->findChild<ComboCheckboxes*>();
    const HydraulicData* model = parts().model();
    const qsizetype junctions = model->networkHydraulic().junctions.size();
    const int profile = zarvo::units::UnitProfileManager::instance().activeIndex();
    QSignalSpy loads(model, &HydraulicData::signalNetworkLoaded);
    QSignalSpy formulas(model, &HydraulicData::signalSimulationHeadlossFormulaChanged);

    // The bar has no panel whose scrolling could be awaited. The flag returned by postWheelNotches
    // takes that role: it turns true once the notch was handled, and the checks mean something
    // from then on.
    const auto notchChangesNothing = [&](const char* name, QWidget* box) {
        SCOPED_TRACE(name);
        ASSERT_NE(box, nullptr);
        // A disabled box ignores the wheel in any case and would pass without being tested.
        ASSERT_TRUE(box->isEnabled());
        const QString shownBefore = shown(box);
        const auto handled = postWheelNotches(box, -1);
        ASSERT_TRUE(spinUntil([&] { return *handled; }));
        EXPECT_EQ(shown(box), shownBefore);
        EXPECT_FALSE(box->hasFocus());
        EXPECT_EQ(loads.count(), 0);
        EXPECT_EQ(formulas.count(), 0);
        EXPECT_EQ(model->networkHydraulic().junctions.size(), junctions);
        EXPECT_EQ(model->networkHydraulic().headlossFormula, HydraulicHeadlossFormula::HazenWilliams);
        EXPECT_EQ(zarvo::units::UnitProfileManager::instance().activeIndex(), profile);
    };
    notchChangesNothing("project", project);
    notchChangesNothing("units", units);
    notchChangesNothing("water quality", quality);
    notchChangesNothing("headloss", headloss);
    // The revisions are offered once the examples are chosen, by a click.
    ASSERT_TRUE(pickInCombo(project, "Examples"));
    notchChangesNothing("revision", revision);
    // Still on "Select revision", so no example has replaced the imported network.
    EXPECT_EQ(revision->currentIndex(), 0);
    EXPECT_EQ(firstDifference(exportedText(), before), QString());

    // Clicked into, the box steps as before. (The export's dialog has gone;
    // on a desktop the click makes the window active again.)
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // The click opens the list, and Escape closes it with the entry unchanged. What remains is a
    // box with focus, the state in which the wheel may step it.
    QTest::mouseClick(headloss, Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return headloss->view()->isVisible(); }));
    QTest::keyClick(headloss->view(), Qt::Key_Escape);
    ASSERT_TRUE(spinUntil([&] { return !headloss->view()->isVisible() && headloss->hasFocus(); }));
    // One notch down moves from Hazen-Williams to the next entry, Darcy-Weisbach. The count must
    // be exactly one: the earlier notches have added nothing.
    postWheelNotches(headloss, -1);
    EXPECT_TRUE(spinUntil([&] { return formulas.count() == 1; }));
    EXPECT_EQ(headloss->currentText(), "Darcy-Weisbach");
    EXPECT_EQ(model->networkHydraulic().headlossFormula, HydraulicHeadlossFormula::DarcyWeisbach);
}

// The settings dialog's copy of the Headloss box took the wheel as the bar's.
TEST_F(MainWindowWheelTest, TheSettingsDialogsFormulaTakesTheWheelOnlyAfterAClick)
{
    importNetwork();
    const QString before = exportedText();
    QTest::mouseClick(buttonWithTooltip<QToolButton>(*parts().bar(), "Simulation settings"), Qt::LeftButton);
    QDialog* dialog = nullptr;
    // The dialog is looked up again on each try and kept as soon as it is found, because it may
    // appear some time after the click.
    ASSERT_TRUE(spinUntil([&] { return (dialog = openWindow<QDialog>("Simulation Settings")) != nullptr; }));
    // On a desktop the window manager makes the new dialog the active window.
    QApplication::setActiveWindow(dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    auto* formula = fieldOfFormRow<QComboBox>(*dialog, "Headloss formula");
    ASSERT_NE(formula, nullptr);
    // The dialog must not open with the focus on this box, or the first notch would rightly step
    // it.
    ASSERT_FALSE(formula->hasFocus());
    const HydraulicData* model = parts().model();
    QSignalSpy formulas(model, &HydraulicData::signalSimulationHeadlossFormulaChanged);

    const auto handled = postWheelNotches(formula, -1);
    ASSERT_TRUE(spinUntil([&] { return *handled; }));
    EXPECT_EQ(formula->currentText(), "Hazen-Williams");
    EXPECT_FALSE(formula->hasFocus());
    EXPECT_EQ(formulas.count(), 0);
    // The export runs through the main window's bar while the settings dialog stays open, and it
    // shows that the notch did not reach the network.
    EXPECT_EQ(firstDifference(exportedText(), before), QString());

    // The export's file dialog took the activation away. Without it the click below could not give
    // the box focus.
    QApplication::setActiveWindow(dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    QTest::mouseClick(formula, Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return formula->view()->isVisible(); }));
    QTest::keyClick(formula->view(), Qt::Key_Escape);
    ASSERT_TRUE(spinUntil([&] { return !formula->view()->isVisible() && formula->hasFocus(); }));
    postWheelNotches(formula, -1);
    EXPECT_TRUE(spinUntil([&] { return formulas.count() == 1; }));
    EXPECT_EQ(formula->currentText(), "Darcy-Weisbach");
    // The bar's box has to follow the dialog's. It is still found under "Hazen-Williams", because
    // the search goes by its first entry and not by the current one.
    EXPECT_EQ(comboStartingWith(*parts().bar(), "Hazen-Williams")->currentText(), "Darcy-Weisbach");
    EXPECT_EQ(model->networkHydraulic().headlossFormula, HydraulicHeadlossFormula::DarcyWeisbach);
}

// Rolling down a pump's inspector stopped once the Controls table's sideways
// bar came under the pointer, and the table slid sideways instead.
TEST_F(MainWindowWheelTest, TheWheelOverAPumpsControlsScrollsTheInspector)
{
    importCTown();
    const auto& pumps = parts().model()->networkHydraulic().pumps;
    // The pump is looked up by id because selectInTable needs its uuid to recognise the right
    // inspector.
    const auto pu1 = std::find_if(pumps.begin(), pumps.end(), [](const HydraulicLinkPump& pump) { return pump.id == "PU1"; });
    ASSERT_NE(pu1, pumps.end());
    EntityInspectorWidget* inspector = selectInTable<PumpsWidget>("PU1", pu1->uuid);
    ASSERT_NE(inspector, nullptr);
    // The Controls table is known by the heading of its second column. A column can lack a header
    // item, so this is tested before its text is read.
    auto* controls = firstChild<QTableWidget>(*inspector, [](QTableWidget* table) {
        return table->horizontalHeaderItem(1) && table->horizontalHeaderItem(1)->text() == "Trigger";
    });
    ASSERT_TRUE(showTabOf(*inspector, controls));
    // The fields below are cells of row 0, columns 1 and 3, so the table needs its rows by now.
    ASSERT_EQ(controls->rowCount(), 2);
    QScrollBar* sideways = controls->horizontalScrollBar();
    // The sideways bar must have somewhere to go. If the table fitted its width, a value of 0
    // afterwards would prove nothing.
    ASSERT_GT(sideways->maximum(), 0) << "the table fits: nothing to slide";
    QSignalSpy changes(parts().model(), &HydraulicData::signalLinkChanged);

    // Covers the places the pointer crosses on the way down: the bar itself, the bare table and
    // two editors in its cells. panelOf climbs past the table for each, so it is the inspector
    // that has to scroll.
    expectWheelScrollsPastEach({{"sideways bar", sideways},
                                   {"table", controls->viewport()},
                                   {"trigger", controls->cellWidget(0, 1)},
                                   {"threshold", controls->cellWidget(0, 3)}},
        [&] {
            // The bar starts at 0, and bringing a field into view moves the inspector's panel and
            // not the table, so another value could come from the wheel alone.
            EXPECT_EQ(sideways->value(), 0);
            EXPECT_EQ(changes.count(), 0);
        });
}
