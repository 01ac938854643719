#pragma once

#include "model/entity_metadata.h"
#include "model/hydraulic_simulation_status.h"
#include "model/network_hydraulic.h"
#include "model/water_quality_simulation_result.h"
#include "ui/hydraulic_entity_table_records.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

class HydraulicData;

namespace zarvo::units {
class UnitPresentationContext;
}

// The pieces the entity tables are built from: cells of each value type,
// column groups several tables share, texts of enumerations and references,
// demand details and the lookups that keep a build linear.
namespace EntityTableCells {

using ReactionKind = zarvo::units::UnitTablePresentation::ReactionKind;

TableCell emptyCell();
// An empty text shows "—" but keeps its empty string as value.
TableCell textCell(const QString& text);
TableCell boolCell(bool flag, const QString& trueText, const QString& falseText);
TableCell yesNoCell(bool flag);
TableCell integerCell(int value);
// A non-finite value gives a cell without value.
TableCell numberCell(double value, int decimals, const QString& unitSuffix);
TableCell dateCell(const std::optional<QDate>& date);
// A coefficient whose unit depends on the row's own reaction order.
TableCell reactionCell(ReactionKind kind, double coefficient, double order);
void appendEmptyCells(QList<TableCell>& cells, int count);

TableColumn column(const QString& title, ColumnFilterKind filter, std::string_view quantity = {},
    bool simulationResult = false);
TableColumn resultColumn(const QString& title, ColumnFilterKind filter,
    std::string_view quantity = {});
// A column of a special units kind (demand details, reactions, ...).
TableColumn kindColumn(const QString& title, ColumnFilterKind filter, int kind);

void appendCommonColumns(QList<TableColumn>& columns);
void appendCommonCells(QList<TableCell>& cells, const QString& id, const EntityMetadata& metadata);
void appendNodePositionColumns(QList<TableColumn>& columns);
void appendNodePositionCells(QList<TableCell>& cells, const CoordinateWGS84& coordinate);

// "Node 1", "Node 2" and "Vertices" of pipes, pumps and valves.
void appendLinkNodeColumns(QList<TableColumn>& columns);
void appendLinkNodeCells(QList<TableCell>& cells, const QHash<QUuid, QString>& nodeIds, const QUuid& node1,
    const QUuid& node2, qsizetype vertexCount);

// A height given directly or as terrain + offset: the input choice, the direct
// value, terrain, offset and the resolved height, in metres.
void appendHeightInputCells(QList<TableCell>& cells, HydraulicNodeElevationInputType type, double direct,
    double terrain, double offset);

void appendNodeQualityInputColumns(QList<TableColumn>& columns);
void appendNodeQualityInputCells(QList<TableCell>& cells, const NetworkHydraulic& network,
    double initialChemicalMgPerL, double initialWaterAgeH, const HydraulicNodeQualitySource& source);

TableColumn qualityResultColumn(WaterQualityAnalysisType analysis);
// The quality result column and, for a chemical analysis, the simulated
// source mass flow of nodes.
void appendNodeQualityResultColumns(QList<TableColumn>& columns, WaterQualityAnalysisType analysis);

// "Demand Count", the base demand sum under the given title and quantity,
// and "Demand Details".
void appendDemandColumns(QList<TableColumn>& columns, const QString& baseTitle,
    std::string_view baseQuantity);
void appendDemandCells(TableRow& row, const NetworkHydraulic& network,
    const QList<HydraulicDemand>& demands);

// The text of an enumeration value by its position; "Unknown" outside.
template <std::size_t Count>
QString enumText(int value, const std::array<const char*, Count>& texts)
{
    return value >= 0 && value < int(Count) ? QString::fromUtf8(texts[value]) : QStringLiteral("Unknown");
}

QString qualitySourceTypeText(HydraulicNodeQualitySourceType type);
// Dangling references show the UUID so that they stay visible.
QString nodeId(const QHash<QUuid, QString>& ids, const QUuid& uuid);

template <typename Records>
QString referencedEntityId(const Records& records, const QUuid& uuid)
{
    if (uuid.isNull())
        return {};
    for (const auto& record : records) {
        if (record.uuid == uuid)
            return record.id.isEmpty() ? uuid.toString(QUuid::WithoutBraces) : record.id;
    }
    return uuid.toString(QUuid::WithoutBraces);
}

QList<DemandDetail> junctionDemandDetails(const NetworkHydraulic& network,
    const QList<HydraulicDemand>& demands);
// Without a context the base demands show in m³/h with 3 decimals.
QString demandDetailsText(const QList<DemandDetail>& details,
    const zarvo::units::UnitPresentationContext* context, std::string_view quantity);

QHash<QUuid, QString> nodeIdLookup(const NetworkHydraulic& network);

// "Level (1), Elapsed Time (2), Rule (1)" style counts of the simple and
// rule-based controls acting on the pump; "None" without any.
QString pumpControlSummary(const NetworkHydraulic& network, const QUuid& pump);

// Pointers into the list; valid while the list is unchanged.
template <typename Record>
QHash<QUuid, const Record*> simulationResultLookup(const QList<Record>& records)
{
    QHash<QUuid, const Record*> lookup;
    lookup.reserve(records.size());
    for (const Record& record : records)
        lookup.insert(record.uuid, &record);
    return lookup;
}

// The lookup over one record list of a result that may be absent.
template <typename Result, typename Record>
QHash<QUuid, const Record*> simulationResultLookup(const Result* result, QList<Record> Result::*list)
{
    return result ? simulationResultLookup(result->*list) : QHash<QUuid, const Record*>();
}

InfrastructureEntity diagnosticEntityType(const HydraulicData* data,
    HydraulicSimulationStatusEnums::EntityType type, const QUuid& uuid);

} // namespace EntityTableCells
