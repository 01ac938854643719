/*
 * Adds pipes, pumps and valves to an EPANET project and records the engine index of each finished
 * link in the builder's registry. Each add method resolves the two end nodes, creates the link
 * with its vertices, then writes its properties one engine call at a time and stops at the first
 * status that is not ok. The registry entry comes last, so a link recorded here has passed all of
 * its steps; one that fails midway is not taken out of the project again. Nodes, patterns and
 * curves must be in the builder's tables beforehand, because links find them there by UUID.
 */
#include "simulation/epanet_network_builder.h"

#include "simulation/epanet_network_builder_support.h"
#include "simulation/adapter/epanet_project.h"
#include "simulation/adapter/epanet_status_helpers.h"

#include <QByteArray>

#include <cmath>

using namespace HydraulicSimulationStatusEnums;
using namespace EpanetNetworkBuilderSupport;

namespace {

// Stage, entity and engine calls of one link being added.
class LinkSteps {
public:
    LinkSteps(const EpanetProject& project, Stage stage, EntityType entityType, const QString& id,
              const QUuid& uuid, const QString& word)
        : project_(project)
        , context_{stage, entityType, id, uuid, word}
    {
    }

    // Texts are made only for a refusal: this runs for every link.
    HydraulicSimulationStatus engine(int code, Operation operation, const char* function,
                                     const char* message) const
    {
        if (code == 0)
            return makeEpanetSuccess();
        // A nonzero code does not have to end the work: the status made here decides, and callers
        // go on whenever its ok flag is set.
        return processEpanetReturnCode(project_, code, context_.stage, operation,
                                       QString::fromLatin1(function), context_.entityType,
                                       context_.entityId, context_.entityUuid,
                                       QString::fromLatin1(message));
    }

    // The engine call runs while the arguments of engine() are being evaluated, so engine() only
    // judges a code that already exists. Callers put the property into the function text, as in
    // "EN_setlinkvalue(EN_LEAK_AREA)", because the bare function name would not tell which of many
    // writes was refused.
    HydraulicSimulationStatus setValue(int index, int property, double value, Operation operation,
                                       const char* function, const char* message) const
    {
        return engine(EN_setlinkvalue(project_.handle(), index, property, value), operation,
                      function, message);
    }

    HydraulicSimulationStatus failure(Operation operation, const QString& message) const
    {
        return makeEpanetStatus(context_.stage, operation, context_.entityType, context_.entityId,
                                context_.entityUuid, message);
    }

    // Looks up both end nodes without touching the engine, so an unresolved end leaves no
    // half-made link behind. An empty identifier counts as not found. The label goes into the
    // message: for a pipe it reads "Could not resolve pipe start-node UUID". startId may already
    // be filled when the end node fails, so use the outputs only after an ok status.
    HydraulicSimulationStatus resolveEnds(const EpanetBackendIds& nodeIds,
                                          const QUuid& node1, const QUuid& node2,
                                          QByteArray& startId, QByteArray& endId) const
    {
        startId = nodeIds.value(node1).toUtf8();
        if (startId.isEmpty())
            return failure(Operation::ResolveEntity,
                           QStringLiteral("Could not resolve %1 start-node UUID").arg(context_.label));
        endId = nodeIds.value(node2).toUtf8();
        if (endId.isEmpty())
            return failure(Operation::ResolveEntity,
                           QStringLiteral("Could not resolve %1 end-node UUID").arg(context_.label));
        return makeEpanetSuccess();
    }

    // Adds the link between resolved end nodes and writes its vertices.
    HydraulicSimulationStatus add(const QByteArray& startId, const QByteArray& endId, int linkType,
                                  const QList<HydraulicLinkVertex>& vertices, int& index) const
    {
        // The UTF-8 bytes need a named owner, since EN_addlink receives a bare pointer into them.
        const QByteArray id = context_.entityId.toUtf8();
        // EN_addlink writes the new link's index into the caller's variable. EPANET numbers links
        // from 1, and every later property call for this link depends on that index.
        const int code = EN_addlink(project_.handle(), id.constData(), linkType,
                                    startId.constData(), endId.constData(), &index);
        if (code != 0) {
            const HydraulicSimulationStatus added = processEpanetReturnCode(
                project_, code, context_.stage, Operation::AddLink, QStringLiteral("EN_addlink"),
                context_.entityType, context_.entityId, context_.entityUuid,
                QStringLiteral("Failed to add %1").arg(context_.label));
            // Only a status that is not ok stops here; otherwise the vertices are still written.
            if (!added.ok)
                return added;
        }
        // Vertices need the index from EN_addlink, so they cannot be written any earlier.
        return setLinkVertices(project_, index, vertices, context_);
    }

