/*
 * Checks what HydraulicEntityTableModel returns for its roles, headers and diagnostic marks. The
 * fixture loads a small network into a HydraulicData, a test may add a simulation timeline, and
 * then a model is built on that data, filled with rebuild() and read through the usual Qt roles.
 * Diagnostics have to be in the data before rebuild(), whereas a change of units must show without
 * another one. The active unit context is shared beyond a single test, so the fixture puts it back
 * afterwards.
 */
#include "ui/hydraulic_entity_table_model.h"

#include "config/unit_profile_manager.h"
#include "entity_table_test_support.h"
#include "qstring_printer.h"
#include "widget_test_support.h"

#include <QBrush>
#include <QFont>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace entity_table_test;
using EntityType = HydraulicSimulationStatusEnums::EntityType;
using Severity = HydraulicSimulationDiagnosticSeverity;

namespace {

using zarvo::units::activeUnitContext;

// Two junctions joined by one pipe and one demand point on the first
// junction; the first junction stands 12.5 m high with one 1.5 m³/h demand.
NetworkHydraulic smallNetwork()
{
    NetworkHydraulic network;
    for (int i = 1; i <= 2; ++i) {
        // The junctions get uuid(1) and uuid(2), the pipe uuid(10) and the demand point uuid(20).
        // The diagnostics in the tests below aim at these numbers.
        HydraulicNodeJunction junction;
        junction.id = QStringLiteral("J%1").arg(i);
        junction.uuid = uuid(i);
        network.junctions.append(junction);
    }
    network.junctions[0].elevationM = 12.5;
    HydraulicDemand demand;
    demand.categoryName = "Domestic";
    demand.baseDemandM3PerH = 1.5;
    network.junctions[0].demands.append(demand);
    HydraulicLinkPipe pipe;
    pipe.id = "P1";
    pipe.uuid = uuid(10);
    pipe.node1Uuid = uuid(1);
    pipe.node2Uuid = uuid(2);
    network.pipes.append(pipe);
    HydraulicDemandPoint point;
    point.id = "D1";
    point.uuid = uuid(20);
    point.attachmentType = HydraulicDemandPointAttachmentType::Junction;
    point.attachedJunctionUuid = uuid(1);
    network.demandPoints.append(point);
    return network;
}

// Gives each test its own HydraulicData with the small network. The unit context is not part of
// the fixture object, so a test that changed it would alter the texts expected by the next one if
// TearDown() did not restore it.
class EntityTableModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The private configuration folder is chosen before the units are read, so the saved copy
        // belongs to that configuration.
        zarvo::test::usePrivateConfigurationFolder();
        originalUnits = activeUnitContext().units();
        data.replaceNetworkHydraulic(smallNetwork(), {});
    }
    void TearDown() override { activeUnitContext().setUnits(originalUnits); }

    // Stores a timeline that carries the diagnostics and, if given, a failed status. Tests call it
    // before rebuild(), which is when a model takes up its marks.
    void setDiagnostics(const QList<HydraulicSimulationDiagnostic>& diagnostics,
        const HydraulicSimulationStatus& status = {})
    {
        HydraulicSimulationResultTimeline timeline = timelineWith({}, diagnostics);
        // Replaces whatever status timelineWith() set, so that the caller's status is the one the
        // model sees.
        timeline.status = status;
        data.setSimulationResultTimeline(timeline);
    }

    HydraulicData data;
    QJsonObject originalUnits;
};

