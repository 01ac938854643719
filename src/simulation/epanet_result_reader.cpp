/*
 * Fills one hydraulic result from the engine's current solution, asking for one value at a time.
 * The constructor pairs the network's entities with their engine indices once; read then runs its
 * parts in a fixed order, nodes, links, statistics and next event, and stops at the first failure.
 * The six entity parts share readEntities, which walks a list and lets a small function fetch the
 * values of each entity. Tank level, unit head loss, friction factor and pump head gain are worked
 * out here from fetched values. Engine warnings let the reading go on.
 */
#include "epanet_result_reader.h"

#include "simulation/adapter/epanet_status_helpers.h"

#include <cmath>
#include <initializer_list>

using namespace HydraulicSimulationStatusEnums;

namespace {

// One cubic foot per second in m³/h; the friction factor is the one of the
// engine's report formula, which works in feet and cubic feet per second.
constexpr double kM3PerHPerCfs = 101.94064773120002;
constexpr double kFeetPerMetre = 1.0 / 0.3048;

// Turns a nonzero engine code from a value read into a status. The general helper takes neither
// property nor index, so both are added afterwards, and only when the code proves to be a failure;
// a warning comes back as an ok status without them.
HydraulicSimulationStatus readValueFailure(const EpanetProject& project, int code, int index, Stage stage,
                                           Operation operation, const char* function, EntityType entityType,
                                           const QString& entityId, const QUuid& entityUuid, Property property,
                                           const QString& message)
{
    HydraulicSimulationStatus status = processEpanetReturnCode(project, code, stage, operation,
                                                               QLatin1String(function), entityType, entityId,
                                                               entityUuid, message);
    if (!status.ok) {
        status.property = property;
        status.entityIndex = index;
    }
    return status;
}

// Fetches one run statistic into value. A nonzero code goes through the same conversion as entity
// values, so a warning still returns an ok status and the caller goes on with the value.
HydraulicSimulationStatus readStatistic(const EpanetProject& project, int code, const QString& message,
                                        double& value)
{
    const int result = EN_getstatistic(project.handle(), code, &value);
    if (result == 0)
        return makeEpanetSuccess();
    return processEpanetReturnCode(project, result, Stage::ReadStatistics, Operation::ReadStatistic,
                                   QStringLiteral("EN_getstatistic"), EntityType::Result, QString(), message);
}

// One engine value of an entity and where it goes.
struct ValueRead {
    int code;
    Property property;
    const char* message;
    double* target;
};

// The kind of entity being read and the engine object it is.
struct EntityContext {
    const EpanetProject& project;
    bool node;
    int index;
    Stage stage;
    EntityType entityType;
    const QString& id;
    const QUuid& uuid;

    // False with the failure when the engine refuses; a warning keeps the
    // value. Messages are made only for failures: reading is per value.
    bool read(const ValueRead& value, HydraulicSimulationStatus& failure) const
    {
        // Nodes and links are numbered separately in the engine, so index 5 can be both a node and
        // a link; the flag decides which of the two is asked.
        const int code = node ? EN_getnodevalue(project.handle(), index, value.code, value.target)
                              : EN_getlinkvalue(project.handle(), index, value.code, value.target);
        // The usual case ends at the comparison with 0, without building a status. In that case
        // failure is left untouched, so it means something only after false is returned.
        return code == 0 || accept(code, value, failure);
    }

    // Kept out of line, so that the read above is small enough to inline.
    [[gnu::noinline]] bool accept(int code, const ValueRead& value, HydraulicSimulationStatus& failure) const
    {
        failure = readValueFailure(project, code, index, stage,
                                   node ? Operation::ReadNodeResult : Operation::ReadLinkResult,
                                   node ? "EN_getnodevalue" : "EN_getlinkvalue", entityType, id, uuid,
                                   value.property, QLatin1String(value.message));
        return failure.ok;
    }

