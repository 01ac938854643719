/*
 * Checks the demands group of the entity inspector and the table dialog opened from it, using a
 * real HydraulicData. DemandsFixture fills the model with one node and two time patterns, and a
 * test then builds a GroupsInspector on that data and finds widgets by group title and cell
 * position. Edits made in the row widgets are read back from the model through stored(), while
 * changes made in the model are read from the widgets. Refreshes and widget deletions are partly
 * queued, so checks that depend on them first run the event loop.
 */
#include "inspector_groups_test_support.h"
#include "numeric_editor_test_support.h"
#include "qstring_printer.h"
#include "ui/numeric_spin_box.h"
#include "widget_test_support.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using ui_test::GroupsInspector;
using ui_test::RecordedTerrainServer;
using ui_test::ScopedUnits;

// Leaves the remaining fields, such as the pattern mode and pattern UUID, at the defaults of
// HydraulicDemand; a test that needs other values sets them on the result.
HydraulicDemand demand(double baseM3PerH, const QString& name = QString())
{
    HydraulicDemand d;
    d.categoryName = name;
    d.baseDemandM3PerH = baseM3PerH;
    return d;
}

// One junction (or demand point) with the given demands and two time patterns.
struct DemandsFixture {
    explicit DemandsFixture(const QList<HydraulicDemand>& demands,
        InfrastructureEntity kind = InfrastructureEntity::Junction)
        : kind(kind)
    {
        NetworkHydraulic network;
        // The second pattern has an empty id on purpose: its combo entry then has no name to show
        // and has to fall back to the UUID, which PatternChoiceStoresModeAndUuid relies on.
        for (const char* id : {"P1", ""}) {
            HydraulicPatternTime pattern;
            pattern.id = QString::fromLatin1(id);
            pattern.uuid = QUuid::createUuid();
            pattern.multipliers = {1.0};
            network.timePatterns.append(pattern);
        }
        if (kind == InfrastructureEntity::DemandPoint) {
            network.demandPoints.resize(1);
            network.demandPoints[0].uuid = uuid;
            network.demandPoints[0].demands = demands;
        } else {
            network.junctions.resize(1);
            network.junctions[0].uuid = uuid;
            network.junctions[0].demands = demands;
        }
        data.replaceNetworkHydraulic(network, {});
        // The model announces its network once the event loop runs; let that
        // pass before a test builds an inspector and holds its row widgets,
        // which the announcement would rebuild.
        QCoreApplication::processEvents();
    }

    // The node must still be in the model, because the lookup result is dereferenced at once. The
    // list comes back by value, so one taken before a later edit keeps its contents.
    QList<HydraulicDemand> stored() const
    {
        return kind == InfrastructureEntity::DemandPoint ? data.demandPoint(uuid)->demands
                                                         : data.junction(uuid)->demands;
    }
    // Index 0 is "P1" and index 1 is the pattern without an id, in the order the constructor
    // appended them.
    QUuid pattern(int i) const { return data.networkHydraulic().timePatterns[i].uuid; }

    InfrastructureEntity kind;
    // Initialised with the members, so it is already set when the constructor body copies it into
    // the node.
    QUuid uuid = QUuid::createUuid();
    // Tests declare the inspector after the fixture, so it is destroyed before this model, to
    // which it was given a pointer.
    HydraulicData data;
    ScopedUnits units;
    RecordedTerrainServer terrain;
};

// The title depends on the entity kind: a demand point has no emitter, so its group is called just
// "Demands". Returns null if neither title is found, and the helpers below dereference the result
// without checking.
GroupBoxCollapsible* demandsGroup(EntityInspectorWidget& inspector)
{
    for (const char* title : {"Demands / Emitter", "Demands"}) {
        if (GroupBoxCollapsible* group = ui_test::groupTitled(inspector.layoutConfiguration(), title))
            return group;
    }
    return nullptr;
}

// Looks the label up again on each call, so a caller can compare the text before and after a
// refresh without holding a pointer to a widget that may have been replaced.
QString summary(EntityInspectorWidget& inspector)
{
    return ui_test::gridCell<QLabel>(demandsGroup(inspector), 0, 0)->text();
}

// Takes the first push button found anywhere inside the group, so another button placed ahead of
// it would be picked instead.
QPushButton* openEditorButton(EntityInspectorWidget& inspector)
{
    return demandsGroup(inspector)->findChild<QPushButton*>();
}