TEST_F(EntityTableModelTest, NumbersFollowTheUnitProfileAtPaintTimeWithoutReset)
{
    HydraulicEntityTableModel model(&data, InfrastructureEntity::Junction, nullptr);
    model.rebuild();
    int resets = 0;
    // Connected after rebuild(), so that filling the model does not count and the expected number
    // is zero.
    QObject::connect(&model, &QAbstractItemModel::modelReset, [&resets] { ++resets; });
    // The column is found once, while its title still says [m]. The index is kept because the
    // title changes along with the unit.
    const int elevation = columnOf(model, "Elevation Direct [m]");
    const int details = columnOf(model, "Demand Details");
    ASSERT_GE(elevation, 0);
    EXPECT_EQ(cellData(model, 0, elevation).toString(), "12.5 m");
    EXPECT_EQ(cellData(model, 0, details).toString(), "Domestic: 1.5 m³/h, Constant, Manual Estimation");

    // Nothing is rebuilt after this call. The same cells must give new texts, which works only if
    // the text is formed when it is read.
    activeUnitContext().setUnits(QJsonObject{{"elevation", "ft"}, {"volumetric_flow_rate", "L/s"}});
    EXPECT_EQ(cellData(model, 0, elevation).toString(), "41.01 ft") << "12.5 / 0.3048 = 41.0105 ft";
    // The value role stays in metres whatever unit is shown, so code that uses it does not depend
    // on the display unit.
    EXPECT_EQ(cellData(model, 0, elevation, HydraulicEntityTableModel::ValueRole).toDouble(), 12.5);
    EXPECT_EQ(model.headerData(elevation, Qt::Horizontal, Qt::DisplayRole).toString(), "Elevation\nDirect\n[ft]");
    // 1.5 m³/h = 1500 L / 3600 s = 0.41667 L/s
    EXPECT_EQ(cellData(model, 0, details).toString(), "Domestic: 0.417 L/s, Constant, Manual Estimation");

    activeUnitContext().setUnits(originalUnits);
    EXPECT_EQ(cellData(model, 0, elevation).toString(), "12.5 m");
    EXPECT_EQ(model.headerData(elevation, Qt::Horizontal, Qt::DisplayRole).toString(), "Elevation\nDirect\n[m]");
    EXPECT_EQ(resets, 0);
}

TEST_F(EntityTableModelTest, ErrorAndWarningOnOnePipeMarkItWithBothTexts)
{
    // Both diagnostics concern the same pipe, one by its exact type and one as a generic Link that
    // has to be resolved through the network. The warning is listed first on purpose, since the
    // tooltip must put the error first.
    setDiagnostics({diagnostic(Severity::Warning, EntityType::Pipe, uuid(10), "Low velocity"),
        diagnostic(Severity::Error, EntityType::Link, uuid(10), "Pipe is closed off")});
    HydraulicEntityTableModel pipes(&data, InfrastructureEntity::Pipe, nullptr);
    pipes.rebuild();
    ASSERT_EQ(pipes.rowCount(), 1);
    // Tint, mark and tooltip are read from columns 3, 0 and 5 because a mark belongs to the whole
    // row. With both severities present the tint is the red one, not the amber of a row with
    // warnings alone.
    const QBrush tint = cellData(pipes, 0, 3, Qt::BackgroundRole).value<QBrush>();
    EXPECT_EQ(tint.color(), QColor(210, 45, 45, 70));
    EXPECT_EQ(tint.style(), Qt::SolidPattern);
    // The mark combines bits: 1 for a warning and 2 for an error, so both together give 3.
    EXPECT_EQ(cellData(pipes, 0, 0, HydraulicEntityTableModel::DiagnosticRole).toInt(), 3);
    EXPECT_EQ(cellData(pipes, 0, 5, Qt::ToolTipRole).toString(),
        "Simulation error:\nPipe is closed off\n\nSimulation warning:\nLow velocity");
}