    // Reads the values in the order given and stops at the first refusal. Targets before that
    // point are already written and later ones keep what they had, so on false the caller must
    // give up the record; readEntities then takes it out of the list.
    bool readAll(std::initializer_list<ValueRead> values, HydraulicSimulationStatus& failure) const
    {
        for (const ValueRead& value : values) {
            if (!read(value, failure))
                return false;
        }
        return true;
    }
};

// What sets one kind of entity apart in readEntities: the stage and type its failures are reported
// under, the message for a missing index, and whether the engine treats it as a node or a link.
struct EntityKind {
    Stage stage;
    EntityType entityType;
    const char* missingMessage;
    bool node;
};

constexpr EntityKind kJunctions {Stage::ReadJunctionResults, EntityType::Junction,
                                 "Junction index is missing from the EPANET registry", true};
constexpr EntityKind kReservoirs {Stage::ReadReservoirResults, EntityType::Reservoir,
                                  "Reservoir index is missing from the EPANET registry", true};
constexpr EntityKind kTanks {Stage::ReadTankResults, EntityType::Tank, "Tank index is missing from the EPANET registry",
                             true};
constexpr EntityKind kPipes {Stage::ReadPipeResults, EntityType::Pipe, "Pipe index is missing from the EPANET registry",
                             false};
constexpr EntityKind kPumps {Stage::ReadPumpResults, EntityType::Pump, "Pump index is missing from the EPANET registry",
                             false};
constexpr EntityKind kValves {Stage::ReadValveResults, EntityType::Valve,
                              "Valve index is missing from the EPANET registry", false};

// Reads every entity of one kind in list order; readOne fills one record from
// the context, or returns false with the failure, which ends the kind.
// indices holds the engine index of each entity, 0 for one the engine lacks;
// named holds a record per entity with its id and UUID.
template <typename Entities, typename Records, typename ReadOne>
HydraulicSimulationStatus readEntities(const EpanetProject& project, const EntityKind& kind,
                                       const QList<int>& indices, const Records& named,
                                       const Entities& entities, Records& records, ReadOne readOne)
{
    // Records are copied from the named ones in one pass and filled where
    // they are stored; those from a failed entity on are taken out again.
    const qsizetype start = records.size();
    // Exactly as many as are read: the kept results are counted by what they hold.
    records.reserve(start + named.size());
    // The copies bring id and UUID along with otherwise default values, so nothing from an earlier
    // time step can show through in a field that a read does not fill.
    records.append(named);
    // Taken after the append, so that it points at the stored records. Nothing lengthens the list
    // inside the loop, and it is shortened only right before returning, so the pointer holds
    // throughout.
    typename Records::value_type* stored = records.data() + start;
    HydraulicSimulationStatus failure;
    for (qsizetype i = 0; i < entities.size(); ++i) {
        const auto& entity = entities.at(i);
        // The same position is used in indices, entities and stored, so the three must have equal
        // length and order. The constructor makes the first and last of them from the entity list
        // itself.
        const int index = indices.at(i);
        if (index == 0) {
            // Cuts off the current record and the unread ones after it. If the fourth of five new
            // records has no index, i is 3 and the three finished ones stay, along with whatever
            // the list held before.
            records.resize(start + i);
            return makeEpanetStatus(kind.stage, Operation::ResolveEntity, kind.entityType, entity.id, entity.uuid,
                                    QLatin1String(kind.missingMessage));
        }
        const EntityContext context {project, kind.node, index, kind.stage, kind.entityType, entity.id, entity.uuid};
        if (!readOne(context, entity, stored[i], failure)) {
            // The failed record may be half filled, so it goes too; the status says which entity
            // it was.
            records.resize(start + i);
            return failure;
        }
    }
    return makeEpanetSuccess();
}

// The engine index of each entity in list order, 0 where it has none, and a
// record per entity that holds its id and UUID.
template <typename Layout, typename Entities>
Layout entityLayout(const UuidIndexTable& indices, const Entities& entities)
{
    Layout layout;
    layout.indices.reserve(entities.size());
    layout.records.resize(entities.size());
    for (qsizetype i = 0; i < entities.size(); ++i) {
        const auto& entity = entities.at(i);
        // Engine indices start at 1, which leaves 0 free to mean that the entity is missing. This
        // is no failure yet: readEntities reports it when the entity's turn comes.
        layout.indices.append(indices.value(entity.uuid, 0));
        layout.records[i].id = entity.id;
        layout.records[i].uuid = entity.uuid;
    }
    return layout;
}

bool flag(double value)
{
    return value != 0.0;
}

// The engine hands out status codes as doubles. The code is cut to a whole number first, and any
// code other than 0 counts as open, so a valve code of 2 is open as well as 1.
bool statusOpen(double value)
{
    return static_cast<int>(value) != 0;
}

// Works out the loss per kilometre and the friction factor from values already in the record, so
// flow and head loss must be read first. Each early return leaves the remaining fields at their
// defaults: without a length neither is set, and without a diameter or a noticeable flow only the
// unit loss is.
void derivePipeLoss(const HydraulicLinkPipe& pipe, HydraulicSimulationResultLinkPipe& record)
{
    // A measured length wins over the drawn one whenever it is present, even if it is 0; in that
    // case the next check ends the work.
    const double length = pipe.measuredLengthM.value_or(pipe.lengthM);
    if (length <= 0.0)
        return;
    // A loss of 2 m over 500 m gives 4 m per km.
    record.unitHeadLossMPerKm = record.headLossM / length * 1000.0;
    if (pipe.diameterMm <= 0.0)
        return;
    // The size of the flow is enough, since it enters the formula squared; a pipe flowing
    // backwards gets the same factor.
    const double q = std::abs(record.flowM3PerH) / kM3PerHPerCfs;
    // The factor is divided by the flow squared, so a flow near zero would give a huge or infinite
    // number. The bound is in cubic feet per second, about 0.0001 m³/h.
    if (q <= 0.000001)
        return;
    const double diameterFt = pipe.diameterMm / 1000.0 * kFeetPerMetre;
    const double diameterFt2 = diameterFt * diameterFt;
    // For 1000 m of 300 mm pipe losing 1 m at 101.94 m³/h, q is 1 and the diameter about 0.984 ft,
    // whose fifth power is 0.924. Loss over length is 0.001, so the factor is about 0.0367.
    record.frictionFactor = 39.725 * (record.headLossM * kFeetPerMetre) * (diameterFt2 * diameterFt2 * diameterFt)
                            / (length * kFeetPerMetre) / (q * q);
}

} // namespace

