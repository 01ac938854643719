/*
 * Checks the cells and columns that the entity table model builds for each kind of network
 * element. Each test loads a network into the shared data object, builds a table from it and looks
 * cells up by column title. Several tests then add simulation results and build a second table, to
 * show that the result columns fill in while the input cells keep their places. Two tests take
 * their network from the EPANET importer instead of hand-made records. Missing values are expected
 * as a dash, and references that cannot be resolved as a dash, a bare UUID or "Unknown", depending
 * on the column.
 */
#include "ui/hydraulic_entity_table_model.h"

#include "entity_table_test_support.h"
#include "import/epanet_inp_importer.h"
#include "qstring_printer.h"
#include "test_support.h"
#include "widget_test_support.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace entity_table_test;

namespace {

// Column counts below are written as sums of blocks, so that a failing count can be traced to one
// block. These two are the blocks that several kinds of entity share.
constexpr int common_columns = 8;
constexpr int position_columns = 2;

// Returns one flag for each column with this title, in table order. A title can occur twice, once
// as an input and once as a result, and an empty list means that no column has it.
QList<bool> resultFlags(const HydraulicEntityTableModel& model, const QString& title)
{
    QList<bool> flags;
    for (const TableColumn& column : model.tableColumns()) {
        if (column.title == title)
            flags.append(column.simulationResult);
    }
    return flags;
}

class EntityTableBuildTest : public ::testing::Test {
protected:
    void SetUp() override { zarvo::test::usePrivateConfigurationFolder(); }

    // Builds a new table from the data as it is at the time of the call. Tests call it again after
    // adding results and compare the new table with the earlier expectations.
    std::unique_ptr<HydraulicEntityTableModel> table(InfrastructureEntity kind)
    {
        auto model = std::make_unique<HydraulicEntityTableModel>(&data, kind, nullptr);
        model->rebuild();
        return model;
    }

    void showResult(const HydraulicSimulationResult& result)
    {
        data.setSimulationResultTimeline(timelineWith(result));
    }