TEST_F(EntityTableModelTest, MarksApplyOnlyToRowsOfTheDiagnosticsKind)
{
    // The status repeats the message of the first diagnostic, and the tooltip must show that text
    // once.
    HydraulicSimulationStatus failed;
    failed.ok = false;
    failed.entityType = EntityType::Junction;
    failed.entityUuid = uuid(1);
    failed.message = "Junction J1 is disconnected";
    // An error without text still has to count as an error on the row.
    HydraulicSimulationDiagnostic silent = diagnostic(Severity::Error, EntityType::Junction, uuid(1), {});
    setDiagnostics({diagnostic(Severity::Error, EntityType::Junction, uuid(1), "Junction J1 is disconnected"),
                       silent,
                       diagnostic(Severity::Warning, EntityType::Node, uuid(2), "Negative pressure"),
                       diagnostic(Severity::Warning, EntityType::Node, uuid(2), "Negative pressure"),
                       diagnostic(Severity::Warning, EntityType::DemandPoint, uuid(20), "No demand"),
                       diagnostic(Severity::Warning, EntityType::Rule, uuid(10), "Rule never fires"),
                       diagnostic(Severity::Error, EntityType::Junction, uuid(10), "Named as a junction"),
                       diagnostic(Severity::Info, EntityType::Pipe, uuid(10), "Just saying")},
        failed);

    HydraulicEntityTableModel junctions(&data, InfrastructureEntity::Junction, nullptr);
    junctions.rebuild();
    const int role = HydraulicEntityTableModel::DiagnosticRole;
    EXPECT_EQ(cellData(junctions, 0, 0, role).toInt(), 2);
    // The shared message appears once, followed by the general failure line.
    EXPECT_EQ(cellData(junctions, 0, 0, Qt::ToolTipRole).toString(),
        "Simulation error:\nJunction J1 is disconnected\nSimulation failed for this entity.");
    // These warnings came in as Node, so this row is marked only if the generic type is resolved
    // to a junction.
    EXPECT_EQ(cellData(junctions, 1, 0, role).toInt(), 1);
    EXPECT_EQ(cellData(junctions, 1, 0, Qt::BackgroundRole).value<QBrush>().color(), QColor(220, 155, 40, 55));
    // Two equal warnings stay two lines; they are not merged.
    EXPECT_EQ(cellData(junctions, 1, 0, Qt::ToolTipRole).toString(),
        "Simulation warning:\nNegative pressure\nNegative pressure");

    HydraulicEntityTableModel pipes(&data, InfrastructureEntity::Pipe, nullptr);
    pipes.rebuild();
    // Three diagnostics carry the pipe's UUID: a Rule, a Junction and an Info on the pipe itself.
    // The first two fail on the kind and the third on its severity, so a match by UUID alone would
    // wrongly mark this row.
    EXPECT_EQ(cellData(pipes, 0, 0, role).toInt(), 0) << "other kinds, rules and info mark nothing";
    EXPECT_FALSE(cellData(pipes, 0, 0, Qt::BackgroundRole).isValid());
    EXPECT_EQ(cellData(pipes, 0, 0, Qt::ToolTipRole).toString(), "") << "texts show only with their mark";

    HydraulicEntityTableModel points(&data, InfrastructureEntity::DemandPoint, nullptr);
    points.rebuild();
    EXPECT_EQ(cellData(points, 0, 0, role).toInt(), 1);
}

TEST_F(EntityTableModelTest, WithoutARunNothingIsMarked)
{
    for (const InfrastructureEntity kind : {InfrastructureEntity::Junction, InfrastructureEntity::Pipe,
             InfrastructureEntity::DemandPoint}) {
        HydraulicEntityTableModel model(&data, kind, nullptr);
        model.rebuild();
        // Without rows the loop below would pass without having checked anything.
        ASSERT_GT(model.rowCount(), 0);
        for (int row = 0; row < model.rowCount(); ++row)
            EXPECT_EQ(cellData(model, row, 0, HydraulicEntityTableModel::DiagnosticRole).toInt(), 0);
    }
}

