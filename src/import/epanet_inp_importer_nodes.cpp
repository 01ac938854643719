/*
 * Reads the nodes of the engine's project into junction, reservoir and tank records, and runs the
 * import of nodes and links in the right order. Each node gets a new UUID that is stored under its
 * engine index, which is how the links find their ends later. The values come from the engine, but
 * elevations, demands and tank sizes are set against the numbers of the source text, so that the
 * model can keep what the file says. Patterns and curves must be in ImportReferences beforehand,
 * since nodes refer to them by engine index. The first failure ends the import.
 */
#include "import/epanet_inp_importer_steps.h"

#include "simulation/adapter/epanet_project.h"

#include "engine/units.h"

#include <array>
#include <numbers>

using namespace HydraulicSimulationStatusEnums;

namespace epanet_inp_import {

namespace {

// A demand category without a pattern of its own follows the file's default
// pattern, which the model then names explicitly.
HydraulicSimulationStatus readDemandPattern(int patternIndex, const ImportReferences& references,
                                            const NetworkHydraulic& network,
                                            const HydraulicNodeJunction& junction,
                                            HydraulicDemand& demand)
{
    // The category's own pattern goes first, then the network's default pattern. With neither, the
    // demand keeps the pattern mode it was created with. The default pattern must be set in the
    // network before the nodes are read.
    if (patternIndex > 0) {
        if (!references.patternUuids.contains(patternIndex)) {
            return resolveFailure(
                EntityType::Pattern, junction.id, junction.uuid,
                QStringLiteral("Could not resolve imported junction demand pattern"));
        }
        demand.patternMode = HydraulicTimePatternMode::TimePattern;
        demand.patternUuid = references.patternUuids.value(patternIndex);
    } else if (!network.defaultDemandPatternUuid.isNull()) {
        demand.patternMode = HydraulicTimePatternMode::TimePattern;
        demand.patternUuid = network.defaultDemandPatternUuid;
    }
    return makeEpanetSuccess();
}

// The file's number of the junction's category, counted from 1.
std::optional<double> fileDemand(const EngineIndexedDemands& demands, int nodeIndex, int category)
{
    // Nodes are addressed directly by the engine's index, categories from 1, so category 2 is read
    // from slot 1. A node or category outside the stored range gives no number, and keptDemand
    // then uses the engine's.
    if (nodeIndex < 0 || std::size_t(nodeIndex) >= demands.size())
        return std::nullopt;
    const std::vector<std::optional<double>>& categories = demands[std::size_t(nodeIndex)];
    return category >= 1 && std::size_t(category) <= categories.size() ? categories[std::size_t(category) - 1]
                                                                        : std::nullopt;
}

// The file's number where the engine holds the same demand for it as for
// its own: the engine gives back the shortest number it holds so, which can
// differ from the file's in the last digit; a network built from the model
// holds what the engine read either way.
double keptDemand(const std::optional<double>& file, double engine)
{
    // Dividing by the flow factor repeats the conversion to the engine's internal flow unit. The
    // quotients are compared exactly on purpose: two numbers that differ only in the last digit
    // can give the same quotient, and then the file's is returned. If the file says 5 and the
    // engine 7, the quotients differ and 7 is returned.
    const double perCfs = zarvo::engine::flowfactor(EN_CMH);
    return file && *file / perCfs == engine / perCfs ? *file : engine;
}

// Reads one demand category, with its base demand, name and pattern, and appends it to the
// junction only when all three are settled.
HydraulicSimulationStatus readDemand(const EpanetProject& project, int nodeIndex, int demandIndex,
                                     const ImportReferences& references, EpanetResultImport& result,
                                     HydraulicNodeJunction& junction)
{
    HydraulicDemand demand;
    int code = EN_getbasedemand(project.handle(), nodeIndex, demandIndex, &demand.baseDemandM3PerH);
    HydraulicSimulationStatus status = readFailure(
        project, code, QStringLiteral("EN_getbasedemand"),
        QStringLiteral("Failed to read EPANET junction base demand"), EntityType::Junction);
    demand.baseDemandM3PerH =
        keptDemand(fileDemand(references.demands, nodeIndex, demandIndex), demand.baseDemandM3PerH);
    // Tested only after a good read, so that a failed read keeps its own status and message.
    if (status.ok)
        status = finiteInModelUnits(demand.baseDemandM3PerH, EntityType::Junction, junction.id, junction.uuid,
                                    QStringLiteral("The demand line of %1").arg(junction.id),
                                    QStringLiteral("its base demand"));
    if (!status.ok)
        return status;
    std::array<char, engineIdBufferSize> name{};
    code = EN_getdemandname(project.handle(), nodeIndex, demandIndex, name.data());
    status = readFailure(project, code, QStringLiteral("EN_getdemandname"),
                         QStringLiteral("Failed to read EPANET junction demand category name"),
                         EntityType::Junction);
    if (!status.ok)
        return status;
    // The name is looked up by the junction's ID in the engine's encoding and by the category
    // number, together with the name the engine holds. The label is passed as a lambda, so its
    // text is built only if takeInpText calls it.
    demand.categoryName = takeInpText(
        result,
        references.wholeTexts.demandName(project.textForEngine(junction.id), demandIndex, QByteArray(name.data())),
        [&] { return QStringLiteral("Demand category %1 of junction %2").arg(demandIndex).arg(junction.id); },
        epanetNameBytes,
        EntityType::Junction);
    // Stays 0 when the category has no pattern, and readDemandPattern then turns to the default
    // pattern.
    int patternIndex = 0;
    code = EN_getdemandpattern(project.handle(), nodeIndex, demandIndex, &patternIndex);
    status = readFailure(project, code, QStringLiteral("EN_getdemandpattern"),
                         QStringLiteral("Failed to read EPANET junction demand pattern reference"),
                         EntityType::Junction);
    if (!status.ok)
        return status;
    status = readDemandPattern(patternIndex, references, result.network, junction, demand);
    if (!status.ok)
        return status;
    junction.demands.append(demand);
    return makeEpanetSuccess();
}

// The engine gives every junction one category even when the file gives it
// no demand; the raw text tells the two apart.
HydraulicSimulationStatus readDemands(const EpanetProject& project, int nodeIndex,
                                      const ImportReferences& references, EpanetResultImport& result,
                                      HydraulicNodeJunction& junction)
{
    int count = 0;
    const int code = EN_getnumdemands(project.handle(), nodeIndex, &count);
    const HydraulicSimulationStatus status = readFailure(
        project, code, QStringLiteral("EN_getnumdemands"),
        QStringLiteral("Failed to read EPANET junction demand categories"), EntityType::Junction);
    if (!status.ok)
        return status;
    // Only a count of 1 is in doubt: it is dropped when the text names no demand for this
    // junction, and the junction then has an empty list. With two or more categories the text is
    // not asked.
    if (count <= 0 || (count == 1 && !references.demandJunctionIds.contains(junction.id)))
        return makeEpanetSuccess();
    // Categories are counted from 1 and appended in the engine's order.
    for (int demandIndex = 1; demandIndex <= count; ++demandIndex) {
        const HydraulicSimulationStatus read =
            readDemand(project, nodeIndex, demandIndex, references, result, junction);
        if (!read.ok)
            return read;
    }
    return makeEpanetSuccess();
}

// Builds the junction in a local record, so a failed read of its elevation, demands or emitter
// leaves no half-filled junction in the network.
HydraulicSimulationStatus importJunction(const EpanetProject& project, EpanetResultImport& result,
                                         int index, const QString& id, const QUuid& uuid,
                                         double emitterExponent, const ImportReferences& references)
{
    HydraulicNodeJunction junction;
    junction.id = id;
    junction.uuid = uuid;
    HydraulicSimulationStatus status =
        readNodeValue(project, index, EN_ELEVATION, junction.elevationM, EntityType::Junction,
                      QStringLiteral("EN_ELEVATION"));
    if (!status.ok)
        return status;
    // The file's elevation is looked up by engine index, with the engine's value passed along as
    // the other candidate.
    junction.elevationM = fileValueOr(references.nodeElevations, index, junction.elevationM);
    status = readDemands(project, index, references, result, junction);
    if (!status.ok)
        return status;
    status = readNodeValue(project, index, EN_EMITTER, junction.emitterCoefficient,
                           EntityType::Junction, QStringLiteral("EN_EMITTER"));
    if (!status.ok)
        return status;
    // The engine has one emitter exponent for the whole project, while the model holds it per
    // junction, so each gets the same number.
    junction.emitterPressureExponent = emitterExponent;
    result.network.junctions.append(junction);
    return makeEpanetSuccess();
}

HydraulicSimulationStatus importReservoir(const EpanetProject& project, EpanetResultImport& result,
                                          int index, const QString& id, const QUuid& uuid,
                                          const ImportReferences& references)
{
    HydraulicNodeReservoir reservoir;
    reservoir.id = id;
    reservoir.uuid = uuid;
    static constexpr EngineValueRow rows[] = {{EN_ELEVATION, "EN_ELEVATION"},
                                              {EN_PATTERN, "EN_PATTERN"}};
    double values[2] = {};
    const HydraulicSimulationStatus status =
        readNodeValues(project, index, rows, values, EntityType::Reservoir);
    if (!status.ok)
        return status;
    // For a reservoir the engine gives the head as its elevation, so the file's number is found in
    // the same map as the junction elevations.
    reservoir.headM = fileValueOr(references.nodeElevations, index, values[0]);
    const int pattern = roundHalfAway(values[1]);
    // An index of 0 or less means a head without a pattern, and the record keeps its default mode.
    // A positive index that names no imported pattern fails the import.
    if (pattern > 0) {
        if (!references.patternUuids.contains(pattern)) {
            return resolveFailure(
                EntityType::Pattern, id, uuid,
                QStringLiteral("Could not resolve imported reservoir head pattern"));
        }
        reservoir.headPatternMode = HydraulicTimePatternMode::TimePattern;
        reservoir.headPatternUuid = references.patternUuids.value(pattern);
    }
    result.network.reservoirs.append(reservoir);
    return makeEpanetSuccess();
}

HydraulicSimulationStatus importTank(const EpanetProject& project, EpanetResultImport& result,
                                     int index, const QString& id, const QUuid& uuid,
                                     const ImportReferences& references)
{
    // The order of the rows fixes the positions in values that are used below, from the elevation
    // at 0 to the overflow flag at 8.
    static constexpr EngineValueRow rows[] = {
        {EN_ELEVATION, "EN_ELEVATION"},    {EN_TANKLEVEL, "EN_TANKLEVEL"},
        {EN_MINLEVEL, "EN_MINLEVEL"},      {EN_MAXLEVEL, "EN_MAXLEVEL"},
        {EN_TANKDIAM, "EN_TANKDIAM"},      {EN_MINVOLUME, "EN_MINVOLUME"},
        {EN_MAXVOLUME, "EN_MAXVOLUME"},    {EN_VOLCURVE, "EN_VOLCURVE"},
        {EN_CANOVERFLOW, "EN_CANOVERFLOW"}};
    double values[9] = {};
    const HydraulicSimulationStatus status =
        readNodeValues(project, index, rows, values, EntityType::Tank);
    if (!status.ok)
        return status;
    HydraulicNodeTank tank;
    tank.id = id;
    tank.uuid = uuid;
    // The engine gives its lengths back through its internal feet.
    tank.bottomElevationM = fileValueOr(references.nodeElevations, index, values[0]);
    // The tank's numbers from the file, found by ID: initial, minimum and maximum level, diameter
    // and minimum volume at 0 to 4. Each can be missing, and the engine's value then takes its
    // place.
    const SourceTankValues source = references.tankValues.value(id);
    // Needed before the sizes are set, because a positive curve index changes how the diameter and
    // the minimum volume are chosen.
    const int curve = roundHalfAway(values[7]);
    tank.waterLevelInitialM = fileValueOr(source[0], values[1]);
    tank.waterLevelMinimumM = fileValueOr(source[1], values[2]);
    tank.waterLevelMaximumM = fileValueOr(source[2], values[3]);
    // A volume curve replaces the diameter and the minimum volume in the
    // engine; the model keeps the file's beside the curve.
    tank.diameterM = curve > 0 ? source[3].value_or(values[4]) : fileValueOr(source[3], values[4]);
    // Always worked out from the diameter chosen above, also beside a volume curve, so the two
    // fields agree. A diameter of 20 m gives pi * 20 * 20 * 0.25, about 314.16 m2.
    tank.crossSectionAreaM2 = std::numbers::pi * tank.diameterM * tank.diameterM * 0.25;
    // A minimum volume of 0 leaves the engine to work it out from the minimum level.
    const bool volumeGiven = source[4].value_or(0.0) > 0.0 && curve <= 0;
    // A positive volume in the file, without a curve, is weighed against the engine's value.
    // Otherwise the file's number is kept as written: with 0 in the file and 150 from the engine,
    // the model holds 0. The engine's value is used when the file gives none.
    tank.minimumVolumeM3 = volumeGiven ? fileValueOr(source[4], values[5]) : source[4].value_or(values[5]);
    tank.volumeAtMaximumLevelM3 = values[6];
    // The flag arrives as a double, so it is rounded before the comparison, and any value but 1
    // means no overflow.
    tank.canOverflow = roundHalfAway(values[8]) == 1;
    if (curve > 0) {
        // An unknown index yields -1, which is no curve type of the engine, so a missing curve and
        // a curve of another type fail in the same way. The tank has not been appended yet at this
        // point.
        if (references.curveTypes.value(curve, -1) != EN_VOLUME_CURVE) {
            return resolveFailure(EntityType::Curve, id, uuid,
                                  QStringLiteral("Could not resolve imported tank volume curve"));
        }
        tank.geometryInputType = HydraulicNodeTankGeometryInputType::VolumeCurve;
        tank.volumeCurveUuid = references.curveUuids.value(curve);
    }
    result.network.tanks.append(tank);
    return makeEpanetSuccess();
}

// Reads the ID and the type, which all nodes have, and leaves the rest to the import for that
// type.
HydraulicSimulationStatus importNode(const EpanetProject& project, EpanetResultImport& result,
                                     int index, double emitterExponent,
                                     ImportReferences& references)
{
    std::array<char, engineIdBufferSize> buffer{};
    int code = EN_getnodeid(project.handle(), index, buffer.data());
    HydraulicSimulationStatus status =
        readFailure(project, code, QStringLiteral("EN_getnodeid"),
                    QStringLiteral("Failed to read EPANET node ID"), EntityType::Node);
    if (!status.ok)
        return status;
    const QString id = project.textFromEngine(buffer.data(), buffer.size());
    const QUuid uuid = QUuid::createUuid();
    // Stored for every node, whatever its type, because links refer to their ends only by engine
    // index. It happens before the type is read, so an entry does not prove that the node was
    // appended.
    references.nodeUuidsByIndex.insert(index, uuid);
    int type = -1;
    code = EN_getnodetype(project.handle(), index, &type);
    status = readFailure(project, code, QStringLiteral("EN_getnodetype"),
                         QStringLiteral("Failed to read EPANET node type"), EntityType::Node);
    if (!status.ok)
        return status;
    switch (type) {
    case EN_JUNCTION:
        return importJunction(project, result, index, id, uuid, emitterExponent, references);
    case EN_RESERVOIR: return importReservoir(project, result, index, id, uuid, references);
    case EN_TANK: return importTank(project, result, index, id, uuid, references);
    default:
        return importFailure(EntityType::Node, id, uuid,
                             QStringLiteral("EPANET returned an unsupported node type"));
    }
}

} // namespace

// The emitter exponent is an option of the project and not of a node, so it is read once and
// handed to every junction.
HydraulicSimulationStatus importNodes(EpanetProject& project, EpanetResultImport& result,
                                      ImportReferences& references)
{
    double emitterExponent = 0.0;
    HydraulicSimulationStatus status =
        readOption(project, EN_EMITEXPON, emitterExponent, QStringLiteral("EN_EMITEXPON"),
                   EntityType::HydraulicSolver);
    if (!status.ok)
        return status;
    int count = 0;
    status =
        readCount(project, EN_NODECOUNT, QStringLiteral("EN_getcount(EN_NODECOUNT)"),
                  QStringLiteral("Failed to read EPANET node count"), EntityType::Network, count);
    if (!status.ok)
        return status;
    // Engine indexes start at 1 and include count itself.
    for (int index = 1; index <= count; ++index) {
        status = importNode(project, result, index, emitterExponent, references);
        if (!status.ok)
            return status;
    }
    return makeEpanetSuccess();
}

// Besides the pattern and curve maps in the references, the network must already hold the
// head-loss formula, the default demand pattern, the global energy price and the pump head curves,
// because the node and link imports read them from there.
HydraulicSimulationStatus importCoreTopology(EpanetProject& project, EpanetResultImport& result,
                                             ImportReferences& references)
{
    // Every link end resolves because all nodes are read first.
    const HydraulicSimulationStatus status = importNodes(project, result, references);
    if (!status.ok)
        return status;
    return importLinks(project, result, references);
}

} // namespace epanet_inp_import