    // Shared opening for pipes and pumps. Valves call resolveEnds() and add() themselves because
    // their type has to be checked between the two.
    HydraulicSimulationStatus start(const EpanetBackendIds& nodeIds, const QUuid& node1,
                                    const QUuid& node2, int linkType,
                                    const QList<HydraulicLinkVertex>& vertices, int& index) const
    {
        QByteArray startId;
        QByteArray endId;
        const HydraulicSimulationStatus ends = resolveEnds(nodeIds, node1, node2, startId, endId);
        if (!ends.ok)
            return ends;
        return add(startId, endId, linkType, vertices, index);
    }

    EN_Project handle() const { return project_.handle(); }

private:
    // Held by reference, so the project must outlive this object. Each LinkSteps is a local of one
    // builder method, which keeps that true.
    const EpanetProject& project_;
    EntityContext context_;
};

// The finite test is needed besides the comparison: positive infinity passes value >= 0.0 but is
// refused here. NaN fails as well, and zero is accepted.
bool isFiniteNonNegative(double value)
{
    return std::isfinite(value) && value >= 0.0;
}

// 31 characters, the engine's limit: the prefix and the first 19 hexadecimal
// digits of the pump's UUID.
QString constantEfficiencyCurveId(const QUuid& pumpUuid)
{
    // Id128 writes the UUID as 32 hexadecimal digits without braces or dashes, so all 19
    // characters kept carry digits. The prefix has 12 characters, and 12 + 19 = 31. Lengthening
    // the prefix means keeping fewer digits. Two pumps share an identifier only if their first 19
    // digits agree.
    return QStringLiteral("__zarvo_eff_")
        + QString::fromLatin1(pumpUuid.toByteArray(QUuid::Id128).left(19));
}

// Returns null when the count suits the definition type, otherwise a string literal that the
// caller can use without owning it. The check matters because the engine is given only the curve,
// never the definition type, so a mismatch would go unnoticed there.
const char* pumpCurvePointCountFault(HydraulicLinkPumpDefinitionType type, int points)
{
    switch (type) {
    case HydraulicLinkPumpDefinitionType::OnePointCurve:
        return points == 1 ? nullptr
                           : "One-point pump definition requires exactly one head-curve point";
    case HydraulicLinkPumpDefinitionType::ThreePointCurve:
        return points == 3
            ? nullptr
            : "Three-point pump definition requires exactly three head-curve points";
    // Three points are left to the three-point type, and a single point to the one-point type. So
    // 2, 4 or 5 points pass here, while 1 and 3 are refused.
    case HydraulicLinkPumpDefinitionType::MultiPointCurve:
        return points == 2 || points >= 4
            ? nullptr
            : "Multi-point pump definition requires two or at least four head-curve points";
    // Constant power has no head curve; setPumpHead() handles it before it asks for a point count.
    default:
        return nullptr;
    }
}

} // namespace

