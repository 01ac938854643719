/*
 * Builds small networks as plain values and takes a prepared project through its hydraulic run.
 * The helpers turn small numbers into UUIDs, and those numbers are what tie pipes to their end
 * nodes. The network builders start from shared time settings, then add reservoirs, junctions and
 * pipes. Preparation goes through the check overloads, so a failed step becomes an exception
 * naming that step.
 */
#include "quality_network_fixture.h"

#include "simulation/epanet_hydraulic_run_configuration.h"
#include "simulation/adapter/epanet_status_helpers.h"

#include <QFile>

#include <stdexcept>
#include <string>

namespace quality_network_fixture {

namespace {

constexpr double kPipeDiameterMm = 300.0;
// 1 m/s through 300 mm.
constexpr double kChainFlowM3PerH = 3600.0 * 3.14159265358979323846 * 0.15 * 0.15;

CoordinateWGS84 at(double longitude)
{
    return CoordinateWGS84 {longitude, 47.0, std::nullopt};
}

// The number becomes the node's UUID, and pipes find the node by it, so it must be unique within a
// network. The builders use 1 to 4 for nodes, 11 to 13 for pipes and 100 for the network itself.
HydraulicNodeReservoir reservoir(const QString& id, int number, double longitude)
{
    HydraulicNodeReservoir node;
    node.id = id;
    node.uuid = uuid(number);
    node.coordinate = at(longitude);
    node.headM = 100.0;
    return node;
}

HydraulicNodeJunction junction(const QString& id, int number, double longitude, double demandM3PerH)
{
    HydraulicNodeJunction node;
    node.id = id;
    node.uuid = uuid(number);
    node.coordinate = at(longitude);
    node.elevationM = 0.0;
    // A demand of zero leaves the list empty instead of adding an entry of 0.
    if (demandM3PerH > 0.0)
        node.demands = {{QString(), demandM3PerH, HydraulicTimePatternMode::Constant, QUuid(), {}, {}}};
    return node;
}

// from and to are the numbers given to the end nodes, not positions in a list.
HydraulicLinkPipe pipe(const QString& id, int number, int from, int to, double diameterMm)
{
    HydraulicLinkPipe link;
    link.id = id;
    link.uuid = uuid(number);
    link.node1Uuid = uuid(from);
    link.node2Uuid = uuid(to);
    // At 1 m/s, 720 m takes 720 s, which is 0.2 h or 12 quality steps of 60 s. kChainPipeTravelH
    // depends on this length.
    link.lengthM = 720.0;
    link.diameterMm = diameterMm;
    return link;
}

NetworkHydraulic timedNetwork()
{
    NetworkHydraulic network;
    network.name = QStringLiteral("quality fixture");
    network.uuid = uuid(100);
    network.durationS = 6 * 3600;
    network.hydraulicTimestepS = 3600;
    network.qualityTimestepS = 60;
    network.reportTimestepS = 3600;
    return network;
}

void check(const HydraulicSimulationStatus& status, const char* step)
{
    if (!status.ok)
        throw std::runtime_error(std::string(step) + ": " + status.message.toStdString());
}

// Any code but 0 throws, so an engine warning stops the preparation just as an error does.
void check(int code, const char* step)
{
    if (code != 0)
        throw std::runtime_error(std::string(step) + " returned " + std::to_string(code));
}

} // namespace

NetworkHydraulic chainNetwork()
{
    NetworkHydraulic network = timedNetwork();
    network.reservoirs = {reservoir(QStringLiteral("R1"), 1, 10.0)};
    network.reservoirs[0].qualitySource = {HydraulicNodeQualitySourceType::Concentration, 1.0, 0.0, QUuid()};
    // With the only demand at J3, all three pipes carry the same flow, about 254.47 m3/h.
    network.junctions = {junction(QStringLiteral("J1"), 2, 10.01, 0.0),
                         junction(QStringLiteral("J2"), 3, 10.02, 0.0),
                         junction(QStringLiteral("J3"), 4, 10.03, kChainFlowM3PerH)};
    network.pipes = {pipe(QStringLiteral("P1"), 11, 1, 2, kPipeDiameterMm),
                     pipe(QStringLiteral("P2"), 12, 2, 3, kPipeDiameterMm),
                     pipe(QStringLiteral("P3"), 13, 3, 4, kPipeDiameterMm)};
    return network;
}

NetworkHydraulic twoSourceNetwork()
{
    NetworkHydraulic network = timedNetwork();
    network.reservoirs = {reservoir(QStringLiteral("R1"), 1, 10.0),
                          reservoir(QStringLiteral("R2"), 2, 10.0)};
    // Both reservoirs were given the same longitude, so R2 is moved north to keep them apart.
    network.reservoirs[1].coordinate.latitude = 47.01;
    network.junctions = {junction(QStringLiteral("J1"), 3, 10.01, 0.0),
                         junction(QStringLiteral("J2"), 4, 10.02, 300.0)};
    // Heads and lengths are equal on both sides, so the diameters decide how the 300 m3/h divides:
    // P1 carries more than P2.
    network.pipes = {pipe(QStringLiteral("P1"), 11, 1, 3, 300.0),
                     pipe(QStringLiteral("P2"), 12, 2, 3, 200.0),
                     pipe(QStringLiteral("P3"), 13, 3, 4, 400.0)};
    return network;
}

// The order matters: the run is configured on the prepared project, and EN_saveH needs the
// hydraulics that EN_solveH has just computed.
void prepareWithHydraulics(EpanetPreparedProject& prepared, const NetworkHydraulic& network)
{
    check(prepared.prepare(network), "prepare");
    check(configureEpanetHydraulicRun(prepared.project(), prepared.network(), prepared.indices()),
          "configureEpanetHydraulicRun");
    check(EN_solveH(prepared.project().handle()), "EN_solveH");
    check(EN_saveH(prepared.project().handle()), "EN_saveH");
}

HydraulicSimulationStatus writeInpWithEngine(EpanetProject& project, const QString& path, QString& text)
{
    QFile file(path);
    // The file is opened only after the engine has written it. Either failure gives the same
    // status and leaves text as it was.
    if (EN_saveinpfile(project.handle(), QFile::encodeName(path).constData()) != 0
        || !file.open(QIODevice::ReadOnly))
        return makeEpanetStatus(HydraulicSimulationStatusEnums::Stage::GenerateReport,
                                HydraulicSimulationStatusEnums::Operation::GenerateReport,
                                HydraulicSimulationStatusEnums::EntityType::Project, QString(),
                                QStringLiteral("The engine did not write the input file"));
    text = QString::fromUtf8(file.readAll());
    return makeEpanetSuccess();
}

WaterQualitySolverOptions chemical(const QString& name)
{
    WaterQualitySolverOptions options;
    options.analysisType = WaterQualityAnalysisType::Chemical;
    options.chemicalName = name;
    return options;
}

EpanetRunRequest requestFor(const NetworkHydraulic& network,
                            const QList<WaterQualitySolverOptions>& analyses)
{
    EpanetRunRequest request;
    request.network = network;
    request.qualityRuns = analyses;
    return request;
}

} // namespace quality_network_fixture
