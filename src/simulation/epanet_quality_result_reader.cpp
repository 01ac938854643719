/*
 * Copies water-quality values from the engine into a result, in the order junctions, reservoirs,
 * tanks, pipes, pumps, valves, then the mass balance ratio. The two templates, readNodes and
 * readLinks, do the work: they walk a network list, look up the engine index of each entity by
 * uuid, ask the engine for its value and append one record. The member functions only choose which
 * network list, index table, kind and result list go together. A status travels back up through
 * every layer, and the first one that is not ok ends the run.
 */
#include "simulation/epanet_quality_result_reader.h"

#include "simulation/adapter/epanet_project.h"
#include "simulation/adapter/epanet_status_helpers.h"

namespace {

using Stage = HydraulicSimulationStatusEnums::Stage;
using Operation = HydraulicSimulationStatusEnums::Operation;
using EntityType = HydraulicSimulationStatusEnums::EntityType;
using Property = HydraulicSimulationStatusEnums::Property;

// How failures name one kind of entity ("Junction", "junction").
struct Kind {
    EntityType type;
    // label opens a message ("Junction index is missing...") and lowerLabel goes in the middle of
    // one ("Failed to get junction quality"), so both spellings must be kept in step.
    const char* label;
    const char* lowerLabel;
};

constexpr Kind junctionKind {EntityType::Junction, "Junction", "junction"};
constexpr Kind reservoirKind {EntityType::Reservoir, "Reservoir", "reservoir"};
constexpr Kind tankKind {EntityType::Tank, "Tank", "tank"};
constexpr Kind pipeKind {EntityType::Pipe, "Pipe", "pipe"};
constexpr Kind pumpKind {EntityType::Pump, "Pump", "pump"};
constexpr Kind valveKind {EntityType::Valve, "Valve", "valve"};

// Adds the property and engine index to a failed status, which processEpanetReturnCode is not
// given. A successful status passes through unchanged, so these two fields mark failures only.
HydraulicSimulationStatus failedRead(HydraulicSimulationStatus status, Property property, int index)
{
    if (!status.ok) {
        status.property = property;
        status.entityIndex = index;
    }
    return status;
}

// Takes the engine code and the property separately because nodes are read for two values, quality
// and source mass. The two must describe the same quantity, or a failure would name the wrong one.
HydraulicSimulationStatus readNodeValue(const EpanetProject& project, int index, int code,
                                        EntityType entityType, const QString& id,
                                        const QUuid& uuid, Property property,
                                        const QString& message, double& value)
{
    const int result = EN_getnodevalue(project.handle(), index, code, &value);
    return failedRead(processEpanetReturnCode(project, result, Stage::ReadResults,
                                              Operation::ReadNodeResult,
                                              QStringLiteral("EN_getnodevalue"), entityType, id,
                                              uuid, message),
                      property, index);
}

// Links have a single value to read, so the engine code and the property are fixed here instead of
// passed in as for nodes.
HydraulicSimulationStatus readLinkValue(const EpanetProject& project, int index,
                                        EntityType entityType, const QString& id,
                                        const QUuid& uuid, const QString& message, double& value)
{
    const int result = EN_getlinkvalue(project.handle(), index, EN_LINKQUAL, &value);
    return failedRead(processEpanetReturnCode(project, result, Stage::ReadResults,
                                              Operation::ReadLinkResult,
                                              QStringLiteral("EN_getlinkvalue"), entityType, id,
                                              uuid, message),
                      Property::Quality, index);
}

// Node and link records share these three member names, which lets one template serve both. Only
// the member of the running analysis is written and the value is not converted; with WaterAge, for
// instance, 5.5 lands in waterAgeH and the other two keep their initial values. Any other analysis
// type drops the value, yet the record is still appended by the caller.
template <typename Record>
void storeQuality(Record& record, WaterQualityAnalysisType analysis, double value)
{
    switch (analysis) {
    case WaterQualityAnalysisType::Chemical:
        record.chemicalConcentrationMgPerL = value;
        break;
    case WaterQualityAnalysisType::WaterAge:
        record.waterAgeH = value;
        break;
    case WaterQualityAnalysisType::SourceTrace:
        record.sourceTracePercent = value;
        break;
    default:
        break;
    }
}

// Reports a lookup that failed before any engine call, hence ResolveEntity as the operation and no
// engine function name.
HydraulicSimulationStatus missingIndex(const Kind& kind, const QString& id, const QUuid& uuid)
{
    return makeEpanetStatus(
        Stage::ReadResults, Operation::ResolveEntity, kind.type, id, uuid,
        QStringLiteral("%1 index is missing from the EPANET registry").arg(QLatin1String(kind.label)));
}

// Appends to records without clearing them, so reading twice into the same result would duplicate
// the entries. A record is appended only after all its values were read: if the third of five
// junctions fails, the list holds two complete records and the rest are not tried. Records keep
// the order of the network list.
template <typename Node>
HydraulicSimulationStatus readNodes(const EpanetProject& project, const RecordList<Node>& nodes,
                                    const UuidIndexTable& indices, const Kind& kind,
                                    WaterQualityAnalysisType analysis,
                                    QList<WaterQualitySimulationResultNode>& records)
{
    const QString label = QLatin1String(kind.lowerLabel);
    const QString qualityMessage = QStringLiteral("Failed to get %1 quality").arg(label);
    const QString sourceMessage = QStringLiteral("Failed to get %1 source mass flow").arg(label);
    // Exactly as many as are read: the kept results are counted by what they hold.
    records.reserve(records.size() + nodes.size());
    for (const Node& node : nodes) {
        const int index = indices.value(node.uuid, 0);
        // EPANET numbers its nodes and links from 1, so 0 can stand for a uuid that is not in the
        // table.
        if (index == 0)
            return missingIndex(kind, node.id, node.uuid);
        WaterQualitySimulationResultNode record {node.id, node.uuid};
        double quality = 0.0;
        HydraulicSimulationStatus status = readNodeValue(
            project, index, EN_QUALITY, kind.type, node.id, node.uuid, Property::Quality, qualityMessage,
            quality);
        if (!status.ok)
            return status;
        storeQuality(record, analysis, quality);
        // The source mass is requested only where the network defines a source; elsewhere the
        // record keeps its initial source mass flow. The engine writes straight into the record,
        // which is discarded if this read fails.
        if (node.qualitySource.type != HydraulicNodeQualitySourceType::None) {
            status = readNodeValue(project, index, EN_SOURCEMASS, kind.type, node.id, node.uuid,
                                   Property::SourceMass, sourceMessage, record.sourceMassFlowMgPerMin);
            if (!status.ok)
                return status;
        }
        records.append(record);
    }
    return makeEpanetSuccess();
}

template <typename Link>
HydraulicSimulationStatus readLinks(const EpanetProject& project, const RecordList<Link>& links,
                                    const UuidIndexTable& indices, const Kind& kind,
                                    WaterQualityAnalysisType analysis,
                                    QList<WaterQualitySimulationResultLink>& records)
{
    const QString message =
        QStringLiteral("Failed to get %1 quality").arg(QLatin1String(kind.lowerLabel));
    // Counts the records already present as well as the new ones, because the list is appended to.
    records.reserve(records.size() + links.size());
    for (const Link& link : links) {
        const int index = indices.value(link.uuid, 0);
        if (index == 0)
            return missingIndex(kind, link.id, link.uuid);
        WaterQualitySimulationResultLink record {link.id, link.uuid};
        double quality = 0.0;
        const HydraulicSimulationStatus status =
            readLinkValue(project, index, kind.type, link.id, link.uuid, message, quality);
        if (!status.ok)
            return status;
        storeQuality(record, analysis, quality);
        records.append(record);
    }
    return makeEpanetSuccess();
}

} // namespace