HydraulicSimulationStatus EpanetNetworkBuilder::addLinkPipe(const HydraulicLinkPipe& pipe)
{
    const LinkSteps steps(project, Stage::AddPipe, EntityType::Pipe, pipe.id, pipe.uuid, QStringLiteral("pipe"));
    // In EPANET a check valve is a kind of pipe rather than a status, so this choice has to be
    // made before the link is created.
    const bool checkValve = pipe.initialStatus == HydraulicLinkPipeInitialStatus::CheckValve;
    int index = 0;
    HydraulicSimulationStatus status = steps.start(nodeIds, pipe.node1Uuid, pipe.node2Uuid,
                                                   checkValve ? EN_CVPIPE : EN_PIPE,
                                                   pipe.vertices, index);
    if (!status.ok)
        return status;
    // A measured length takes precedence over the stored one: with lengthM 100 and a measured 120,
    // the engine gets 120; with no measured value it gets 100.
    const double length = pipe.measuredLengthM.value_or(pipe.lengthM);
    // Roughness 1 is a placeholder: the run sets the formula's roughness.
    status = steps.engine(
        EN_setpipedata(steps.handle(), index, length, pipe.diameterMm, 1.0, pipe.minorLoss),
        Operation::AddLink, "EN_setpipedata", "Failed to set pipe data");
    if (!status.ok)
        return status;
    // Checked just before it is written, so the message can name the leakage value at fault.
    if (!isFiniteNonNegative(pipe.leakAreaMm2Per100M))
        return steps.failure(Operation::SetEntityMetadata,
                             "Pipe fixed leakage area must be finite and non-negative");
    status = steps.setValue(index, EN_LEAK_AREA, pipe.leakAreaMm2Per100M,
                            Operation::SetEntityMetadata, "EN_setlinkvalue(EN_LEAK_AREA)",
                            "Failed to set pipe fixed leakage area");
    if (!status.ok)
        return status;
    if (!isFiniteNonNegative(pipe.leakExpansionMm2PerMHead))
        return steps.failure(Operation::SetEntityMetadata,
                             "Pipe leakage expansion coefficient must be finite and non-negative");
    status = steps.setValue(index, EN_LEAK_EXPAN, pipe.leakExpansionMm2PerMHead,
                            Operation::SetEntityMetadata, "EN_setlinkvalue(EN_LEAK_EXPAN)",
                            "Failed to set pipe leakage expansion coefficient");
    if (!status.ok)
        return status;
    // EPANET does not let the status of a check-valve pipe be set, so the call is left out for
    // that type. For the others, a status other than Open is written as closed.
    if (!checkValve) {
        const bool open = pipe.initialStatus == HydraulicLinkPipeInitialStatus::Open;
        status = steps.setValue(index, EN_INITSTATUS, open ? EN_OPEN : EN_CLOSED,
                                Operation::SetEntityMetadata, "EN_setlinkvalue",
                                "Failed to set pipe status");
        if (!status.ok)
            return status;
    }
    // Reached only after every write succeeded, so code that looks up this UUID never gets the
    // index of a partly configured pipe.
    registry.pipeIndices.insert(pipe.uuid, index);
    return makeEpanetSuccess();
}

HydraulicSimulationStatus EpanetNetworkBuilder::addLinkPump(const HydraulicLinkPump& pump)
{
    const LinkSteps steps(project, Stage::AddPump, EntityType::Pump, pump.id, pump.uuid, QStringLiteral("pump"));
    int index = 0;
    HydraulicSimulationStatus status =
        steps.start(nodeIds, pump.node1Uuid, pump.node2Uuid, EN_PUMP, pump.vertices, index);
    if (!status.ok)
        return status;
    // The four steps run in this order and the first failure ends the pump. They are called
    // through member pointers held in one braced list, so a new step must have the same signature
    // as the others: the pump and its engine index in, a status out.
    for (const auto step : {&EpanetNetworkBuilder::setPumpHead, &EpanetNetworkBuilder::setPumpSpeed,
                            &EpanetNetworkBuilder::setPumpEfficiency,
                            &EpanetNetworkBuilder::setPumpEnergyPrice}) {
        status = (this->*step)(pump, index);
        if (!status.ok)
            return status;
    }
    registry.pumpIndices.insert(pump.uuid, index);
    return makeEpanetSuccess();
}

// Gives the pump its power source, which is either a constant power or a head curve. The two
// exclude each other, and the constant-power branch returns without looking at any curve field.
HydraulicSimulationStatus EpanetNetworkBuilder::setPumpHead(const HydraulicLinkPump& pump,
                                                            int index)
{
    const LinkSteps steps(project, Stage::AddPump, EntityType::Pump, pump.id, pump.uuid, QStringLiteral("pump"));
    if (pump.definitionType == HydraulicLinkPumpDefinitionType::ConstantPower) {
        // Written as a negated comparison so that NaN is refused along with zero and negative
        // power; power <= 0.0 would let NaN through.
        if (!(pump.constantPowerKw > 0.0))
            return steps.failure(Operation::SetEntityMetadata,
                                 "Constant-power pump requires positive power");
        return steps.setValue(index, EN_PUMP_POWER, pump.constantPowerKw,
                              Operation::SetEntityMetadata, "EN_setlinkvalue(EN_PUMP_POWER)",
                              "Failed to set pump constant power");
    }
    if (pump.headCurveUuid.isNull())
        return steps.failure(Operation::ResolveEntity, "Curve-based pump has no head curve UUID");
    // The point count comes from the builder's own table and the engine index below from the
    // registry, both under the same curve UUID. A count of 0 stands for a curve that is not in the
    // table.
    const int points = pumpHeadCurvePointCounts.value(pump.headCurveUuid, 0);
    if (points == 0)
        return steps.failure(Operation::ResolveEntity, "Could not resolve pump head curve UUID");
    // The count is compared with the definition type before the curve is attached, so a
    // three-point pump whose curve has four points fails with a message about the points.
    if (const char* fault = pumpCurvePointCountFault(pump.definitionType, points))
        return steps.failure(Operation::SetEntityMetadata, fault);
    return steps.setValue(index, EN_PUMP_HCURVE,
                          registry.pumpHeadCurveIndices.value(pump.headCurveUuid, 0),
                          Operation::SetEntityMetadata, "EN_setlinkvalue(EN_PUMP_HCURVE)",
                          "Failed to set pump head curve");
}