// Looks up the indices once, because read may be called for many time steps and would otherwise
// repeat a lookup by UUID for each entity. The layouts follow the order of the network's lists,
// and reading pairs the two by position, so the lists must keep their order and length for as long
// as the reader is used.
EpanetResultReader::EpanetResultReader(const EpanetProject& project, const NetworkHydraulic& network,
                                       const EpanetIndexRegistry& indices)
    : project_(project)
    , network_(network)
    , indices_(indices)
    , junctions_(entityLayout<decltype(junctions_)>(indices.junctionIndices, network.junctions))
    , reservoirs_(entityLayout<decltype(reservoirs_)>(indices.reservoirIndices, network.reservoirs))
    , tanks_(entityLayout<decltype(tanks_)>(indices.tankIndices, network.tanks))
    , pipes_(entityLayout<decltype(pipes_)>(indices.pipeIndices, network.pipes))
    , pumps_(entityLayout<decltype(pumps_)>(indices.pumpIndices, network.pumps))
    , valves_(entityLayout<decltype(valves_)>(indices.valveIndices, network.valves))
{
}

// Runs the parts one after another and stores the final status in the result as well as returning
// it. After a failure the parts already read stay in the result. The entity parts append to its
// lists, so a result that has been read into before would end up with two records per entity.
HydraulicSimulationStatus EpanetResultReader::read(HydraulicSimulationResult& result) const
{
    using Member = HydraulicSimulationStatus (EpanetResultReader::*)(HydraulicSimulationResult&) const;
    // The order decides which failure is reported when several parts would fail, since the first
    // one ends the reading.
    static constexpr Member kParts[] = {
        &EpanetResultReader::readNodesJunctions, &EpanetResultReader::readNodesReservoirs,
        &EpanetResultReader::readNodesTanks,     &EpanetResultReader::readLinksPipes,
        &EpanetResultReader::readLinksPumps,     &EpanetResultReader::readLinksValves,
        &EpanetResultReader::readStatistics,     &EpanetResultReader::readNextEvent,
    };
    HydraulicSimulationStatus status = makeEpanetSuccess();
    for (Member part : kParts) {
        status = (this->*part)(result);
        if (!status.ok)
            break;
    }
    result.status = status;
    return status;
}

