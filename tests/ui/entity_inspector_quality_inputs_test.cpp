/*
 * Checks the inspector's water-quality inputs for nodes: the chemical source editors and the
 * choice of the source trace origin. The tests write through a widget and read HydraulicData, or
 * write to HydraulicData and read the widgets, and the two sides must agree without a turn of the
 * event loop in between. ChemicalInputs and TraceRow pick the widgets out of their group boxes
 * once per inspector, so they rely on those widgets staying in place while the data changes. The
 * confirmation box differs in that its deletion is queued, and answer() carries that out.
 */
#include "inspector_results_test_support.h"
#include "numeric_editor_test_support.h"
#include "qstring_printer.h"
#include "ui/numeric_spin_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

using namespace results_test;
using Kind = InfrastructureEntity;
using SourceType = HydraulicNodeQualitySourceType;

// Junction J1, tank T1 and two time patterns, one without an id.
struct QualityFixture {
    // The uuids below have member initializers, so they are already set when this body uses them.
    // A null trace origin means that no origin is chosen; any other value is stored as given, even
    // if no node has it.
    explicit QualityFixture(const QUuid& traceOrigin = QUuid())
    {
        NetworkHydraulic network;
        HydraulicNodeJunction j;
        j.id = QStringLiteral("J1");
        j.uuid = junction;
        network.junctions.append(j);
        HydraulicNodeTank t;
        t.id = QStringLiteral("T1");
        t.uuid = tank;
        network.tanks.append(t);
        network.timePatterns.append({QStringLiteral("P1"), pattern, {1.0}, QString()});
        network.timePatterns.append({QString(), unnamedPattern, {1.0}, QString()});
        WaterQualitySolverOptions trace;
        trace.analysisType = WaterQualityAnalysisType::SourceTrace;
        trace.sourceTraceNodeUuid = traceOrigin;
        data.replaceNetworkHydraulic(network, {trace});
    }

    HydraulicData data;
    QUuid junction = QUuid::createUuid();
    QUuid tank = QUuid::createUuid();
    QUuid pattern = QUuid::createUuid();
    QUuid unnamedPattern = QUuid::createUuid();
};

// Finds the editors by their row in the group's grid. The casts are unchecked, so the row numbers
// and widget types here must be kept in step with the layout of the inspector.
struct ChemicalInputs {
    explicit ChemicalInputs(EntityInspectorWidget& inspector)
    {
        GroupBoxCollapsible* group =
            groupTitled(inspector.layoutQuality(), QStringLiteral("Chemical \u2014 Node Inputs"));
        type = static_cast<QComboBox*>(cell(group, 1, 1));
        concentration = static_cast<UnitNumericSpinBox*>(cell(group, 2, 1));
        massFlow = static_cast<UnitNumericSpinBox*>(cell(group, 3, 1));
        pattern = static_cast<QComboBox*>(cell(group, 4, 1));
    }
    QComboBox* type;
    UnitNumericSpinBox* concentration;
    UnitNumericSpinBox* massFlow;
    QComboBox* pattern;
};

// Row 0 of the group holds the current origin and the button that opens it, row 1 the check box
// that makes the inspected node the origin. As above, the casts depend on this layout.
struct TraceRow {
    explicit TraceRow(EntityInspectorWidget& inspector)
    {
        GroupBoxCollapsible* group =
            groupTitled(inspector.layoutQuality(), QStringLiteral("Source Trace \u2014 Trace Origin"));
        label = static_cast<QLabel*>(cell(group, 0, 1));
        open = static_cast<QPushButton*>(cell(group, 0, 2));
        use = static_cast<QCheckBox*>(cell(group, 1, 0));
    }
    QLabel* label;
    QPushButton* open;
    QCheckBox* use;
};