HydraulicSimulationStatus EpanetNetworkBuilder::setPumpSpeed(const HydraulicLinkPump& pump,
                                                             int index)
{
    const LinkSteps steps(project, Stage::AddPump, EntityType::Pump, pump.id, pump.uuid, QStringLiteral("pump"));
    // This applies to a pump that starts closed too, although its speed is then replaced by 0.
    if (pump.initialSpeed < 0.0)
        return steps.failure(Operation::SetEntityMetadata, "Pump initial speed cannot be negative");
    // The engine holds a closed pump at speed 0, as it reads one from a file;
    // a speed left on it would count a control that closes it as pending.
    const bool on = pump.initialStatus == HydraulicLinkPumpInitialStatus::On;
    // For example, a pump with initial speed 1.2 sends 1.2 and open when it is on, but 0 and
    // closed when it is off.
    HydraulicSimulationStatus status =
        steps.setValue(index, EN_INITSETTING, on ? pump.initialSpeed : 0.0,
                       Operation::SetEntityMetadata, "EN_setlinkvalue(EN_INITSETTING)",
                       "Failed to set pump initial speed");
    if (!status.ok)
        return status;
    status = steps.setValue(index, EN_INITSTATUS, on ? EN_OPEN : EN_CLOSED,
                            Operation::SetEntityMetadata, "EN_setlinkvalue(EN_INITSTATUS)",
                            "Failed to set pump initial status");
    // One return serves two outcomes: the failure just received, or success for a pump without a
    // speed pattern, which is optional.
    if (!status.ok || pump.speedPatternUuid.isNull())
        return status;
    int pattern = 0;
    // A pattern that is named but not registered is an error; the pump is not quietly left running
    // at a fixed speed.
    if (!resolveBackendIndex(registry.patternIndices, pump.speedPatternUuid, pattern))
        return steps.failure(Operation::ResolveEntity, "Could not resolve pump speed pattern UUID");
    return steps.setValue(index, EN_LINKPATTERN, pattern, Operation::SetEntityMetadata,
                          "EN_setlinkvalue(EN_LINKPATTERN)", "Failed to set pump speed pattern");
}

// Chooses between a constant value, a stored curve and the engine's own setting. EPANET takes a
// pump's efficiency as a curve index, so a constant has to be turned into a curve first.
HydraulicSimulationStatus EpanetNetworkBuilder::setPumpEfficiency(const HydraulicLinkPump& pump,
                                                                  int index)
{
    const LinkSteps steps(project, Stage::AddPump, EntityType::Pump, pump.id, pump.uuid, QStringLiteral("pump"));
    switch (pump.efficiencyInputType) {
    case HydraulicLinkPumpEfficiencyInputType::Constant: {
        const double efficiency = pump.constantEfficiencyPercent;
        // Both comparisons are negated so that NaN is refused. The upper end is included: 100
        // passes, while 0 and 100.5 do not.
        if (!(efficiency > 0.0) || !(efficiency <= 100.0))
            return steps.failure(Operation::SetEntityMetadata,
                                 "Pump constant efficiency must be in (0, 100] percent");
        // Receives the index of the curve made for this pump. A separate table keeps that curve,
        // stored under the pump's UUID, out of the registry's efficiency curves, which are looked
        // up by curve UUID.
        UuidIndexTable scratch;
        // The curve has a single point at flow 0. EPANET holds the end value of a curve beyond its
        // last point, so an efficiency of 75 gives the point (0, 75) and 75 percent at any flow.
        const HydraulicSimulationStatus curve =
            addCurveData(project, constantEfficiencyCurveId(pump.uuid), pump.uuid, QString(),
                         {0.0}, {efficiency}, EN_EFFIC_CURVE, scratch,
                         QStringLiteral("constant pump efficiency curve"));
        if (!curve.ok)
            return curve;
        return steps.setValue(index, EN_PUMP_ECURVE, scratch.value(pump.uuid, 0),
                              Operation::SetEntityMetadata, "EN_setlinkvalue(EN_PUMP_ECURVE)",
                              "Failed to set pump constant efficiency");
    }
    case HydraulicLinkPumpEfficiencyInputType::Curve: {
        // The fallback of 0 can stand for "not found" because EPANET numbers its curves from 1.
        const int curve = registry.pumpEfficiencyCurveIndices.value(pump.efficiencyCurveUuid, 0);
        // Validation has found the curve, so the engine refused it; its own
        // failure says why.
        if (curve <= 0)
            return steps.failure(Operation::ResolveEntity,
                                 QStringLiteral("The efficiency curve '%1' of pump '%2' was refused")
                                     .arg(pumpEfficiencyCurveIds.value(pump.efficiencyCurveUuid), pump.id));
        return steps.setValue(index, EN_PUMP_ECURVE, curve, Operation::SetEntityMetadata,
                              "EN_setlinkvalue(EN_PUMP_ECURVE)",
                              "Failed to set pump efficiency curve");
    }
    default:
        // The engine's global efficiency applies.
        return makeEpanetSuccess();
    }
}