HydraulicSimulationStatus EpanetResultReader::readNodesJunctions(HydraulicSimulationResult& result) const
{
    return readEntities(project_, kJunctions, junctions_.indices, junctions_.records, network_.junctions,
                        result.junctions,
                        [](const EntityContext& c, const HydraulicNodeJunction&,
                           HydraulicSimulationResultNodeJunction& r, HydraulicSimulationStatus& failure) {
                            // The engine has no boolean values, so control membership arrives as a
                            // number and goes through a local before it becomes a flag.
                            double control = 0.0;
                            const bool ok = c.readAll({
                                {EN_FULLDEMAND, Property::Demand, "Failed to get requested junction demand",
                                 &r.requestedDemandM3PerH},
                                {EN_DEMANDFLOW, Property::Demand, "Failed to get delivered junction demand",
                                 &r.deliveredDemandM3PerH},
                                {EN_DEMANDDEFICIT, Property::DemandDeficit, "Failed to get junction demand deficit",
                                 &r.demandDeficitM3PerH},
                                {EN_DEMAND, Property::Demand, "Failed to get total junction demand",
                                 &r.totalDemandM3PerH},
                                {EN_EMITTERFLOW, Property::Emitter, "Failed to get junction emitter flow",
                                 &r.emitterFlowM3PerH},
                                {EN_LEAKAGEFLOW, Property::Leakage, "Failed to get junction leakage flow",
                                 &r.leakageFlowM3PerH},
                                {EN_HEAD, Property::Head, "Failed to get junction head", &r.headM},
                                {EN_PRESSURE, Property::Pressure, "Failed to get junction pressure", &r.pressureM},
                                {EN_NODE_INCONTROL, Property::None, "Failed to read junction control membership",
                                 &control},
                            }, failure);
                            // Set without looking at ok: after a failed read the record is removed
                            // anyway, so the value does not matter.
                            r.controlled = flag(control);
                            return ok;
                        });
}

HydraulicSimulationStatus EpanetResultReader::readNodesReservoirs(HydraulicSimulationResult& result) const
{
    return readEntities(project_, kReservoirs, reservoirs_.indices, reservoirs_.records, network_.reservoirs,
                        result.reservoirs,
                        [](const EntityContext& c, const HydraulicNodeReservoir&,
                           HydraulicSimulationResultNodeReservoir& r, HydraulicSimulationStatus& failure) {
                            // Reservoirs have no demand split to read; the engine's single demand
                            // figure serves as the net exchange with the network.
                            double control = 0.0;
                            const bool ok = c.readAll({
                                {EN_DEMAND, Property::Demand, "Failed to get reservoir net demand",
                                 &r.netDemandM3PerH},
                                {EN_HEAD, Property::Head, "Failed to get reservoir head", &r.headM},
                                {EN_PRESSURE, Property::Pressure, "Failed to get reservoir pressure", &r.pressureM},
                                {EN_NODE_INCONTROL, Property::None, "Failed to read reservoir control membership",
                                 &control},
                            }, failure);
                            r.controlled = flag(control);
                            return ok;
                        });
}

HydraulicSimulationStatus EpanetResultReader::readNodesTanks(HydraulicSimulationResult& result) const
{
    return readEntities(project_, kTanks, tanks_.indices, tanks_.records, network_.tanks, result.tanks,
                        [](const EntityContext& c, const HydraulicNodeTank&, HydraulicSimulationResultNodeTank& r, HydraulicSimulationStatus& failure) {
                            // The engine is asked for the tank's bottom elevation only to work out
                            // the level, which is why a failure of that read is reported under the
                            // level property.
                            double bottom = 0.0;
                            double control = 0.0;
                            const bool ok = c.readAll({
                                {EN_DEMAND, Property::Demand, "Failed to get tank net demand", &r.netDemandM3PerH},
                                {EN_HEAD, Property::Head, "Failed to get tank head", &r.headM},
                                {EN_PRESSURE, Property::Pressure, "Failed to get tank pressure", &r.pressureM},
                                {EN_ELEVATION, Property::Level, "Failed to get tank level", &bottom},
                                {EN_TANKVOLUME, Property::Volume, "Failed to get tank volume", &r.volumeM3},
                                {EN_MIXZONEVOL, Property::Volume, "Failed to get tank mixing-zone volume",
                                 &r.mixingZoneVolumeM3},
                                {EN_NODE_INCONTROL, Property::None, "Failed to read tank control membership",
                                 &control},
                            }, failure);
                            // Head is an elevation, so taking off the bottom leaves the water
                            // depth: a head of 52.5 m over a bottom at 50 m gives a level of 2.5
                            // m.
                            r.levelM = r.headM - bottom;
                            r.controlled = flag(control);
                            return ok;
                        });
}