// The click runs its handler before returning, so the table can be searched for straight away. The
// search covers descendants of the inspector, which means the dialog has to be parented to it;
// without a table the result is null.
QTableWidget* openEditor(EntityInspectorWidget& inspector)
{
    openEditorButton(inspector)->click();
    return inspector.findChild<QTableWidget*>();
}

// Gives null when the cell is empty or holds another widget type. Columns used here: 0 category
// name, 1 base demand, 2 pattern, 3 the combo showing "Manual Estimation", 5 the button that
// removes the row.
template <typename Widget> Widget* rowCell(QTableWidget* table, int row, int column)
{
    return dynamic_cast<Widget*>(table->cellWidget(row, column));
}

void drainEvents()
{
    // Queued refreshes go first, since a refresh may itself schedule old row widgets for deletion.
    // The second call is needed because processEvents() alone does not carry out deleteLater()
    // requests made outside a running event loop.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(EntityInspectorDemandsTest, SummaryCountsCategoriesAndTotalsInTheDisplayUnit)
{
    struct Case {
        QList<HydraulicDemand> demands;
        QString expected;
    };
    // Covers the plural for zero, the singular for exactly one and a real sum, 5.4 + 7.2 = 12.6.
    // An empty list still shows a total, and a no-break space keeps number and unit together.
    const QList<Case> cases {
        {{}, QStringLiteral("0 demand categories\nTotal base demand: 0\u00a0m³/h")},
        {{demand(1.5)}, QStringLiteral("1 demand category\nTotal base demand: 1.5\u00a0m³/h")},
        {{demand(5.4), demand(7.2)},
            QStringLiteral("2 demand categories\nTotal base demand: 12.6\u00a0m³/h")},
    };
    for (const Case& c : cases) {
        DemandsFixture f(c.demands);
        GroupsInspector inspector(&f.data, InfrastructureEntity::Junction, f.uuid);
        EXPECT_EQ(summary(inspector), c.expected);
    }
}

TEST(EntityInspectorDemandsTest, TotalFollowsTheUnitProfile)
{
    DemandsFixture f({demand(5.4), demand(7.2)}, InfrastructureEntity::DemandPoint);
    GroupsInspector inspector(&f.data, InfrastructureEntity::DemandPoint, f.uuid);
    inspector.setCurrentTabIndex(1);
    inspector.show();
    const auto& profiles = zarvo::units::UnitProfileManager::instance().profileList;
    const auto lps = std::find_if(profiles.begin(), profiles.end(),
        [](const auto& profile) { return profile.id == QStringLiteral("LPS"); });
    ASSERT_NE(lps, profiles.end());

    // The inspector already exists, and the test runs no events before the next check, so the
    // summary has to be updated during this call.
    ScopedUnits::context().setUnits(lps->units);

    // 12.6 m³/h is 12.6 / 3.6 = 3.5 L/s.
    EXPECT_EQ(summary(inspector), QStringLiteral("2 demand categories\nTotal base demand: 3.5\u00a0L/s"));
    // A demand point carries no emitter: the button follows the summary.
    EXPECT_EQ(ui_test::gridCell<QPushButton>(demandsGroup(inspector), 1, 0),
        openEditorButton(inspector));
    EXPECT_EQ(demandsGroup(inspector)->title(), QStringLiteral("Demands"));
}

TEST(EntityInspectorDemandsTest, EmitterCoefficientIsShownInFlowPerHeadToTheExponent)
{
    DemandsFixture f({});
    f.data.setJunctionEmitterCoefficient(f.uuid, 7.2);
    f.data.setJunctionEmitterPressureExponent(f.uuid, 0.5);
    // Declared after the fixture, so it goes out of scope before the fixture's own units. Head
    // stays in metres, so the displayed coefficient changes by the flow factor of 3.6 alone.
    ScopedUnits litres(QJsonObject {{"volumetric_flow_rate", "L/s"}, {"pressure_head", "m"}});
    GroupsInspector inspector(&f.data, InfrastructureEntity::Junction, f.uuid);
    GroupBoxCollapsible* group = demandsGroup(inspector);

    auto* coefficient = ui_test::gridCell<EmitterCoefficientNumericSpinBox>(group, 1, 1);
    ASSERT_NE(coefficient, nullptr);
    // 7.2 m³/h per m^0.5 is 2 L/s per m^0.5.
    EXPECT_NEAR(coefficient->value(), 2.0, 1e-9);
    // The exponent is part of the unit, so this text depends on the stored 0.5 as well as on the
    // flow and head units.
    EXPECT_EQ(ui_test::gridCell<QLabel>(group, 2, 0)->text(), QStringLiteral("Unit: L/s / (m)^0.5"));
    EXPECT_EQ(ui_test::gridCell<UnitNumericSpinBox>(group, 3, 1)->suffix(), QString());
}

TEST(EntityInspectorDemandsTest, ABurstOfChangesRefreshesOnce)
{
    DemandsFixture f({demand(1.0)});
    GroupsInspector inspector(&f.data, InfrastructureEntity::Junction, f.uuid);
    int deferredCalls = 0;
    // Queued calls reach an object as MetaCall events, so counting those that arrive at the
    // inspector counts its deferred refreshes. Returning false lets the event through; returning
    // true would swallow the refresh being measured.
    struct Counter : QObject {
        int* calls;
        explicit Counter(int* c) : calls(c) {}
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::MetaCall)
                ++*calls;
            return false;
        }
    } counter(&deferredCalls);
    inspector.installEventFilter(&counter);

    // The first pass writes the value already stored, 1, and the other nine change it, ending at
    // 10. The summary read right after the loop must still show 1, because the refresh waits for
    // the event loop.
    for (int i = 1; i <= 10; ++i)
        f.data.setJunctionDemandBaseDemandM3PerH(f.uuid, 0, i);
    EXPECT_EQ(summary(inspector), QStringLiteral("1 demand category\nTotal base demand: 1\u00a0m³/h"));
    QCoreApplication::processEvents();

    EXPECT_EQ(deferredCalls, 1);
    EXPECT_EQ(summary(inspector), QStringLiteral("1 demand category\nTotal base demand: 10\u00a0m³/h"));
}