// Writes a price only for pumps that have their own. The price comes first and the optional
// pattern second, since the pattern only scales the price: 0.20 with a multiplier of 1.5 costs
// 0.30 in that period.
HydraulicSimulationStatus EpanetNetworkBuilder::setPumpEnergyPrice(const HydraulicLinkPump& pump,
                                                                   int index)
{
    if (pump.energyPriceInputType == HydraulicLinkPumpEnergyPriceInputType::Global)
        return makeEpanetSuccess();
    const LinkSteps steps(project, Stage::AddPump, EntityType::Pump, pump.id, pump.uuid, QStringLiteral("pump"));
    if (pump.energyPricePerKwh < 0.0)
        return steps.failure(Operation::SetEntityMetadata, "Pump energy price cannot be negative");
    // The engine reads a pump price of 0 as "use the global price".
    if (pump.energyPricePerKwh == 0.0)
        return steps.failure(Operation::SetEntityMetadata,
                             "EPANET cannot represent a pump-specific zero energy price; zero "
                             "selects the global price");
    HydraulicSimulationStatus status =
        steps.setValue(index, EN_PUMP_ECOST, pump.energyPricePerKwh, Operation::SetEntityMetadata,
                       "EN_setlinkvalue(EN_PUMP_ECOST)", "Failed to set pump energy price");
    // A fixed price is complete at this point; only the pattern type goes on to the lookup.
    if (!status.ok
        || pump.energyPriceInputType != HydraulicLinkPumpEnergyPriceInputType::Pattern)
        return status;
    // Pattern indexes start at 1 in EPANET, so 0 marks a UUID that was not registered.
    const int pattern = registry.patternIndices.value(pump.energyPricePatternUuid, 0);
    if (pattern <= 0)
        return steps.failure(Operation::ResolveEntity,
                             "Could not resolve pump energy-price pattern UUID");
    return steps.setValue(index, EN_PUMP_EPAT, pattern, Operation::SetEntityMetadata,
                          "EN_setlinkvalue(EN_PUMP_EPAT)",
                          "Failed to set pump energy-price pattern");
}