HydraulicSimulationStatus EpanetResultReader::readLinksPipes(HydraulicSimulationResult& result) const
{
    // The formula is the same for the whole network, so it is taken once and captured by the
    // function that reads each pipe.
    const int formula = static_cast<int>(network_.headlossFormula);
    return readEntities(
        project_, kPipes, pipes_.indices, pipes_.records, network_.pipes, result.pipes,
        [formula](const EntityContext& c, const HydraulicLinkPipe& pipe, HydraulicSimulationResultLinkPipe& r,
                  HydraulicSimulationStatus& failure) {
            if (!c.readAll({
                               {EN_FLOW, Property::Flow, "Failed to get pipe flow", &r.flowM3PerH},
                               {EN_LINK_LEAKAGE, Property::Leakage, "Failed to get pipe leakage flow",
                                &r.leakageFlowM3PerH},
                               {EN_VELOCITY, Property::Velocity, "Failed to get pipe velocity", &r.velocityMPerS},
                               {EN_HEADLOSS, Property::Headloss, "Failed to get pipe head loss", &r.headLossM},
                           },
                           failure))
                return false;
            // Has to follow the first group of reads, because it uses the flow and head loss just
            // stored.
            derivePipeLoss(pipe, r);
            double open = 0.0;
            double roughness = 0.0;
            if (!c.readAll({
                               {EN_STATUS, Property::Status, "Failed to get pipe status", &open},
                               {EN_SETTING, Property::Setting, "Failed to get pipe roughness", &roughness},
                           },
                           failure))
                return false;
            r.open = statusOpen(open);
            // The engine has one roughness value whose meaning depends on the head loss formula,
            // so it goes to the field of that formula and the other two keep their defaults. An
            // unknown formula fails at the first pipe, and a network without pipes does not reach
            // this check.
            switch (formula) {
            case 0: r.roughnessHw = roughness; break;
            case 1: r.roughnessDwMm = roughness; break;
            case 2: r.roughnessCm = roughness; break;
            default:
                failure = makeEpanetStatus(
                    Stage::ReadPipeResults, Operation::ReadLinkResult, EntityType::Pipe, pipe.id, pipe.uuid,
                    QStringLiteral("Unsupported hydraulic headloss formula while reading pipe roughness"));
                return false;
            }
            double control = 0.0;
            const bool ok =
                c.read({EN_LINK_INCONTROL, Property::None, "Failed to read pipe control membership", &control}, failure);
            // Control membership comes last, after the roughness has been placed; a failure here
            // still drops the whole pipe record.
            r.controlled = flag(control);
            return ok;
        });
}

namespace {

// The model's operating state of an engine pump state; false for a state
// the engine does not define.
bool pumpOperatingState(double engineState, int& state)
{
    switch (static_cast<int>(engineState)) {
    case 0: state = 0; return true;
    case 1:
    case 2: state = 1; return true;
    case 3: state = 2; return true;
    case 5: state = 3; return true;
    default: return false;
    }
}

} // namespace

HydraulicSimulationStatus EpanetResultReader::readLinksPumps(HydraulicSimulationResult& result) const
{
    return readEntities(
        project_, kPumps, pumps_.indices, pumps_.records, network_.pumps, result.pumps,
        [](const EntityContext& c, const HydraulicLinkPump& pump, HydraulicSimulationResultLinkPump& r,
           HydraulicSimulationStatus& failure) {
            double headLoss = 0.0;
            double open = 0.0;
            double state = 0.0;
            if (!c.readAll({
                               {EN_FLOW, Property::Flow, "Failed to get pump flow", &r.flowM3PerH},
                               {EN_VELOCITY, Property::Velocity, "Failed to get pump velocity", &r.velocityMPerS},
                               {EN_HEADLOSS, Property::Headloss, "Failed to get pump head gain", &headLoss},
                               {EN_STATUS, Property::Status, "Failed to get pump status", &open},
                               {EN_PUMP_STATE, Property::Status, "Failed to get pump operating state", &state},
                           },
                           failure))
                return false;
            // A pump adds head, which the engine reports as a negative loss: −30 m becomes a gain
            // of 30 m.
            r.headGainM = -headLoss;
            r.running = statusOpen(open);
            // Checked before the second group is read, so a pump in an unknown state fails with
            // this message and not with that of a later value.
            if (!pumpOperatingState(state, r.operatingState)) {
                failure = makeEpanetStatus(Stage::ReadPumpResults, Operation::ReadLinkResult, EntityType::Pump,
                                           pump.id, pump.uuid,
                                           QStringLiteral("EPANET returned an unknown pump operating state"));
                return false;
            }
            double efficiency = 0.0;
            double control = 0.0;
            const bool ok = c.readAll(
                {
                    {EN_SETTING, Property::Setting, "Failed to get pump speed", &r.speed},
                    {EN_PUMP_EFFIC, Property::Efficiency, "Failed to get pump efficiency", &efficiency},
                    {EN_ENERGY, Property::Energy, "Failed to get pump power", &r.powerKw},
                    {EN_LINK_INCONTROL, Property::None, "Failed to read pump control membership", &control},
                },
                failure);
            // The engine gives a fraction, the record a percentage: 0.75 becomes 75.
            r.efficiencyPercent = efficiency * 100.0;
            r.controlled = flag(control);
            return ok;
        });
}

