/*
 * Checks the functions that turn model values into table cells, and the one that wraps header
 * titles, without building a table model or a widget. Inputs are made in memory, and the results
 * are compared as text, value, alignment and decimals. Functions that resolve a reference search a
 * NetworkHydraulic, or a HydraulicData loaded with one, and fall back from the id to the bare
 * UUID, so a broken reference stays visible. Out-of-range enum values are passed on purpose and
 * have to come out as "Unknown".
 */
#include "ui/hydraulic_entity_table_cells.h"

#include "entity_table_test_support.h"
#include "model/hydraulic_data.h"
#include "qstring_printer.h"
#include "ui/hydraulic_entity_table_header.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace EntityTableCells;
using entity_table_test::dash;
using entity_table_test::uuid;
using EntityType = HydraulicSimulationStatusEnums::EntityType;

namespace {


// One cell and what it must hold. The alignment is the integer form of the Qt flags: 0x80 centres
// vertically, and 1, 2 or 4 is added for left, right or horizontal centre, so 0x82 is a
// right-aligned number.
struct CellCase {
    const char* name;
    TableCell cell;
    QString text;
    QVariant value;
    int alignment;
    int decimals;
};

TEST(EntityTableCells, ConstructorsGiveTextValueAlignmentAndDecimals)
{
    // A number that is not finite keeps its right alignment but loses its value, and its decimals
    // go back to 6 instead of the 3 passed in.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const CellCase cases[] = {
        {"number", numberCell(12.5, 3, " m"), "12.5 m", 12.5, 0x82, 3},
        {"whole number", numberCell(-4.0, 3, {}), "-4", -4.0, 0x82, 3},
        {"NaN", numberCell(nan, 3, " m"), dash, QVariant(), 0x82, 6},
        {"infinity", numberCell(-infinity, 3, " m"), dash, QVariant(), 0x82, 6},
        {"empty text", textCell({}), dash, QString(), 0x81, 6},
        {"text", textCell("P1"), "P1", QString("P1"), 0x81, 6},
        {"empty", emptyCell(), dash, QVariant(), 0x81, 6},
        {"integer", integerCell(-3), "-3", -3, 0x82, 6},
        {"bool", boolCell(false, "Yes", "No"), "No", false, 0x84, 6},
        {"date", dateCell(QDate(2024, 3, 5)), "2024-03-05", QDate(2024, 3, 5), 0x81, 6},
        {"no date", dateCell(std::nullopt), dash, QVariant(), 0x81, 6},
    };
    for (const CellCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.cell.text, c.text);
        EXPECT_EQ(c.cell.value, c.value);
        // Validity is compared on its own because "empty text" and "empty" both show a dash, yet
        // the first holds a valid empty string and the second an invalid variant.
        EXPECT_EQ(c.cell.value.isValid(), c.value.isValid());
        EXPECT_EQ(c.cell.alignment, c.alignment);
        EXPECT_EQ(c.cell.decimals, c.decimals);
    }
    EXPECT_EQ(numberCell(12.5, 3, " m").unitSuffix, " m");
    // The suffix has to go together with the number, or a unit would be left attached to a missing
    // value.
    EXPECT_TRUE(numberCell(nan, 3, " m").unitSuffix.isEmpty());
    EXPECT_EQ(textCell({}).value.typeId(), QMetaType::QString);
}

