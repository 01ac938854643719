#include "hydraulic_run_fixture.h"

#include "simulation/epanet_hydraulic_run_configuration.h"
#include "simulation/epanet_hydraulic_solver.h"
#include "simulation/epanet_result_reader.h"

#include "engine_network_fixture.h"
#include "test_support.h"

#include <stdexcept>

namespace hydraulic_run_fixture {

NetworkHydraulic networkFromInp(const std::string& text)
{
    zarvo::test::TemporaryDirectory directory;
    const std::filesystem::path file = directory.file("network.inp");
    zarvo::test::writeTextFile(file, text);
    return engine_network_fixture::readThroughEngine(file, false);
}

HydraulicRun::HydraulicRun(const NetworkHydraulic& network)
{
    HydraulicSimulationStatus status = prepared.prepare(network);
    if (status.ok)
        status = configureEpanetHydraulicRun(prepared.project(), prepared.network(), prepared.indices());
    if (!status.ok)
        throw std::runtime_error("hydraulic run not ready: " + status.message.toStdString() + " "
                                 + status.entityId.toStdString() + " " + status.backendMessage.toStdString());
}

HydraulicSimulationStatus HydraulicRun::solve(const std::function<bool()>& cancel)
{
    const EpanetResultReader reader(prepared.project(), prepared.network(), prepared.indices());
    EpanetHydraulicSolver solver(prepared.project(), prepared.network(), reader);
    return solver.run(timeline, cancel, cancelled);
}

const HydraulicSimulationResult& HydraulicRun::at(qint64 timeS) const
{
    for (const HydraulicSimulationResult& result : timeline.results) {
        if (result.timeS == timeS)
            return result;
    }
    throw std::runtime_error("no result at " + std::to_string(timeS) + " s");
}

} // namespace hydraulic_run_fixture