namespace {

// The member of the valve's type that takes the engine's setting; none for a GPV.
double* valveSetting(HydraulicSimulationResultLinkValve& r)
{
    switch (r.valveType) {
    case HydraulicLinkValveType::PRV:
    case HydraulicLinkValveType::PSV:
    case HydraulicLinkValveType::PBV: return &r.settingPressureHeadM;
    case HydraulicLinkValveType::FCV: return &r.settingFlowM3PerH;
    case HydraulicLinkValveType::TCV: return &r.settingLossCoefficient;
    case HydraulicLinkValveType::PCV: return &r.settingPositionPercent;
    case HydraulicLinkValveType::GPV: break;
    }
    return nullptr;
}

} // namespace

HydraulicSimulationStatus EpanetResultReader::readLinksValves(HydraulicSimulationResult& result) const
{
    return readEntities(
        project_, kValves, valves_.indices, valves_.records, network_.valves, result.valves,
        [](const EntityContext& c, const HydraulicLinkValve& valve, HydraulicSimulationResultLinkValve& r,
           HydraulicSimulationStatus& failure) {
            // The prepared records carry only id and UUID, so the type is copied from the network
            // here. Without it valveSetting would choose by a default type and the setting could
            // land in the wrong member.
            r.valveType = valve.valveType;
            double status = 0.0;
            if (!c.readAll({
                               {EN_FLOW, Property::Flow, "Failed to get valve flow", &r.flowM3PerH},
                               {EN_VELOCITY, Property::Velocity, "Failed to get valve velocity", &r.velocityMPerS},
                               {EN_HEADLOSS, Property::Headloss, "Failed to get valve head loss", &r.headLossM},
                               {EN_STATUS, Property::Status, "Failed to get valve status", &status},
                           },
                           failure))
                return false;
            r.open = statusOpen(status);
            // Codes above 1 mean that the valve is regulating. Code 0 gives neither flag, 1 gives
            // open alone, and 2 gives both open and active.
            r.active = static_cast<int>(status) > 1;
            double* setting = valveSetting(r);
            // For a GPV the pointer is null and the engine is not asked for a setting at all, so
            // the missing member is no failure.
            if (setting && !c.read({EN_SETTING, Property::Setting, "Failed to get valve setting", setting}, failure))
                return false;
            double control = 0.0;
            const bool ok =
                c.read({EN_LINK_INCONTROL, Property::None, "Failed to read valve control membership", &control}, failure);
            r.controlled = flag(control);
            return ok;
        });
}