TEST(EntityTableCells, CommonCellsShowMetadata)
{
    EntityMetadata metadata;
    metadata.enabled = false;
    // Role 3 has a name, while the 9 set for the second entity has none and must still give a
    // readable cell.
    metadata.modelRole = static_cast<EntityModelRole>(3);
    metadata.tags = QStringList{"a", "b"};
    QList<TableCell> cells;
    appendCommonCells(cells, "J1", metadata);
    metadata.modelRole = static_cast<EntityModelRole>(9);
    metadata.tags.clear();
    appendCommonCells(cells, "J2", metadata);

    QList<TableColumn> columns;
    appendCommonColumns(columns);
    // The cells are appended to what the list already holds, so two entities give two runs of
    // eight. Each run must be as long as the column list, or later cells would slip under the
    // wrong title.
    ASSERT_EQ(cells.size(), 2 * columns.size());
    QStringList texts;
    for (const TableCell& cell : cells)
        texts.append(cell.text);
    EXPECT_EQ(texts, QStringList({"J1", "No", "Virtual / Model-Only", dash, dash, dash, "a, b", dash,
                         "J2", "No", "Unknown", dash, dash, dash, dash, dash}));
}

TEST(EntityTableCells, DemandDetailsDescribeEachEntry)
{
    NetworkHydraulic network;
    network.timePatterns.append({"PAT1", uuid(50), {1.0}, {}});
    HydraulicDemand plain;
    plain.baseDemandM3PerH = 1.25;
    plain.sourceMethod = HydraulicDemandSourceMethod::MeterData;
    HydraulicDemand patterned;
    patterned.categoryName = "Domestic";
    patterned.baseDemandM3PerH = 2.0;
    patterned.patternMode = HydraulicTimePatternMode::TimePattern;
    patterned.patternUuid = uuid(50);
    patterned.note = "winter";
    // The copy keeps the TimePattern mode and loses only the reference, so its description names
    // the mode without a pattern.
    HydraulicDemand noPattern = patterned;
    noPattern.categoryName.clear();
    noPattern.patternUuid = QUuid();
    noPattern.note.clear();
    noPattern.sourceMethod = static_cast<HydraulicDemandSourceMethod>(7);
    HydraulicDemand danglingPattern = noPattern;
    // No pattern in the network has this UUID, so the UUID itself takes the place of the pattern
    // id.
    danglingPattern.patternUuid = uuid(51);

    const QList<DemandDetail> details =
        junctionDemandDetails(network, {plain, patterned, noPattern, danglingPattern});
    ASSERT_EQ(details.size(), 4);
    // The label brings its own trailing ": " and the description its leading ", ", so the flow can
    // be put between them at a later time: "Domestic: " + "2 m³/h" + ", Time Pattern PAT1, ...".
    EXPECT_EQ(details[0].label, "");
    EXPECT_EQ(details[0].description, ", Constant, Meter Data");
    EXPECT_EQ(details[1].label, "Domestic: ");
    EXPECT_EQ(details[1].description, ", Time Pattern PAT1, Manual Estimation, winter");
    EXPECT_EQ(details[2].description, ", Time Pattern, Unknown");
    EXPECT_EQ(details[3].description,
        ", Time Pattern " + uuid(51).toString(QUuid::WithoutBraces) + ", Unknown");

    EXPECT_EQ(demandDetailsText(details.mid(0, 2), nullptr, "base_demand_flow_rate"),
        "1.25 m³/h, Constant, Meter Data | Domestic: 2 m³/h, Time Pattern PAT1, Manual Estimation, winter");
    // No demands give an empty string here, not a dash; textCell() is what turns an empty text
    // into a dash.
    EXPECT_EQ(demandDetailsText({}, nullptr, "base_demand_flow_rate"), "");
}