EpanetQualityResultReader::EpanetQualityResultReader(const EpanetProject& project,
                                                     const NetworkHydraulic& network,
                                                     const EpanetIndexRegistry& indices,
                                                     WaterQualityAnalysisType analysis)
    : project_(project), network_(network), indices_(indices), analysis_(analysis)
{
}

// Runs the steps through a table of member pointers, so adding a step means adding one entry. The
// status is stored in the result on success and on failure alike; calling a single step directly
// leaves result.status untouched.
HydraulicSimulationStatus EpanetQualityResultReader::read(WaterQualitySimulationResult& result) const
{
    using Step = HydraulicSimulationStatus (EpanetQualityResultReader::*)(
        WaterQualitySimulationResult&) const;
    // The order decides which failure is reported and what is already in the result by then. The
    // statistics come last, so a failed node or link read leaves massBalanceRatio as it was.
    const Step steps[] = {
        &EpanetQualityResultReader::readNodesJunctions, &EpanetQualityResultReader::readNodesReservoirs,
        &EpanetQualityResultReader::readNodesTanks,     &EpanetQualityResultReader::readLinksPipes,
        &EpanetQualityResultReader::readLinksPumps,     &EpanetQualityResultReader::readLinksValves,
        &EpanetQualityResultReader::readStatistics,
    };
    HydraulicSimulationStatus status = makeEpanetSuccess();
    for (const Step step : steps) {
        status = (this->*step)(result);
        if (!status.ok)
            break;
    }
    result.status = status;
    return status;
}

HydraulicSimulationStatus
EpanetQualityResultReader::readNodesJunctions(WaterQualitySimulationResult& result) const
{
    return readNodes(project_, network_.junctions, indices_.junctionIndices, junctionKind, analysis_,
                     result.junctions);
}

HydraulicSimulationStatus
EpanetQualityResultReader::readNodesReservoirs(WaterQualitySimulationResult& result) const
{
    return readNodes(project_, network_.reservoirs, indices_.reservoirIndices, reservoirKind,
                     analysis_, result.reservoirs);
}

HydraulicSimulationStatus
EpanetQualityResultReader::readNodesTanks(WaterQualitySimulationResult& result) const
{
    return readNodes(project_, network_.tanks, indices_.tankIndices, tankKind, analysis_,
                     result.tanks);
}

HydraulicSimulationStatus
EpanetQualityResultReader::readLinksPipes(WaterQualitySimulationResult& result) const
{
    return readLinks(project_, network_.pipes, indices_.pipeIndices, pipeKind, analysis_,
                     result.pipes);
}

HydraulicSimulationStatus
EpanetQualityResultReader::readLinksPumps(WaterQualitySimulationResult& result) const
{
    return readLinks(project_, network_.pumps, indices_.pumpIndices, pumpKind, analysis_,
                     result.pumps);
}

HydraulicSimulationStatus
EpanetQualityResultReader::readLinksValves(WaterQualitySimulationResult& result) const
{
    return readLinks(project_, network_.valves, indices_.valveIndices, valveKind, analysis_,
                     result.valves);
}

// The ratio belongs to the whole run, so the status names the quality solver and carries an empty
// id. The engine writes directly into the result member, without a local copy in between.
HydraulicSimulationStatus
EpanetQualityResultReader::readStatistics(WaterQualitySimulationResult& result) const
{
    const int code = EN_getstatistic(project_.handle(), EN_MASSBALANCE, &result.massBalanceRatio);
    return processEpanetReturnCode(project_, code, Stage::ReadStatistics, Operation::ReadStatistic,
                                   QStringLiteral("EN_getstatistic"), EntityType::QualitySolver,
                                   QString(), QStringLiteral("Failed to get water-quality mass balance ratio"));
}