// Reads the figures that describe the solution as a whole. Most targets are fields of the result,
// so after a failure those read before it keep their new values; unlike the entity lists, nothing
// is taken back.
HydraulicSimulationStatus EpanetResultReader::readStatistics(HydraulicSimulationResult& result) const
{
    // The engine gives counts as doubles, while the result keeps whole numbers, so both counts
    // pass through locals and are stored only once every statistic has been read.
    double iterations = 0.0;
    double deficientNodes = 0.0;
    // Built anew at each call, since its targets point at locals of this call and at the result
    // passed in.
    const struct {
        int code;
        const char* message;
        double* target;
    } statistics[] = {
        {EN_ITERATIONS, "Failed to get hydraulic iteration count", &iterations},
        {EN_RELATIVEERROR, "Failed to get hydraulic relative error", &result.relativeError},
        {EN_MAXHEADERROR, "Failed to get maximum hydraulic head error", &result.maximumHeadErrorM},
        {EN_MAXFLOWCHANGE, "Failed to get maximum hydraulic flow change", &result.maximumFlowChangeM3PerH},
        {EN_DEFICIENTNODES, "Failed to get pressure-deficient node count", &deficientNodes},
        {EN_DEMANDREDUCTION, "Failed to get demand reduction percentage", &result.demandReductionPercent},
        {EN_LEAKAGELOSS, "Failed to get leakage loss percentage", &result.leakageLossPercent},
    };
    for (const auto& statistic : statistics) {
        const HydraulicSimulationStatus status =
            readStatistic(project_, statistic.code, QLatin1String(statistic.message), *statistic.target);
        if (!status.ok)
            return status;
    }
    result.iterations = static_cast<qint64>(iterations);
    result.deficientNodeCount = static_cast<qint64>(deficientNodes);
    return makeEpanetSuccess();
}

namespace {

// The first entity whose engine index is the given one.
template <typename Entities>
const typename Entities::value_type* entityAtIndex(const UuidIndexTable& indices, int index,
                                                   const Entities& entities)
{
    // A plain search through the list, because the table leads from UUID to index and not back. It
    // runs at most once per result, for the one entity behind the next event.
    for (const auto& entity : entities) {
        if (indices.value(entity.uuid) == index)
            return &entity;
    }
    return nullptr;
}

// For failures found in the engine's answer instead of its return code. The entity id stays empty,
// because at these points no entity has been identified.
HydraulicSimulationStatus nextEventFailure(Operation operation, EntityType entityType, const char* message)
{
    return makeEpanetStatus(Stage::ReadNextEvent, operation, entityType, QString(), QLatin1String(message));
}

} // namespace

// Stores how long until the engine's next event, its type and, for a tank or simple control, which
// one causes it. Each value is checked before it is stored, so after a failure the earlier ones
// remain: an unknown type still leaves the duration in the result.
HydraulicSimulationStatus EpanetResultReader::readNextEvent(HydraulicSimulationResult& result) const
{
    int type = 0;
    long duration = 0;
    int element = 0;
    const int code = EN_timetonextevent(project_.handle(), &type, &duration, &element);
    if (code != 0) {
        const HydraulicSimulationStatus status =
            processEpanetReturnCode(project_, code, Stage::ReadNextEvent, Operation::ReadNextEvent,
                                    QStringLiteral("EN_timetonextevent"), EntityType::Result, QString(),
                                    QStringLiteral("Failed to read the next hydraulic timestep event"));
        // With a warning the values the engine filled in are used and go through the checks below.
        if (!status.ok)
            return status;
    }
    if (duration < 0)
        return nextEventFailure(Operation::ReadNextEvent, EntityType::Result,
                                "EPANET returned a negative next-event duration");
    result.nextEventDurationS = duration;
    // Only types 0 to 4 are known, and the range check keeps any other number out of the result.
    if (type < 0 || type > 4)
        return nextEventFailure(Operation::ReadNextEvent, EntityType::Result,
                                "EPANET returned an unknown hydraulic timestep event type");
    result.nextEventType = type;
    // The element number means something different for each type: 3 looks it up among the tanks
    // and 4 among the simple controls, whose numbering is separate. For types 0 to 2 it is
    // ignored, and the tank and control fields keep what they held.
    if (type == 3) {
        const HydraulicNodeTank* tank = entityAtIndex(indices_.tankIndices, element, network_.tanks);
        if (!tank)
            return nextEventFailure(Operation::ResolveEntity, EntityType::Tank,
                                    "Could not resolve the tank that causes the next hydraulic event");
        result.nextEventTankId = tank->id;
        result.nextEventTankUuid = tank->uuid;
    } else if (type == 4) {
        const HydraulicControlSimple* control =
            entityAtIndex(indices_.simpleControlIndices, element, network_.controlsSimple);
        if (!control)
            return nextEventFailure(Operation::ResolveEntity, EntityType::Control,
                                    "Could not resolve the simple control that causes the next hydraulic event");
        result.nextEventControlId = control->id;
        result.nextEventControlUuid = control->uuid;
    }
    return makeEpanetSuccess();
}
