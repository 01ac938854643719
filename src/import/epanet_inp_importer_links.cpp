/*
 * Reads the links of the engine's project in index order and appends each one to the network as a
 * pipe, pump or valve. For each link the type and ID are read first, then a new UUID is made, the
 * end nodes are turned into UUIDs, and the import for that kind reads its values and builds the
 * record. The maps in ImportReferences connect the steps: nodes, patterns and curves must be in
 * them before the first link is read, and the links add their own UUIDs and types. The first
 * failed status ends the import, while links appended before it stay in the result.
 */
#include "import/epanet_inp_importer_steps.h"

#include "simulation/adapter/epanet_project.h"

#include <array>

using namespace HydraulicSimulationStatusEnums;

namespace epanet_inp_import {

namespace {

// What every link kind starts with.
struct LinkIdentity {
    // The engine's index, counted from 1; 0 stands until importLink fills it in.
    int index = 0;
    QString id;
    QUuid uuid;
    QUuid node1;
    QUuid node2;
};

// Turns the two node indexes the engine gives for the link into the UUIDs of the imported nodes.
// The link's index, ID and UUID must be set before the call: the index for the read, the other two
// for the failure message.
HydraulicSimulationStatus resolveEndpoints(const EpanetProject& project,
                                           const ImportReferences& references,
                                           EntityType entityType, const QString& kindWord,
                                           LinkIdentity& link)
{
    int node1 = 0;
    int node2 = 0;
    const int code = EN_getlinknodes(project.handle(), link.index, &node1, &node2);
    const HydraulicSimulationStatus status =
        readFailure(project, code, QStringLiteral("EN_getlinknodes"),
                    QStringLiteral("Failed to read EPANET %1 endpoints").arg(kindWord), entityType);
    if (!status.ok)
        return status;
    // Both ends are checked before either is stored, so a node that was not imported ends in a
    // failure and not in a link with a missing end.
    if (!references.nodeUuidsByIndex.contains(node1)
        || !references.nodeUuidsByIndex.contains(node2)) {
        return resolveFailure(
            entityType, link.id, link.uuid,
            QStringLiteral("Could not resolve imported EPANET %1 endpoint").arg(kindWord));
    }
    link.node1 = references.nodeUuidsByIndex.value(node1);
    link.node2 = references.nodeUuidsByIndex.value(node2);
    return makeEpanetSuccess();
}

// Fills the four fields that pipes, pumps and valves share, and works for any record type that has
// them under these names. All other fields keep the defaults of the record.
template <typename Record>
Record linkRecord(const LinkIdentity& link)
{
    Record record;
    record.id = link.id;
    record.uuid = link.uuid;
    record.node1Uuid = link.node1;
    record.node2Uuid = link.node2;
    return record;
}

// A rounded curve index that must name an imported curve of the given type.
std::optional<QUuid> curveOfType(double value, int type, const ImportReferences& references)
{
    // The engine hands out indexes as doubles, so they are rounded before they serve as keys.
    const int index = roundHalfAway(value);
    // An index of 0 or less names no curve. An unknown index yields -1, which matches no curve
    // type of the engine, so it fails like a curve of the wrong type. For example, 3.0 becomes 3,
    // and if curve 3 is an efficiency curve while a pump curve is asked for, nothing is returned.
    if (index <= 0 || references.curveTypes.value(index, -1) != type)
        return std::nullopt;
    return references.curveUuids.value(index);
}

HydraulicSimulationStatus importPipe(const EpanetProject& project, EpanetResultImport& result,
                                     const ImportReferences& references, const LinkIdentity& link, int type)
{
    // The order of the rows fixes the positions in values: length is 0, the initial status 4, the
    // leak values 5 and 6. A new row belongs at the end, and the array size must grow with it.
    static constexpr EngineValueRow rows[] = {
        {EN_LENGTH, "EN_LENGTH"},         {EN_DIAMETER, "EN_DIAMETER"},
        {EN_ROUGHNESS, "EN_ROUGHNESS"},   {EN_MINORLOSS, "EN_MINORLOSS"},
        {EN_INITSTATUS, "EN_INITSTATUS"}, {EN_LEAK_AREA, "EN_LEAK_AREA"},
        {EN_LEAK_EXPAN, "EN_LEAK_EXPAN"}};
    double values[7] = {};
    const HydraulicSimulationStatus status =
        readLinkValues(project, link.index, rows, values, EntityType::Pipe);
    if (!status.ok)
        return status;
    auto pipe = linkRecord<HydraulicLinkPipe>(link);
    pipe.measuredLengthM = values[0];
    pipe.diameterMm = values[1];
    const double roughness = fileValueOr(references.pipeRoughness, link.index, values[2]);
    // The same number goes into a different field for each head-loss formula, so the formula must
    // be set in the network before the links are imported.
    switch (result.network.headlossFormula) {
    case HydraulicHeadlossFormula::HazenWilliams: pipe.roughnessHw = roughness; break;
    case HydraulicHeadlossFormula::DarcyWeisbach: pipe.roughnessDwMm = roughness; break;
    case HydraulicHeadlossFormula::ChezyManning: pipe.roughnessCm = roughness; break;
    }
    pipe.minorLoss = values[3];
    pipe.leakAreaMm2Per100M = values[5];
    pipe.leakExpansionMm2PerMHead = values[6];
    const int initialStatus = roundHalfAway(values[4]);
    // A check valve is known by the link type, not by its status. This test therefore comes first,
    // and the engine's status value is not looked at for such a pipe.
    if (type == EN_CVPIPE) {
        pipe.initialStatus = HydraulicLinkPipeInitialStatus::CheckValve;
    } else if (initialStatus == EN_OPEN || initialStatus == EN_CLOSED) {
        pipe.initialStatus = initialStatus == EN_OPEN ? HydraulicLinkPipeInitialStatus::Open
                                                      : HydraulicLinkPipeInitialStatus::Closed;
    } else {
        return importFailure(EntityType::Pipe, link.id, link.uuid,
                             QStringLiteral("EPANET returned an unsupported initial pipe status"));
    }
    // Appended last, so a pipe with an unsupported status never enters the network.
    result.network.pipes.append(pipe);
    return makeEpanetSuccess();
}

// Positions in the array of pump values, from Power at 0 to EPattern at 7. They must keep the
// order of the rows in importPump, or the setters would read the wrong values.
enum PumpValue {
    Power,
    HeadCurve,
    InitSetting,
    InitStatus,
    SpeedPattern,
    EffCurve,
    ECost,
    EPattern
};

// Settles how the pump's head is defined: by constant power or by a head curve, whose point count
// then selects the curve type.
HydraulicSimulationStatus setPumpDefinition(const NetworkHydraulic& network,
                                            const ImportReferences& references, double power,
                                            double headCurve, HydraulicLinkPump& pump)
{
    // A positive power decides the matter, and the head curve is not looked at.
    if (power > 0.0) {
        pump.definitionType = HydraulicLinkPumpDefinitionType::ConstantPower;
        pump.constantPowerKw = power;
        return makeEpanetSuccess();
    }
    // Without power the pump needs a head curve, so here a curve index of 0 is a failure as well,
    // not just a missing option.
    const std::optional<QUuid> curve = curveOfType(headCurve, EN_PUMP_CURVE, references);
    if (!curve) {
        return resolveFailure(EntityType::Curve, pump.id, pump.uuid,
                              QStringLiteral("Could not resolve imported pump head curve"));
    }
    pump.headCurveUuid = *curve;
    qsizetype points = 0;
    // The point count comes from the curve records already in the network, so the pump head curves
    // must be imported before the links. If no record has this UUID, points stays 0 and the pump
    // fails below.
    for (const HydraulicCurvePumpHead& record : network.curvesPumpHead) {
        if (record.uuid == *curve)
            points = record.points.size();
    }
    if (points < 1) {
        return importFailure(
            EntityType::Pump, pump.id, pump.uuid,
            QStringLiteral("Imported pump head curve has an unsupported point count"));
    }
    // One point and three points have types of their own; every other count, such as 2 or 4,
    // becomes a multi-point curve.
    pump.definitionType = points == 1   ? HydraulicLinkPumpDefinitionType::OnePointCurve
                          : points == 3 ? HydraulicLinkPumpDefinitionType::ThreePointCurve
                                        : HydraulicLinkPumpDefinitionType::MultiPointCurve;
    return makeEpanetSuccess();
}

// A price pattern without an effective base price has no effect and is left out.
HydraulicSimulationStatus setPumpEnergyPrice(EpanetResultImport& result,
                                             const ImportReferences& references, double cost,
                                             double patternValue, HydraulicLinkPump& pump)
{
    const int pattern = roundHalfAway(patternValue);
    // Without a pattern only a positive price of the pump's own is stored. With neither, the price
    // fields keep the record's defaults.
    if (pattern <= 0) {
        if (cost > 0.0) {
            pump.energyPriceInputType = HydraulicLinkPumpEnergyPriceInputType::Constant;
            pump.energyPricePerKwh = cost;
        }
        return makeEpanetSuccess();
    }
    // An unknown pattern is a failure even where the price would turn out to be zero, because this
    // test comes before the price is worked out.
    if (!references.patternUuids.contains(pattern)) {
        return resolveFailure(
            EntityType::Pattern, pump.id, pump.uuid,
            QStringLiteral("Could not resolve imported pump energy-price pattern"));
    }
    // The pump's own price goes before the network's global one. With pattern 2, a cost of 0 and a
    // global price of 0.12, the pump gets the pattern with 0.12 as its base. If both are 0, the
    // pattern is dropped with a warning and the import goes on. The global price must therefore be
    // in the network already.
    const double price = cost > 0.0 ? cost : result.network.energyGlobalPricePerKwh;
    if (price > 0.0) {
        pump.energyPriceInputType = HydraulicLinkPumpEnergyPriceInputType::Pattern;
        pump.energyPricePerKwh = price;
        pump.energyPricePatternUuid = references.patternUuids.value(pattern);
    } else {
        appendImportWarning(
            result,
            QStringLiteral("Pump %1 has an energy-price pattern with zero effective "
                           "base price; the no-effect pattern was omitted.")
                .arg(pump.id),
            EntityType::Pump);
    }
    return makeEpanetSuccess();
}

// Speed, status, speed pattern and efficiency.
HydraulicSimulationStatus setPumpOperation(const ImportReferences& references,
                                           const double (&values)[8], HydraulicLinkPump& pump)
{
    // Everything but open and closed is refused here, so the choices below can take "not closed"
    // as open.
    const int status = roundHalfAway(values[InitStatus]);
    if (status != EN_OPEN && status != EN_CLOSED) {
        return importFailure(EntityType::Pump, pump.id, pump.uuid,
                             QStringLiteral("EPANET returned an unsupported initial pump status"));
    }
    // The engine holds a closed pump's speed as 0; the text keeps the speed
    // it runs at once opened. An open pump runs at the engine's speed.
    pump.initialSpeed = status == EN_CLOSED ? references.pumpSpeeds.value(pump.id, values[InitSetting])
                                            : values[InitSetting];
    pump.initialStatus = status == EN_OPEN ? HydraulicLinkPumpInitialStatus::On
                                           : HydraulicLinkPumpInitialStatus::Off;
    // An index of 0 or less means that the pump has no speed pattern, which is not an error.
    const int pattern = roundHalfAway(values[SpeedPattern]);
    if (pattern > 0) {
        if (!references.patternUuids.contains(pattern)) {
            return resolveFailure(EntityType::Pattern, pump.id, pump.uuid,
                                  QStringLiteral("Could not resolve imported pump speed pattern"));
        }
        pump.speedPatternUuid = references.patternUuids.value(pattern);
    }
    // The efficiency curve is optional. The index is tested separately because curveOfType gives
    // the same empty answer for no curve and for a wrong one, and only the wrong one may fail.
    if (roundHalfAway(values[EffCurve]) > 0) {
        const std::optional<QUuid> curve =
            curveOfType(values[EffCurve], EN_EFFIC_CURVE, references);
        if (!curve) {
            return resolveFailure(
                EntityType::Curve, pump.id, pump.uuid,
                QStringLiteral("Could not resolve imported pump efficiency curve"));
        }
        pump.efficiencyInputType = HydraulicLinkPumpEfficiencyInputType::Curve;
        pump.efficiencyCurveUuid = *curve;
    }
    return makeEpanetSuccess();
}

// Reads all values in one go, lets three setters fill the record, and appends it only when each of
// them has succeeded.
HydraulicSimulationStatus importPump(const EpanetProject& project, EpanetResultImport& result,
                                     const ImportReferences& references, const LinkIdentity& link)
{
    // Same order as PumpValue, which names the positions.
    static constexpr EngineValueRow rows[] = {
        {EN_PUMP_POWER, "EN_PUMP_POWER"},   {EN_PUMP_HCURVE, "EN_PUMP_HCURVE"},
        {EN_INITSETTING, "EN_INITSETTING"}, {EN_INITSTATUS, "EN_INITSTATUS"},
        {EN_LINKPATTERN, "EN_LINKPATTERN"}, {EN_PUMP_ECURVE, "EN_PUMP_ECURVE"},
        {EN_PUMP_ECOST, "EN_PUMP_ECOST"},   {EN_PUMP_EPAT, "EN_PUMP_EPAT"}};
    double values[8] = {};
    HydraulicSimulationStatus status =
        readLinkValues(project, link.index, rows, values, EntityType::Pump);
    if (!status.ok)
        return status;
    // The ID and UUID are set before the setters run: they name the pump in failures, and the ID
    // is also the key for the speed taken from the text.
    auto pump = linkRecord<HydraulicLinkPump>(link);
    status = setPumpDefinition(result.network, references, values[Power], values[HeadCurve], pump);
    if (!status.ok)
        return status;
    status = setPumpOperation(references, values, pump);
    if (!status.ok)
        return status;
    // Runs last of the three, so its warning about a dropped price pattern is added only for a
    // pump that is going to be appended.
    status = setPumpEnergyPrice(result, references, values[ECost], values[EPattern], pump);
    if (!status.ok)
        return status;
    result.network.pumps.append(pump);
    return makeEpanetSuccess();
}

// Only EN_PRV arrives at the default: importLink has already refused types outside the engine's
// range, and importLinkOfType has sent pipes and pumps elsewhere.
HydraulicLinkValveType valveType(int engineType)
{
    switch (engineType) {
    case EN_PSV: return HydraulicLinkValveType::PSV;
    case EN_PBV: return HydraulicLinkValveType::PBV;
    case EN_FCV: return HydraulicLinkValveType::FCV;
    case EN_TCV: return HydraulicLinkValveType::TCV;
    case EN_GPV: return HydraulicLinkValveType::GPV;
    case EN_PCV: return HydraulicLinkValveType::PCV;
    default: return HydraulicLinkValveType::PRV;
    }
}

// The engine has one setting number per valve, and the valve type decides whether it is a
// pressure, a flow, a loss coefficient or a position. valveType must therefore be set before the
// call.
void setValveSetting(double setting, HydraulicLinkValve& valve)
{
    switch (valve.valveType) {
    case HydraulicLinkValveType::PRV:
    case HydraulicLinkValveType::PSV:
    case HydraulicLinkValveType::PBV: valve.settingPressureHeadM = setting; break;
    case HydraulicLinkValveType::FCV: valve.settingFlowM3PerH = setting; break;
    case HydraulicLinkValveType::TCV: valve.settingLossCoefficient = setting; break;
    case HydraulicLinkValveType::PCV: valve.settingPositionPercent = setting; break;
    // A GPV takes no number from the setting; setValveCurve gives it its head-loss curve.
    case HydraulicLinkValveType::GPV: break;
    }
}

// Does nothing for valves other than GPV and PCV. For these two, the gpv flag selects the engine
// value to read, the curve type to demand, the message and the field to fill.
HydraulicSimulationStatus setValveCurve(const EpanetProject& project,
                                        const ImportReferences& references, int linkIndex,
                                        HydraulicLinkValve& valve)
{
    const bool gpv = valve.valveType == HydraulicLinkValveType::GPV;
    if (!gpv && valve.valveType != HydraulicLinkValveType::PCV)
        return makeEpanetSuccess();
    double value = 0.0;
    const HydraulicSimulationStatus status = readLinkValue(
        project, linkIndex, gpv ? EN_GPV_CURVE : EN_PCV_CURVE, value, EntityType::Valve,
        gpv ? QStringLiteral("EN_GPV_CURVE") : QStringLiteral("EN_PCV_CURVE"));
    if (!status.ok)
        return status;
    // A PCV may go without a curve; a GPV is defined by its curve.
    if (!gpv && roundHalfAway(value) <= 0)
        return makeEpanetSuccess();
    // A GPV with index 0 gets this far and fails, since curveOfType finds no curve. For a PCV the
    // index is positive here, so a failure means an unknown curve or one of the wrong type.
    const std::optional<QUuid> curve =
        curveOfType(value, gpv ? EN_HLOSS_CURVE : EN_VALVE_CURVE, references);
    if (!curve) {
        return resolveFailure(
            EntityType::Curve, valve.id, valve.uuid,
            gpv ? QStringLiteral("Could not resolve imported GPV head-loss curve")
                : QStringLiteral("Could not resolve imported PCV characteristic curve"));
    }
    (gpv ? valve.headLossCurveUuid : valve.characteristicCurveUuid) = *curve;
    return makeEpanetSuccess();
}

HydraulicSimulationStatus importValve(const EpanetProject& project, EpanetResultImport& result,
                                      const ImportReferences& references, const LinkIdentity& link,
                                      int type)
{
    auto valve = linkRecord<HydraulicLinkValve>(link);
    // Set before anything else is filled in, because both setValveSetting and setValveCurve branch
    // on it.
    valve.valveType = valveType(type);
    static constexpr EngineValueRow rows[] = {{EN_DIAMETER, "EN_DIAMETER"},
                                              {EN_MINORLOSS, "EN_MINORLOSS"},
                                              {EN_INITSETTING, "EN_INITSETTING"},
                                              {EN_INITSTATUS, "EN_INITSTATUS"}};
    double values[4] = {};
    HydraulicSimulationStatus status =
        readLinkValues(project, link.index, rows, values, EntityType::Valve);
    if (!status.ok)
        return status;
    valve.diameterMm = values[0];
    valve.minorLoss = values[1];
    setValveSetting(values[2], valve);
    // Unlike pipes and pumps, a valve has a third state, Active, beside open and closed. Any other
    // number fails the import.
    switch (roundHalfAway(values[3])) {
    case 2: valve.initialStatus = HydraulicLinkValveInitialStatus::Active; break;
    case EN_OPEN: valve.initialStatus = HydraulicLinkValveInitialStatus::Open; break;
    case EN_CLOSED: valve.initialStatus = HydraulicLinkValveInitialStatus::Closed; break;
    default:
        return importFailure(EntityType::Valve, link.id, link.uuid,
                             QStringLiteral("EPANET returned an unsupported initial valve status"));
    }
    status = setValveCurve(project, references, link.index, valve);
    if (!status.ok)
        return status;
    // Reached only with the status and the curve settled, so a failed valve leaves no record
    // behind.
    result.network.valves.append(valve);
    return makeEpanetSuccess();
}

// Resolves the end nodes in one place for all kinds, then passes the finished identity on. The
// kind is worked out first so that an endpoint failure already names a pipe, pump or valve.
HydraulicSimulationStatus importLinkOfType(const EpanetProject& project, EpanetResultImport& result,
                                           const ImportReferences& references, LinkIdentity& link,
                                           int type)
{
    // Check-valve pipes and plain pipes share one record type; the type is passed on so that
    // importPipe can tell them apart. Whatever is neither pipe nor pump counts as a valve, which
    // holds only because importLink has tested the range.
    const bool pipe = type == EN_CVPIPE || type == EN_PIPE;
    const EntityType entityType = pipe              ? EntityType::Pipe
                                  : type == EN_PUMP ? EntityType::Pump
                                                    : EntityType::Valve;
    const QString kindWord = pipe              ? QStringLiteral("pipe")
                             : type == EN_PUMP ? QStringLiteral("pump")
                                               : QStringLiteral("valve");
    const HydraulicSimulationStatus status =
        resolveEndpoints(project, references, entityType, kindWord, link);
    if (!status.ok)
        return status;
    if (pipe)
        return importPipe(project, result, references, link, type);
    if (type == EN_PUMP)
        return importPump(project, result, references, link);
    return importValve(project, result, references, link, type);
}

// Reads the type and the ID, which every kind needs, and gives the link its UUID before the work
// is split by kind.
HydraulicSimulationStatus importLink(const EpanetProject& project, EpanetResultImport& result,
                                     int index, ImportReferences& references)
{
    int type = -1;
    int code = EN_getlinktype(project.handle(), index, &type);
    HydraulicSimulationStatus status =
        readFailure(project, code, QStringLiteral("EN_getlinktype"),
                    QStringLiteral("Failed to read EPANET link type"), EntityType::Link);
    if (!status.ok)
        return status;
    std::array<char, engineIdBufferSize> buffer{};
    code = EN_getlinkid(project.handle(), index, buffer.data());
    status = readFailure(project, code, QStringLiteral("EN_getlinkid"),
                         QStringLiteral("Failed to read EPANET link ID"), EntityType::Link);
    if (!status.ok)
        return status;
    LinkIdentity link;
    link.index = index;
    link.id = project.textFromEngine(buffer.data(), buffer.size());
    link.uuid = QUuid::createUuid();
    // UUID and type are stored under the engine's index, before the type is tested and before the
    // record exists. An entry here therefore does not prove that the link was appended.
    references.linkUuidsByIndex.insert(index, link.uuid);
    references.linkTypes.insert(index, type);
    // The engine's link types run without a gap from EN_CVPIPE to EN_PCV, so two comparisons are
    // enough. The default branches further on rely on this test.
    if (type < EN_CVPIPE || type > EN_PCV) {
        return importFailure(EntityType::Link, link.id, link.uuid,
                             QStringLiteral("EPANET returned an unsupported link type"));
    }
    return importLinkOfType(project, result, references, link, type);
}

} // namespace

HydraulicSimulationStatus importLinks(EpanetProject& project, EpanetResultImport& result,
                                      ImportReferences& references)
{
    int count = 0;
    HydraulicSimulationStatus status =
        readCount(project, EN_LINKCOUNT, QStringLiteral("EN_getcount(EN_LINKCOUNT)"),
                  QStringLiteral("Failed to read EPANET link count"), EntityType::Network, count);
    if (!status.ok)
        return status;
    // Engine indexes start at 1 and include count itself. A project without links skips the loop
    // and succeeds.
    for (int index = 1; index <= count; ++index) {
        status = importLink(project, result, index, references);
        if (!status.ok)
            return status;
    }
    return makeEpanetSuccess();
}

} // namespace epanet_inp_import