TEST(EntityInspectorQualityInputsTest, SourceTypeEnablesTheEditorsItUses)
{
    const ScopedUnitProfile units;
    QualityFixture f;
    // Junctions and tanks keep the source in records of their own, so the whole sequence is run
    // for both.
    for (const Kind kind : {Kind::Junction, Kind::Tank}) {
        const QUuid uuid = kind == Kind::Junction ? f.junction : f.tank;
        ResultsInspector inspector(&f.data, kind, uuid);
        ChemicalInputs inputs(inspector);
        ASSERT_NE(inputs.type, nullptr);
        ASSERT_NE(groupTitled(inspector.layoutQuality(), QStringLiteral("Water Age \u2014 Node Inputs")),
            nullptr);
        struct Case {
            const char* item;
            SourceType type;
            bool concentration;
            bool massFlow;
        };
        // Mass Booster takes a mass flow and the other active types a concentration, so exactly
        // one of the two editors is enabled for them. None comes last, so it is reached from an
        // active type and has to disable everything again.
        for (const Case& c : {Case {"Mass Booster", SourceType::MassBooster, false, true},
                 Case {"Concentration", SourceType::Concentration, true, false},
                 Case {"Flow-Paced Booster", SourceType::FlowPacedBooster, true, false},
                 Case {"Setpoint Booster", SourceType::SetpointBooster, true, false},
                 Case {"None", SourceType::None, false, false}}) {
            // An entry that is not found gives index -1, which clears the selection; the stored
            // type would then fail to match the expected one.
            inputs.type->setCurrentIndex(inputs.type->findText(QString::fromLatin1(c.item)));
            const HydraulicNodeQualitySource stored = kind == Kind::Junction
                ? f.data.junction(uuid)->qualitySource
                : f.data.tank(uuid)->qualitySource;
            EXPECT_EQ(stored.type, c.type) << c.item;
            EXPECT_EQ(inputs.concentration->isEnabled(), c.concentration) << c.item;
            EXPECT_EQ(inputs.massFlow->isEnabled(), c.massFlow) << c.item;
            EXPECT_EQ(inputs.pattern->isEnabled(), c.type != SourceType::None) << c.item;
        }
    }
}

TEST(EntityInspectorQualityInputsTest, ChangingTheTypeDropsATypedSourceValue)
{
    const ScopedUnitProfile units;
    QualityFixture f;
    ASSERT_TRUE(f.data.setNodeQualitySourceType(f.junction, SourceType::Concentration));
    ASSERT_TRUE(f.data.setNodeQualitySourceChemicalConcentrationMgPerL(f.junction, 2.0));
    ResultsInspector inspector(&f.data, Kind::Junction, f.junction);
    inspector.setCurrentTabIndex(3);
    inspector.show();
    ChemicalInputs inputs(inspector);
    // The 7 is typed but not committed, so it exists only as pending text in the editor while the
    // model still holds 2.0.
    ui_test::typeOver(*inputs.concentration, QStringLiteral("7"));
    ASSERT_TRUE(inputs.concentration->pendingText().has_value());

    // The change goes from one concentration type to another, so the editor stays in use. The
    // typed number must be dropped all the same, because it was meant for the previous type, and
    // the Enter that follows must have nothing left to store.
    inputs.type->setCurrentIndex(inputs.type->findText(QStringLiteral("Setpoint Booster")));
    ui_test::pressEnter(*inputs.concentration);

    EXPECT_FALSE(inputs.concentration->pendingText().has_value());
    EXPECT_DOUBLE_EQ(inputs.concentration->value(), 2.0);
    EXPECT_DOUBLE_EQ(f.data.junction(f.junction)->qualitySource.chemicalConcentrationMgPerL, 2.0);
    EXPECT_EQ(f.data.junction(f.junction)->qualitySource.type, SourceType::SetpointBooster);
}

TEST(EntityInspectorQualityInputsTest, PatternComboKeepsAStoredPatternThatIsGone)
{
    const ScopedUnitProfile units;
    QualityFixture f;
    ASSERT_TRUE(f.data.setNodeQualitySourceType(f.junction, SourceType::Concentration));
    ResultsInspector inspector(&f.data, Kind::Junction, f.junction);
    ChemicalInputs inputs(inspector);
    // The entries are "None" and the two patterns in network order. The pattern without an id is
    // listed by its uuid.
    ASSERT_EQ(inputs.pattern->count(), 3);
    EXPECT_EQ(inputs.pattern->itemText(2), f.unnamedPattern.toString(QUuid::WithoutBraces));

    inputs.pattern->setCurrentIndex(1);
    EXPECT_EQ(f.data.junction(f.junction)->qualitySource.patternUuid, f.pattern);

    const QUuid gone = QUuid::createUuid();
    // The combo falls back to "None" for a pattern that does not exist. This must be display only:
    // if refilling the combo wrote its selection back, the stored uuid would be lost without any
    // action by the user.
    ASSERT_TRUE(f.data.setNodeQualitySourcePatternUuid(f.junction, gone));
    EXPECT_EQ(inputs.pattern->currentText(), QStringLiteral("None"));
    EXPECT_EQ(f.data.junction(f.junction)->qualitySource.patternUuid, gone);
}