TEST(EntityTableCells, ReferencesShowIdsAndKeepDanglingOnesVisible)
{
    NetworkHydraulic network;
    network.junctions.append(HydraulicNodeJunction());
    network.junctions[0].id = "J1";
    network.junctions[0].uuid = uuid(1);
    network.tanks.append(HydraulicNodeTank());
    // The tank gets a UUID but no id, which is a different case from uuid(9), which is not in the
    // network at all.
    network.tanks[0].uuid = uuid(3);
    const QHash<QUuid, QString> ids = nodeIdLookup(network);
    const QString bare3 = uuid(3).toString(QUuid::WithoutBraces);
    const QString bare9 = uuid(9).toString(QUuid::WithoutBraces);

    EXPECT_EQ(nodeId(ids, uuid(1)), "J1");
    EXPECT_EQ(nodeId(ids, uuid(3)), bare3) << "a node without id shows its UUID";
    EXPECT_EQ(nodeId(ids, uuid(9)), bare9);
    EXPECT_EQ(nodeId(ids, QUuid()), "");
    EXPECT_EQ(referencedEntityId(network.junctions, uuid(1)), "J1");
    EXPECT_EQ(referencedEntityId(network.tanks, uuid(3)), bare3);
    EXPECT_EQ(referencedEntityId(network.junctions, uuid(9)), bare9);
    EXPECT_EQ(referencedEntityId(network.junctions, QUuid()), "");
    // A null reference resolves to an empty string and so ends as a dash, while a dangling one
    // shows its UUID. The two must stay distinguishable in the table.
    EXPECT_EQ(textCell(nodeId(ids, QUuid())).text, dash);
}

TEST(EntityTableCells, DiagnosticKindsResolveGenericTypesThroughTheModel)
{
    HydraulicData data;
    NetworkHydraulic network;
    network.tanks.append(HydraulicNodeTank());
    network.tanks[0].uuid = uuid(3);
    network.valves.append(HydraulicLinkValve());
    network.valves[0].uuid = uuid(6);
    data.replaceNetworkHydraulic(network, {});

    // Node and Link are looked up by UUID among their own kind: uuid(3) as a Node is a tank, but
    // uuid(6) as a Node finds nothing because it is a valve. Specific types such as Pipe are taken
    // as given, even for uuid(9), which no entity has. Rule and Curve have no table kind.
    const struct {
        EntityType type;
        QUuid entity;
        InfrastructureEntity kind;
    } cases[] = {
        {EntityType::Node, uuid(3), InfrastructureEntity::Tank},
        {EntityType::Node, uuid(6), InfrastructureEntity::None},
        {EntityType::Link, uuid(6), InfrastructureEntity::Valve},
        {EntityType::Link, uuid(9), InfrastructureEntity::None},
        {EntityType::Pipe, uuid(9), InfrastructureEntity::Pipe},
        {EntityType::Reservoir, uuid(9), InfrastructureEntity::Reservoir},
        {EntityType::DemandPoint, uuid(9), InfrastructureEntity::DemandPoint},
        {EntityType::Rule, uuid(6), InfrastructureEntity::None},
        {EntityType::Curve, uuid(3), InfrastructureEntity::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        EXPECT_EQ(diagnosticEntityType(&data, c.type, c.entity), c.kind);
    }
}

TEST(EntityTableHeader, TitlesWrapIntoBalancedLines)
{
    // A title takes at most three lines. A unit in brackets stays whole on the last one, even with
    // a space inside, and the words are split to keep the longest line short: "Quality Source" and
    // "Concentration" are 14 and 13 characters, whereas a break after "Quality" would give 7 and
    // 20.
    const struct {
        const char* title;
        const char* wrapped;
    } cases[] = {
        {"Elevation Direct [m]", "Elevation\nDirect\n[m]"},
        {"Quality Source Concentration [mg/L]", "Quality Source\nConcentration\n[mg/L]"},
        {"Referenced by Control", "Referenced\nby\nControl"},
        {"Model Role", "Model\nRole"},
        {"ID", "ID"},
        {"Head [m]", "Head\n[m]"},
        {"Demand Count", "Demand\nCount"},
        {"Quality Override Bulk Reaction", "Quality\nOverride\nBulk Reaction"},
        {"Leak Expansion [mm²/m head]", "Leak\nExpansion\n[mm²/m head]"},
        {"[m]", "[m]"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wrappedHeaderTitle(QString::fromUtf8(c.title)), QString::fromUtf8(c.wrapped)) << c.title;
}

} // namespace