    // The models keep a pointer to this object. It belongs to the fixture, so it outlives the
    // tables that a test holds as locals.
    HydraulicData data;
};

// Pipe P1 with a measured length beside P2 that has none and an unknown
// material.
NetworkHydraulic pipeNetwork()
{
    NetworkHydraulic network;
    HydraulicNodeJunction junction;
    junction.id = "J1";
    junction.uuid = uuid(1);
    network.junctions.append(junction);
    network.pipeMaterials.append({"Ductile Iron", uuid(40), {}, {}});
    HydraulicLinkPipe first;
    first.id = "P1";
    first.uuid = uuid(10);
    first.node1Uuid = uuid(1);
    // No node has this UUID, while the second pipe gets no node UUIDs at all. The two cases are
    // displayed differently.
    first.node2Uuid = uuid(99);
    first.vertices = {{}, {}};
    // The two lengths differ on purpose, so the effective length reveals which one was taken.
    first.lengthM = 118.4;
    first.measuredLengthM = 120.0;
    first.materialUuid = uuid(40);
    first.bulkReactionCoefficient = -0.5;
    first.bulkReactionOrder = 2.0;
    first.wallReactionCoefficient = -0.1;
    first.wallReactionOrder = 0.0;
    HydraulicLinkPipe second;
    second.id = "P2";
    second.uuid = uuid(11);
    second.lengthM = 80.0;
    // Only material 40 is in the network, so this reference leads nowhere.
    second.materialUuid = uuid(41);
    // Lies outside the named values of the enumeration, to reach the fallback text.
    second.initialStatus = static_cast<HydraulicLinkPipeInitialStatus>(5);
    network.pipes = {first, second};
    // Differs from the first pipe's own orders, 2 and 0, so reading the network's order by mistake
    // would show up in the test.
    network.reactionBulkOrder = 1.0;
    network.reactionWallOrder = 1.0;
    return network;
}

TEST_F(EntityTableBuildTest, PipeInputsLengthsMaterialAndReactions)
{
    data.replaceNetworkHydraulic(pipeNetwork(), {});
    const auto pipes = table(InfrastructureEntity::Pipe);
    ASSERT_EQ(pipes->rowCount(), 2);
    // This makes 39 columns. The block of 11 holds the hydraulic results from Flow to Referenced
    // by Control, and the single one at the end is the water quality result.
    EXPECT_EQ(pipes->columnCount(), common_columns + 15 + 11 + 4 + 1);
    EXPECT_EQ(cellText(*pipes, 0, "Node 1"), "J1");
    // An unknown node falls back to its bare UUID, which still helps to trace it, whereas a null
    // reference is shown as a dash.
    EXPECT_EQ(cellText(*pipes, 0, "Node 2"), uuid(99).toString(QUuid::WithoutBraces));
    EXPECT_EQ(cellText(*pipes, 1, "Node 1"), dash);
    EXPECT_EQ(cellText(*pipes, 0, "Vertices"), "2");
    EXPECT_EQ(cellText(*pipes, 0, "Length Calculated [m]"), "118.4 m");
    EXPECT_EQ(cellText(*pipes, 0, "Length Measured [m]"), "120 m");
    // Pipe P1 takes its measured 120 m over the calculated 118.4 m; P2 has no measurement and
    // falls back to its 80 m.
    EXPECT_EQ(cellValue(*pipes, 0, "Length Effective [m]").toDouble(), 120.0);
    EXPECT_EQ(cellText(*pipes, 1, "Length Measured [m]"), dash);
    EXPECT_EQ(cellValue(*pipes, 1, "Length Effective [m]").toDouble(), 80.0);
    EXPECT_EQ(cellText(*pipes, 0, "Material"), "Ductile Iron");
    EXPECT_EQ(cellText(*pipes, 1, "Material"), dash) << "an unknown material never shows its UUID";
    EXPECT_EQ(cellText(*pipes, 0, "Status Initial"), "Open");
    EXPECT_EQ(cellText(*pipes, 1, "Status Initial"), "Unknown");
    // pipeNetwork sets no diameter, so this is the default of the pipe record.
    EXPECT_EQ(cellText(*pipes, 0, "Diameter [mm]"), "100 mm");

    const int bulk = columnOf(*pipes, "Quality Bulk Reaction Coefficient");
    const int wall = columnOf(*pipes, "Quality Wall Reaction Coefficient");
    // Sorting in the proxy needs the order beside the coefficient, so the order has a role of its
    // own.
    EXPECT_EQ(cellData(*pipes, 0, bulk, HydraulicEntityTableModel::ReactionOrderRole).toDouble(), 2.0);
    EXPECT_EQ(cellData(*pipes, 0, wall, HydraulicEntityTableModel::ReactionOrderRole).toDouble(), 0.0);
    EXPECT_EQ(cellData(*pipes, 0, bulk, HydraulicEntityTableModel::ValueRole).toDouble(), -0.5);
    EXPECT_TRUE(cellData(*pipes, 0, bulk, Qt::ToolTipRole).toString().contains("Reaction order: 2"));
    // The unit of a reaction coefficient changes from row to row with the order, so these columns
    // carry a special kind instead of one fixed unit.
    EXPECT_EQ(pipes->tableColumns()[bulk].units.kind, zarvo::units::UnitTablePresentation::bulk_reaction_column);
    EXPECT_EQ(pipes->tableColumns()[wall].units.kind, zarvo::units::UnitTablePresentation::wall_reaction_column);
    EXPECT_TRUE(pipes->headerData(bulk, Qt::Horizontal, Qt::ToolTipRole).toString().startsWith(
        "Bulk reaction coefficient: units depend on reaction order."));
}

TEST_F(EntityTableBuildTest, PipeResultsWithAndWithoutARun)
{
    data.replaceNetworkHydraulic(pipeNetwork(), {});
    const auto before = table(InfrastructureEntity::Pipe);
    const int flow = columnOf(*before, "Flow [m³/h]");
    // Fixes the result block at eleven columns, so that the reads by position below cover result
    // cells and nothing else.
    ASSERT_EQ(columnOf(*before, "Referenced by Control"), flow + 10);
    for (int row = 0; row < 2; ++row)
        EXPECT_EQ(rowTexts(*before, row, flow, 11), repeated(dash, 11));
    // Lies behind the result block: if the empty block were a cell too short or too long, this
    // text would be shifted.
    EXPECT_EQ(cellText(*before, 0, "Quality Override Bulk Reaction"), "No") << "reaction cells follow in place";
    EXPECT_EQ(before->tableColumns().last().title, "Water Quality Result");
    EXPECT_EQ(cellText(*before, 0, "Water Quality Result"), dash);

    HydraulicSimulationResult result;
    HydraulicSimulationResultLinkPipe record;
    record.uuid = uuid(10);
    record.flowM3PerH = 36.0;
    record.open = true;
    record.roughnessDwMm = 0.25;
    record.controlled = true;
    result.pipes.append(record);
    // The same record is changed and appended again, so the flow of 36 and the control flag carry
    // over to the second pipe.
    record.uuid = uuid(11);
    record.roughnessDwMm = 0.5;
    record.open = false;
    result.pipes.append(record);
    showResult(result);
    const auto after = table(InfrastructureEntity::Pipe);
    EXPECT_EQ(cellText(*after, 0, "Flow [m³/h]"), "36 m³/h");
    EXPECT_EQ(cellText(*after, 0, "Status"), "Open");
    EXPECT_EQ(cellText(*after, 1, "Status"), "Closed");
    EXPECT_EQ(cellText(*after, 0, "Referenced by Control"), "Yes");
    // The run filled in only the DW roughness, so the other two roughness columns stay empty even
    // though a result exists.
    for (int row = 0; row < 2; ++row) {
        EXPECT_EQ(cellText(*after, row, "Roughness HW Effective"), dash);
        EXPECT_EQ(cellText(*after, row, "Roughness CM Effective"), dash);
    }
    EXPECT_EQ(cellText(*after, 0, "Roughness DW Effective [mm]"), "0.25 mm");
    EXPECT_EQ(cellText(*after, 1, "Roughness DW Effective [mm]"), "0.5 mm");
}

TEST_F(EntityTableBuildTest, TankResolvedBottomResultsAndChemicalColumns)
{
    NetworkHydraulic network;
    network.curvesTankVolume.append({"VC1", uuid(60), {}, {}});
    HydraulicNodeTank tank;
    tank.id = "T1";
    tank.uuid = uuid(3);
    // With this input type the bottom is terrain plus offset, 100 + 2.5 = 102.5 m. The direct 50 m
    // is still shown in its own column but plays no part in the resolved value.
    tank.elevationInputType = HydraulicNodeElevationInputType::TerrainElevationPlusOffset;
    tank.bottomElevationM = 50.0;
    tank.terrainElevationM = 100.0;
    tank.bottomOffsetM = 2.5;
    tank.geometryInputType = HydraulicNodeTankGeometryInputType::VolumeCurve;
    // Has no named mixing model, so the cell must read "Unknown".
    tank.qualityMixingModel = static_cast<HydraulicNodeTankMixingModel>(4);
    tank.qualityMixingFraction = 0.12345;
    // A copy keeps both tanks alike except for what is changed here. The same 50 m becomes the
    // resolved bottom because T2 uses the direct value, and only T2 refers to a volume curve.
    HydraulicNodeTank other = tank;
    other.id = "T2";
    other.uuid = uuid(4);
    other.elevationInputType = HydraulicNodeElevationInputType::DirectValue;
    other.volumeCurveUuid = uuid(60);
    network.tanks = {tank, other};
    data.replaceNetworkHydraulic(network, {});

    const auto tanks = table(InfrastructureEntity::Tank);
    EXPECT_EQ(cellText(*tanks, 0, "Elevation Input"), "Terrain Elevation + Offset");
    EXPECT_EQ(cellText(*tanks, 0, "Elevation Bottom [m]"), "50 m");
    EXPECT_EQ(cellText(*tanks, 0, "Elevation Bottom Resolved [m]"), "102.5 m");
    EXPECT_EQ(cellText(*tanks, 1, "Elevation Input"), "Direct Value");
    EXPECT_EQ(cellText(*tanks, 1, "Elevation Bottom Resolved [m]"), "50 m");
    EXPECT_EQ(cellText(*tanks, 0, "Geometry Input"), "Volume Curve");
    EXPECT_EQ(cellText(*tanks, 0, "Volume Curve"), dash);
    EXPECT_EQ(cellText(*tanks, 1, "Volume Curve"), "VC1");
    EXPECT_EQ(cellText(*tanks, 0, "Quality Mixing Model"), "Unknown");
    // Five decimals go in and the text is rounded to 0.1235.
    EXPECT_EQ(cellText(*tanks, 0, "Quality Mixing Fraction"), "0.1235");
    const int demand = columnOf(*tanks, "Demand Net [m³/h]");
    EXPECT_EQ(rowTexts(*tanks, 0, demand, 7), repeated(dash, 7));
    EXPECT_EQ(cellText(*tanks, 0, "Initial Chemical [mg/L]"), "0 mg/L") << "quality inputs follow in place";
    // Without a quality run only the input column bears this title; the result column of the same
    // name comes with the run.
    EXPECT_EQ(resultFlags(*tanks, "Quality Source Mass Flow [mg/min]"), QList<bool>({false}));

    WaterQualitySimulationResultTimeline quality;
    quality.analysisType = WaterQualityAnalysisType::Chemical;
    quality.state = 1;
    // Contains T1 only, as does the hydraulic result below, so T2 shows how an element without a
    // record is displayed.
    WaterQualitySimulationResult qualityResult;
    WaterQualitySimulationResultNode node;
    node.uuid = uuid(3);
    node.chemicalConcentrationMgPerL = 0.8;
    node.sourceMassFlowMgPerMin = 12.0;
    qualityResult.tanks.append(node);
    quality.results.append(qualityResult);
    HydraulicSimulationResult result;
    HydraulicSimulationResultNodeTank record;
    record.uuid = uuid(3);
    record.levelM = 4.25;
    result.tanks.append(record);
    showResult(result);
    data.setWaterQualitySimulationResultTimeline(quality);

    const auto withRun = table(InfrastructureEntity::Tank);
    EXPECT_EQ(resultFlags(*withRun, "Quality Source Mass Flow [mg/min]"), QList<bool>({false, true}));
    // The title is no longer unique, so the result column is addressed by its position at the end
    // of the table.
    const int lastMassFlow = withRun->columnCount() - 1;
    EXPECT_EQ(cellData(*withRun, 0, lastMassFlow).toString(), "12 mg/min");
    EXPECT_EQ(cellText(*withRun, 0, "Chemical Concentration [mg/L]"), "0.8 mg/L");
    EXPECT_EQ(cellText(*withRun, 0, "Level Water [m]"), "4.25 m");
    EXPECT_EQ(rowTexts(*withRun, 1, demand, 7), repeated(dash, 7)) << "T2 is missing from the result";
    // The concentration and the mass flow are the last two columns, so this covers both quality
    // results of T2.
    EXPECT_EQ(rowTexts(*withRun, 1, lastMassFlow - 1, 2), repeated(dash, 2));
}

TEST_F(EntityTableBuildTest, JunctionAndReservoirInputsAndEmptyResults)
{
    NetworkHydraulic network;
    HydraulicNodeJunction junction;
    junction.id = "J1";
    junction.uuid = uuid(1);
    // The resolved elevation is terrain plus offset, 30 - 1.5 = 28.5 m; the offset may be
    // negative. The direct 7 m must not enter into it.
    junction.elevationInputType = HydraulicNodeElevationInputType::TerrainElevationPlusOffset;
    junction.elevationM = 7.0;
    junction.terrainElevationM = 30.0;
    junction.elevationOffsetM = -1.5;
    network.junctions.append(junction);
    HydraulicNodeReservoir reservoir;
    reservoir.id = "R1";
    reservoir.uuid = uuid(2);
    reservoir.headM = 60.0;
    reservoir.headPatternMode = HydraulicTimePatternMode::TimePattern;
    // The network has no such pattern, so the cell shows the bare UUID, unlike a pipe's unknown
    // material, which shows a dash.
    reservoir.headPatternUuid = uuid(77);
    network.reservoirs.append(reservoir);
    data.replaceNetworkHydraulic(network, {});

    const auto junctions = table(InfrastructureEntity::Junction);
    // The sum is 36 columns; the block of 9 holds the hydraulic results that start at Demand
    // Requested.
    EXPECT_EQ(junctions->columnCount(), common_columns + position_columns + 10 + 9 + 6 + 1);
    EXPECT_EQ(cellText(*junctions, 0, "Elevation Direct [m]"), "7 m");
    EXPECT_EQ(cellValue(*junctions, 0, "Elevation Resolved [m]").toDouble(), 28.5);
    // A junction without demands has a real total of zero, so count and base read 0, while the
    // details have nothing to list and show a dash.
    EXPECT_EQ(cellText(*junctions, 0, "Demand Count"), "0");
    EXPECT_EQ(cellText(*junctions, 0, "Demand Base [m³/h]"), "0 m³/h");
    EXPECT_EQ(cellText(*junctions, 0, "Demand Details"), dash);
    EXPECT_EQ(rowTexts(*junctions, 0, columnOf(*junctions, "Demand Requested [m³/h]"), 9), repeated(dash, 9));
    EXPECT_EQ(cellText(*junctions, 0, "Water Quality Result"), dash);

    const auto reservoirs = table(InfrastructureEntity::Reservoir);
    EXPECT_EQ(cellText(*reservoirs, 0, "Head Resolved [m]"), "60 m");
    EXPECT_EQ(cellText(*reservoirs, 0, "Head Pattern Mode"), "Time Pattern");
    EXPECT_EQ(cellText(*reservoirs, 0, "Head Pattern"), uuid(77).toString(QUuid::WithoutBraces));
    EXPECT_EQ(rowTexts(*reservoirs, 0, columnOf(*reservoirs, "Demand Net [m³/h]"), 4), repeated(dash, 4));

    HydraulicSimulationResult result;
    HydraulicSimulationResultNodeJunction record;
    record.uuid = uuid(1);
    record.requestedDemandM3PerH = 2.0;
    record.deliveredDemandM3PerH = 1.5;
    record.demandDeficitM3PerH = 0.5;
    record.pressureM = 31.25;
    result.junctions.append(record);
    showResult(result);
    const auto withRun = table(InfrastructureEntity::Junction);
    // Reads requested, delivered and deficit demand side by side, which also fixes their order: 2
    // asked, 1.5 supplied, 0.5 short.
    EXPECT_EQ(rowTexts(*withRun, 0, columnOf(*withRun, "Demand Requested [m³/h]"), 3),
        QStringList({"2 m³/h", "1.5 m³/h", "0.5 m³/h"}));
    EXPECT_EQ(cellText(*withRun, 0, "Pressure [m]"), "31.25 m");
    // Once the junction has a result record, an unset control flag reads "No"; without a record
    // the cell would be a dash.
    EXPECT_EQ(cellText(*withRun, 0, "Referenced by Control"), "No");
}

TEST_F(EntityTableBuildTest, DemandPointAttachmentsAndMeters)
{
    NetworkHydraulic network;
    HydraulicNodeJunction junction;
    junction.id = "J1";
    junction.uuid = uuid(1);
    network.junctions.append(junction);
    HydraulicDemandPoint onMissingPipe;
    onMissingPipe.id = "D1";
    onMissingPipe.uuid = uuid(20);
    onMissingPipe.attachmentType = HydraulicDemandPointAttachmentType::Pipe;
    onMissingPipe.attachedPipeUuid = uuid(88);
    // A fraction of the pipe's length, displayed as a percentage: 0.255 becomes 25.5 %.
    onMissingPipe.pipePosition = 0.255;
    onMissingPipe.meter = WaterMeter{"M-7", uuid(30), {}, {}, {}, {}};
    HydraulicDemand demand;
    demand.baseDemandM3PerH = 0.75;
    // The same demand twice: the count is 2 and the base demand adds up to 2 * 0.75 = 1.5 m³/h.
    onMissingPipe.demands = {demand, demand};
    HydraulicDemandPoint onJunction;
    onJunction.uuid = uuid(21);
    onJunction.attachmentType = HydraulicDemandPointAttachmentType::Junction;
    onJunction.attachedJunctionUuid = uuid(1);
    // Has no meaning at a junction, so the cell must show a dash although a value is stored.
    onJunction.pipePosition = 0.5;
    // Keeps the default attachment, which is displayed as "Unattached" and has no target.
    HydraulicDemandPoint loose;
    loose.uuid = uuid(22);
    network.demandPoints = {onMissingPipe, onJunction, loose};
    data.replaceNetworkHydraulic(network, {});

    const auto points = table(InfrastructureEntity::DemandPoint);
    ASSERT_EQ(points->rowCount(), 3);
    EXPECT_EQ(points->columnCount(), common_columns + position_columns + 8);
    const QStringList columns{"Demand Count", "Customer Demand Base [m³/h]", "Attachment Type",
        "Attachment Target", "Pipe Position [%]", "Metered", "Meter ID"};
    // One row for each point, in the order they were added. The first target falls back to the
    // UUID because no pipe 88 exists, while the junction is found and shown by its ID.
    const QList<QStringList> expected{
        {"2", "1.5 m³/h", "Pipe", uuid(88).toString(QUuid::WithoutBraces), "25.5 %", "Yes", "M-7"},
        {"0", "0 m³/h", "Junction", "J1", dash, "No", dash},
        {"0", "0 m³/h", "Unattached", dash, dash, "No", dash},
    };
    for (int row = 0; row < 3; ++row) {
        QStringList texts;
        for (const QString& title : columns)
            texts.append(cellText(*points, row, title));
        EXPECT_EQ(texts, expected[row]) << row;
    }
    // Each demand gives one entry, and a bar separates the entries; equal demands are not merged.
    EXPECT_EQ(cellText(*points, 0, "Demand Details"),
        "0.75 m³/h, Constant, Manual Estimation | 0.75 m³/h, Constant, Manual Estimation");
}

TEST_F(EntityTableBuildTest, FourTanksExample)
{
    const QString file = QDir::cleanPath(QStringLiteral(ZARVO_TEST_DATA_DIR "/../../engine/data/4tanks.inp"));
    EpanetResultImport imported = importEpanetInp(file);
    // A failed import ends the test here with the importer's message, before its network is used.
    ASSERT_TRUE(imported.status.ok) << imported.status.message.toStdString();
    // The network and the quality analyses are moved out, so imported must not be read for them
    // afterwards.
    data.replaceNetworkHydraulic(std::move(imported.network), std::move(imported.qualityAnalyses));

    const auto junctions = table(InfrastructureEntity::Junction);
    ASSERT_EQ(junctions->rowCount(), 5);
    double sum = 0.0;
    for (int row = 0; row < junctions->rowCount(); ++row)
        sum += cellValue(*junctions, row, "Demand Base [m³/h]").toDouble();
    // The five base demands add up to 25.2 m³/h; the tolerance absorbs rounding from unit
    // conversion and summing.
    EXPECT_NEAR(sum, 5.4 + 7.2 + 3.6 + 5.4 + 3.6, 1e-9);

    const auto tanks = table(InfrastructureEntity::Tank);
    ASSERT_EQ(tanks->rowCount(), 4);
    EXPECT_EQ(cellText(*tanks, 3, "ID"), "T4");
    EXPECT_EQ(cellText(*tanks, 3, "Volume Curve"), "VC_T4");
    // The first tank has no volume curve, so the curve found for T4 is not simply repeated on
    // every row.
    EXPECT_EQ(cellText(*tanks, 0, "Volume Curve"), dash);
    EXPECT_EQ(table(InfrastructureEntity::Pipe)->rowCount(), 11);
    EXPECT_EQ(table(InfrastructureEntity::Reservoir)->rowCount(), 1);
}

// An imported pipe drawn 300 m east and 400 m north to a junction that its
// file says lies 1000 m away: the table shows both lengths, and the file's
// is the one the run takes.
TEST_F(EntityTableBuildTest, AnImportedPipeShowsItsDrawnLengthBesideTheFilesOne)
{
    // Must live until the import has read the file.
    const zarvo::test::TemporaryDirectory directory;
    const std::filesystem::path file = directory.file("bent.inp");
    // The vertex at (300, 0) bends the pipe, so its drawn length is 300 + 400 = 700 m and not the
    // straight 500 m. LPS makes the importer read lengths in metres, and the backdrop units
    // declare the coordinates to be metres too.
    zarvo::test::writeTextFile(file, "[RESERVOIRS]\n R1 50\n[JUNCTIONS]\n J1 10 1\n"
                                     "[PIPES]\n P1 R1 J1 1000 300 100\n[OPTIONS]\n UNITS LPS\n"
                                     "[COORDINATES]\n R1 0 0\n J1 300 400\n[VERTICES]\n P1 300 0\n"
                                     "[BACKDROP]\n UNITS METERS\n[END]\n");
    EpanetResultImport imported = importEpanetInp(QString::fromStdString(file.string()));
    ASSERT_TRUE(imported.status.ok) << imported.status.message.toStdString();
    data.replaceNetworkHydraulic(std::move(imported.network), std::move(imported.qualityAnalyses));

    const auto pipes = table(InfrastructureEntity::Pipe);
    ASSERT_EQ(pipes->rowCount(), 1);
    EXPECT_EQ(cellText(*pipes, 0, "Length Calculated [m]"), "700 m");
    EXPECT_EQ(cellText(*pipes, 0, "Length Measured [m]"), "1000 m");
    // The length stated in the file arrives as a measured length and therefore wins over the drawn
    // 700 m.
    EXPECT_EQ(cellValue(*pipes, 0, "Length Effective [m]").toDouble(), 1000.0);
}

} // namespace