TEST(EntityInspectorDemandsTest, EditorIsOpenedOnceAndAddsDefaultRows)
{
    DemandsFixture f({});
    GroupsInspector inspector(&f.data, InfrastructureEntity::Junction, f.uuid);
    QTableWidget* table = openEditor(inspector);
    ASSERT_NE(table, nullptr);
    auto* dialog = qobject_cast<QDialog*>(table->window());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Junction Demands"));
    EXPECT_FALSE(dialog->isModal());

    // A second click while the dialog is open must reuse it, so the count stays at one.
    openEditorButton(inspector)->click();
    EXPECT_EQ(inspector.findChildren<QDialog*>().size(), 1);

    // Direct children only, which leaves out the buttons inside the table rows. The first button
    // adds a row and the second is Manage Patterns.
    const QList<QPushButton*> buttons = dialog->findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(buttons.size(), 2);
    EXPECT_FALSE(buttons[1]->isEnabled()) << "Manage Patterns has nothing to open";
    buttons[0]->click();
    drainEvents();

    ASSERT_EQ(table->rowCount(), 1);
    EXPECT_EQ(rowCell<QComboBox>(table, 0, 2)->currentText(), QStringLiteral("Constant"));
    EXPECT_EQ(rowCell<QComboBox>(table, 0, 3)->currentText(), QStringLiteral("Manual Estimation"));
    EXPECT_EQ(rowCell<UnitNumericSpinBox>(table, 0, 1)->value(), 0.0);
    EXPECT_EQ(f.stored().size(), 1);

    // Closing has to delete the dialog and not merely hide it, since findChildren() would still
    // find a hidden one.
    dialog->close();
    drainEvents();
    EXPECT_EQ(inspector.findChildren<QDialog*>().size(), 0);
}

TEST(EntityInspectorDemandsTest, TypingACategoryWritesEveryKeystrokeAndKeepsTheCursor)
{
    DemandsFixture f({demand(1.0, QStringLiteral("Home"))});
    GroupsInspector inspector(&f.data, InfrastructureEntity::Junction, f.uuid);
    QTableWidget* table = openEditor(inspector);
    auto* name = rowCell<QLineEdit>(table, 0, 0);
    // The cursor sits between "Ho" and "me", so typing "xy" gives "Hoxyme" with the cursor at 4.
    // If the refresh set the text again, the cursor would jump to the end, at 6; if it rebuilt the
    // row, this pointer would dangle.
    name->setCursorPosition(2);

    QTest::keyClicks(name, QStringLiteral("xy"));
    drainEvents();

    EXPECT_EQ(f.stored()[0].categoryName, QStringLiteral("Hoxyme"));
    EXPECT_EQ(name->text(), QStringLiteral("Hoxyme"));
    EXPECT_EQ(name->cursorPosition(), 4);
}