TEST_F(EntityTableModelTest, RolesFontsTintsAndHeaders)
{
    // A timeline is set so that the result columns have a run behind them. "Head [m]" stands for
    // those columns below and "Elevation Direct [m]" for the input columns.
    data.setSimulationResultTimeline(timelineWith({}));
    HydraulicEntityTableModel model(&data, InfrastructureEntity::Junction, nullptr);
    model.rebuild();
    const int head = columnOf(model, "Head [m]");
    const int elevation = columnOf(model, "Elevation Direct [m]");

    EXPECT_EQ(cellData(model, 0, 0, HydraulicEntityTableModel::UuidRole).value<QUuid>(), uuid(1));
    EXPECT_TRUE(cellData(model, 0, 0, Qt::FontRole).value<QFont>().bold());
    // An invalid variant leaves the font to the view, so bold is limited to the ID column here.
    EXPECT_FALSE(cellData(model, 0, 1, Qt::FontRole).isValid());
    EXPECT_EQ(cellData(model, 0, elevation, Qt::TextAlignmentRole).toInt(), 0x82);
    EXPECT_FALSE(cellData(model, 0, elevation, Qt::BackgroundRole).isValid());
    // Cells and header of a result column share one blue; the header uses alpha 55 and the cells
    // 25, which keeps the cell text readable.
    EXPECT_EQ(cellData(model, 0, head, Qt::BackgroundRole).value<QBrush>().color(), QColor(70, 135, 210, 25));
    // These two roles have a meaning for certain columns only and must be invalid elsewhere, so
    // that a caller can tell "not applicable" from a group numbered 0.
    EXPECT_FALSE(cellData(model, 0, elevation, HydraulicEntityTableModel::ReactionOrderRole).isValid());
    EXPECT_FALSE(cellData(model, 0, elevation, HydraulicEntityTableModel::SettingGroupRole).isValid());
    EXPECT_FALSE(cellData(model, 0, elevation, Qt::EditRole).isValid());
    // The column count is one past the last valid index.
    EXPECT_FALSE(cellData(model, 0, model.columnCount()).isValid());
    // The flags leave out Qt::ItemIsEditable, in line with the empty edit role above.
    EXPECT_EQ(model.flags(model.index(0, 0)), Qt::ItemIsSelectable | Qt::ItemIsEnabled);

    // The tooltip keeps the title on one line, unlike the wrapped display text, and adds a note
    // for result columns.
    EXPECT_EQ(model.headerData(head, Qt::Horizontal, Qt::ToolTipRole).toString(), "Head [m]\nSimulation result.");
    EXPECT_EQ(model.headerData(elevation, Qt::Horizontal, Qt::ToolTipRole).toString(), "Elevation Direct [m]");
    EXPECT_TRUE(model.headerData(head, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
    EXPECT_EQ(model.headerData(head, Qt::Horizontal, Qt::BackgroundRole).value<QBrush>().color(),
        QColor(70, 135, 210, 55));
    EXPECT_FALSE(model.headerData(elevation, Qt::Horizontal, Qt::FontRole).isValid());
    EXPECT_EQ(model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "ID");
    EXPECT_EQ(model.headerData(columnOf(model, "Referenced by Control"), Qt::Horizontal, Qt::DisplayRole).toString(),
        "Referenced\nby\nControl");
    EXPECT_EQ(model.headerData(columnOf(model, "Quality Source Concentration [mg/L]"), Qt::Horizontal,
                  Qt::DisplayRole).toString(),
        "Quality Source\nConcentration\n[mg/L]");
    for (const int role : {int(Qt::DisplayRole), int(Qt::ToolTipRole), int(Qt::FontRole)})
        EXPECT_FALSE(model.headerData(0, Qt::Vertical, role).isValid());
    EXPECT_FALSE(model.headerData(model.columnCount(), Qt::Horizontal, Qt::DisplayRole).isValid());
}

TEST_F(EntityTableModelTest, EveryRowHasOneCellPerColumn)
{
    // Goes through the kinds by number, so the message after a failure names the kind by that
    // number too.
    for (int kind = 0; kind <= 8; ++kind) {
        HydraulicEntityTableModel model(&data, static_cast<InfrastructureEntity>(kind), nullptr);
        model.rebuild();
        // Cells are found by column position, so a row with one cell too few or too many would
        // show values under the wrong title.
        for (const TableRow& row : model.tableRows())
            EXPECT_EQ(row.cells.size(), model.columnCount()) << kind;
    }
    // None has neither rows nor columns, and rebuild() must cope with that.
    HydraulicEntityTableModel none(&data, InfrastructureEntity::None, nullptr);
    none.rebuild();
    EXPECT_EQ(none.rowCount(), 0);
    EXPECT_EQ(none.columnCount(), 0);
}

} // namespace