TEST(EntityInspectorQualityInputsTest, CheckingWithoutAnOriginSetsItAtOnce)
{
    QualityFixture f;
    ResultsInspector inspector(&f.data, Kind::Junction, f.junction);
    TraceRow row(inspector);
    EXPECT_EQ(row.label->text(), QStringLiteral("None"));
    EXPECT_FALSE(row.open->isEnabled());

    // With no origin to replace there is nothing to confirm, so the click stores the node directly
    // and no message box appears.
    row.use->click();

    EXPECT_EQ(f.data.sourceTraceOriginNodeUuid(), f.junction);
    EXPECT_EQ(inspector.findChild<QMessageBox*>(), nullptr);
    EXPECT_EQ(row.label->text(), QStringLiteral("Junction J1"));
    EXPECT_TRUE(row.use->isChecked());
    // The button stays disabled although there is an origin now, because the origin is the node
    // already being inspected; the tooltip gives that reason.
    EXPECT_FALSE(row.open->isEnabled());
    EXPECT_EQ(row.open->toolTip(), QStringLiteral("This node is already open in the Inspector"));

    // Clearing the box while this node is the origin removes the origin altogether.
    row.use->click();

    EXPECT_TRUE(f.data.sourceTraceOriginNodeUuid().isNull());
    EXPECT_EQ(row.label->text(), QStringLiteral("None"));
}

// Answers the open confirmation and lets it go.
void answer(EntityInspectorWidget& inspector, const std::function<QAbstractButton*(QMessageBox*)>& button)
{
    auto* box = inspector.findChild<QMessageBox*>();
    ASSERT_NE(box, nullptr);
    // A window-modal box does not block the code that opened it, which is why the click on the
    // check box has returned and the test can press a button here.
    ASSERT_EQ(box->windowModality(), Qt::WindowModal);
    button(box)->click();
    // The closed box is deleted later, and no event loop is running to do it. Without this line
    // the next search could still find the old box.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(inspector.findChild<QMessageBox*>(), nullptr);
}

TEST(EntityInspectorQualityInputsTest, AnotherOriginIsReplacedOnlyAfterConfirmation)
{
    QualityFixture f;
    ASSERT_TRUE(f.data.setSourceTraceOriginNodeUuid(f.tank));
    ResultsInspector inspector(&f.data, Kind::Junction, f.junction);
    TraceRow row(inspector);
    EXPECT_EQ(row.label->text(), QStringLiteral("Tank T1"));
    const QSignalSpy opened(&f.data, &HydraulicData::signalSelectedTank);
    // The origin is a tank, so opening it must announce the selection through the tank signal.
    row.open->click();
    EXPECT_EQ(opened.count(), 1);

    row.use->click();
    // The check box shows the stored state, not the request: it stays clear while the question is
    // open and after Cancel, and is checked only once the origin has changed.
    EXPECT_FALSE(row.use->isChecked());
    answer(inspector, [](QMessageBox* box) { return box->button(QMessageBox::Cancel); });
    EXPECT_EQ(f.data.sourceTraceOriginNodeUuid(), f.tank);
    EXPECT_FALSE(row.use->isChecked());

    row.use->click();
    answer(inspector, [](QMessageBox* box) {
        EXPECT_TRUE(box->text().contains(QStringLiteral("<b>Tank T1</b>")));
        // The default button is the one that confirms the replacement, so pressing Enter in the
        // box would accept it.
        return box->defaultButton();
    });
    EXPECT_EQ(f.data.sourceTraceOriginNodeUuid(), f.junction);
    EXPECT_TRUE(row.use->isChecked());
    EXPECT_EQ(row.label->text(), QStringLiteral("Junction J1"));
}

TEST(EntityInspectorQualityInputsTest, OriginLabelFollowsTheOriginNode)
{
    QualityFixture f;
    ASSERT_TRUE(f.data.setSourceTraceOriginNodeUuid(f.tank));
    ResultsInspector inspector(&f.data, Kind::Junction, f.junction);
    TraceRow row(inspector);

    // The new id looks like a markup tag. Plain text format makes the label show it literally,
    // where rich text would swallow it.
    ASSERT_TRUE(f.data.setNodeId(f.tank, QStringLiteral("<T9>")));
    EXPECT_EQ(row.label->text(), QStringLiteral("Tank <T9>"));
    EXPECT_EQ(row.label->textFormat(), Qt::PlainText);

    // An origin without a matching node is shown by its uuid, and the open button is disabled
    // because there is nothing to open.
    const QUuid stranger = QUuid::createUuid();
    QualityFixture dangling(stranger);
    ResultsInspector other(&dangling.data, Kind::Junction, dangling.junction);
    TraceRow otherRow(other);
    EXPECT_EQ(otherRow.label->text(),
        QStringLiteral("Unknown node (%1)").arg(stranger.toString(QUuid::WithoutBraces)));
    EXPECT_FALSE(otherRow.open->isEnabled());
}

} // namespace