TEST(EntityInspectorDemandsTest, RemovingARowRebuildsAndOldEditorsRefuseLateCommits)
{
    DemandsFixture f({demand(1.0), demand(2.0), demand(3.0)});
    GroupsInspector inspector(&f.data, InfrastructureEntity::Junction, f.uuid);
    QTableWidget* table = openEditor(inspector);
    table->window()->show();
    // A QPointer turns null once the widget is deleted, which lets the test tell an editor that is
    // merely outdated from one that is gone.
    QPointer<UnitNumericSpinBox> last = rowCell<UnitNumericSpinBox>(table, 2, 1);
    ui_test::typeOver(*last, QStringLiteral("9"));

    // Removes the demand of 1.0 while the editor of the third row still holds an uncommitted "9".
    // That editor was made for index 2, but the model now has indexes 0 and 1, so Enter must
    // change nothing and leave 2.0 and 3.0 stored.
    rowCell<QPushButton>(table, 0, 5)->click();
    ui_test::pressEnter(*last);

    EXPECT_NE(last->lastCommitResult(), NumericCommitResult::Committed);
    const QList<HydraulicDemand> stored = f.stored();
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored[0].baseDemandM3PerH, 2.0);
    EXPECT_EQ(stored[1].baseDemandM3PerH, 3.0);

    // The old editor was still alive for the checks above; its deletion happens here. The row
    // widgets below are fetched again because the table has been rebuilt.
    drainEvents();
    EXPECT_TRUE(last.isNull());
    ASSERT_EQ(table->rowCount(), 2);
    EXPECT_EQ(rowCell<UnitNumericSpinBox>(table, 0, 1)->value(), 2.0);
    EXPECT_EQ(rowCell<UnitNumericSpinBox>(table, 1, 1)->value(), 3.0);
    EXPECT_TRUE(rowCell<UnitNumericSpinBox>(table, 1, 1)->isEnabled());
}

TEST(EntityInspectorDemandsTest, PatternChoiceStoresModeAndUuid)
{
    DemandsFixture f({demand(1.0)});
    GroupsInspector inspector(&f.data, InfrastructureEntity::Junction, f.uuid);
    QTableWidget* table = openEditor(inspector);
    // Fetched anew on each use, because a choice may cause the row to be rebuilt and the previous
    // combo deleted.
    const auto combo = [&] { return rowCell<QComboBox>(table, 0, 2); };
    const QStringList expectedItems {QStringLiteral("Constant"), QStringLiteral("[Select Pattern]"),
        QStringLiteral("P1"), f.pattern(1).toString(QUuid::WithoutBraces)};
    EXPECT_EQ(ui_test::comboItems(combo()), expectedItems);

    struct Choice {
        int index;
        HydraulicTimePatternMode mode;
        QUuid pattern;
    };
    // Index 1 stores pattern mode with a null UUID, which keeps "nothing chosen yet" distinct from
    // Constant. Index 3 is the second pattern, after two fixed entries and "P1". Going back to
    // index 0 must also clear the UUID stored by the step before.
    for (const Choice& choice : {Choice {1, HydraulicTimePatternMode::TimePattern, QUuid()},
             Choice {3, HydraulicTimePatternMode::TimePattern, f.pattern(1)},
             Choice {0, HydraulicTimePatternMode::Constant, QUuid()}}) {
        combo()->setCurrentIndex(choice.index);
        drainEvents();
        EXPECT_EQ(f.stored()[0].patternMode, choice.mode) << choice.index;
        EXPECT_EQ(f.stored()[0].patternUuid, choice.pattern) << choice.index;
        EXPECT_EQ(combo()->currentIndex(), choice.index);
    }
}

TEST(EntityInspectorDemandsTest, MissingPatternStaysSelectedAfterTheExistingOnes)
{
    const QUuid gone = QUuid::createUuid();
    HydraulicDemand missing = demand(1.0);
    missing.patternMode = HydraulicTimePatternMode::TimePattern;
    missing.patternUuid = gone;
    DemandsFixture f({missing});
    GroupsInspector inspector(&f.data, InfrastructureEntity::Junction, f.uuid);
    QComboBox* combo = rowCell<QComboBox>(openEditor(inspector), 0, 2);

    // Two fixed entries, two existing patterns and one extra entry for the unknown UUID make 5, so
    // the extra one has index 4. Opening the editor must not overwrite the stored UUID, or the
    // reference would be lost just by looking at it.
    ASSERT_EQ(combo->count(), 5);
    EXPECT_EQ(combo->currentIndex(), 4);
    EXPECT_EQ(combo->currentText(),
        QStringLiteral("[Missing Pattern] %1").arg(gone.toString(QUuid::WithoutBraces)));
    EXPECT_EQ(f.stored()[0].patternUuid, gone);
}

} // namespace