HydraulicSimulationStatus EpanetNetworkBuilder::addLinkValve(const HydraulicLinkValve& valve)
{
    const LinkSteps steps(project, Stage::AddValve, EntityType::Valve, valve.id, valve.uuid,
                          QStringLiteral("valve"));
    QByteArray startId;
    QByteArray endId;
    HydraulicSimulationStatus status =
        steps.resolveEnds(nodeIds, valve.node1Uuid, valve.node2Uuid, startId, endId);
    if (!status.ok)
        return status;
    int linkType = 0;
    // Tested before the link is added, so an unsupported type leaves the project without a new
    // link.
    if (!resolveValveType(valve.valveType, linkType))
        return steps.failure(Operation::AddLink, "Unsupported valve type");
    int index = 0;
    status = steps.add(startId, endId, linkType, valve.vertices, index);
    if (!status.ok)
        return status;
    status = steps.setValue(index, EN_DIAMETER, valve.diameterMm, Operation::SetEntityGeometry,
                            "EN_setlinkvalue(EN_DIAMETER)", "Failed to set valve diameter");
    if (!status.ok)
        return status;
    status = steps.setValue(index, EN_MINORLOSS, valve.minorLoss, Operation::SetEntityMetadata,
                            "EN_setlinkvalue(EN_MINORLOSS)",
                            "Failed to set valve minor-loss coefficient");
    if (!status.ok)
        return status;
    // The setting depends on the valve type and may involve a curve, so it has its own method. It
    // comes before the status, which makes an explicit open or closed state the last property
    // written.
    status = setValveSetting(valve, index);
    if (!status.ok)
        return status;
    // EPANET's status codes cover only closed and open. An active valve, one that regulates by its
    // setting, therefore has no status to send and the write is skipped.
    if (valve.initialStatus != HydraulicLinkValveInitialStatus::Active) {
        const bool open = valve.initialStatus == HydraulicLinkValveInitialStatus::Open;
        status = steps.setValue(index, EN_INITSTATUS, open ? EN_OPEN : EN_CLOSED,
                                Operation::SetEntityMetadata, "EN_setlinkvalue(EN_INITSTATUS)",
                                "Failed to set valve initial status");
        if (!status.ok)
            return status;
    }
    registry.valveIndices.insert(valve.uuid, index);
    return makeEpanetSuccess();
}

HydraulicSimulationStatus EpanetNetworkBuilder::setValveSetting(const HydraulicLinkValve& valve,
                                                                int index)
{
    const LinkSteps steps(project, Stage::AddValve, EntityType::Valve, valve.id, valve.uuid,
                          QStringLiteral("valve"));
    // Captures by reference, which is fine because it is called only while this method runs.
    const auto setSetting = [&](double value) {
        return steps.setValue(index, EN_INITSETTING, value, Operation::SetEntityMetadata,
                              "EN_setlinkvalue(EN_INITSETTING)", "Failed to set valve setting");
    };
    // EPANET reads the one setting property according to the valve type, so each case must pick
    // the field of the matching quantity: pressure, flow or loss coefficient. Values go out as
    // stored, without conversion, so they must be in the units the project uses.
    switch (valve.valveType) {
    case HydraulicLinkValveType::PRV:
    case HydraulicLinkValveType::PSV:
    case HydraulicLinkValveType::PBV:
        return setSetting(valve.settingPressureHeadM);
    case HydraulicLinkValveType::FCV:
        return setSetting(valve.settingFlowM3PerH);
    case HydraulicLinkValveType::TCV:
        return setSetting(valve.settingLossCoefficient);
    // A GPV is described by its head-loss curve instead of a number, so the curve is required and
    // no setting is written.
    case HydraulicLinkValveType::GPV: {
        const int curve = registry.valveHeadlossCurveIndices.value(valve.headLossCurveUuid, 0);
        if (curve <= 0)
            return steps.failure(Operation::ResolveEntity,
                                 "Could not resolve GPV head-loss curve UUID");
        return steps.setValue(index, EN_GPV_CURVE, curve, Operation::SetEntityMetadata,
                              "EN_setlinkvalue(EN_GPV_CURVE)", "Failed to set GPV head-loss curve");
    }
    // The only case that leaves the switch; the code below is for PCV alone. There is no default
    // label, so a valve type added without its own case would also end up there and be treated as
    // a position in percent.
    case HydraulicLinkValveType::PCV:
        break;
    }
    const double position = valve.settingPositionPercent;
    // Both ends are allowed, so 0 and 100 pass. The negated form also refuses NaN.
    if (!(position >= 0.0) || !(position <= 100.0))
        return steps.failure(Operation::SetEntityMetadata,
                             "PCV position must be in [0, 100] percent");
    const HydraulicSimulationStatus status = setSetting(position);
    // The characteristic curve is optional, so without one the position alone completes the valve.
    // A curve that is named but not registered is an error below.
    if (!status.ok || valve.characteristicCurveUuid.isNull())
        return status;
    const int curve =
        registry.valveCharacteristicCurveIndices.value(valve.characteristicCurveUuid, 0);
    if (curve <= 0)
        return steps.failure(Operation::ResolveEntity,
                             "Could not resolve PCV characteristic curve UUID");
    return steps.setValue(index, EN_PCV_CURVE, curve, Operation::SetEntityMetadata,
                          "EN_setlinkvalue(EN_PCV_CURVE)", "Failed to set PCV characteristic curve");
}
