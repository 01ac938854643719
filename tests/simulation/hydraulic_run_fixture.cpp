/*
 * Turns an input file or text into a model network and drives a hydraulic run over it. A
 * HydraulicRun is prepared and configured on construction, solve() fills its timeline, and at()
 * searches that, so at() throws until results are stored. Setup failures throw, while solving
 * reports through its returned status.
 */
#include "hydraulic_run_fixture.h"

#include "import/epanet_inp_importer.h"
#include "simulation/epanet_hydraulic_run_configuration.h"
#include "simulation/epanet_hydraulic_solver.h"
#include "simulation/epanet_result_reader.h"

#include "test_support.h"

#include <stdexcept>
#include <utility>

namespace hydraulic_run_fixture {

NetworkHydraulic importNetwork(const std::filesystem::path& file)
{
    EpanetResultImport imported = importEpanetInp(QString::fromStdString(file.string()));
    if (!imported.status.ok)
        throw std::runtime_error("import of " + file.string() + " failed: " + imported.status.message.toStdString()
                                 + " " + imported.status.backendMessage.toStdString());
    // A member of a local is not moved implicitly; without std::move the network would be copied.
    return std::move(imported.network);
}

NetworkHydraulic networkFromInp(const std::string& text)
{
    // Destroyed only after importNetwork has returned, so the file outlasts the import.
    zarvo::test::TemporaryDirectory directory;
    const std::filesystem::path file = directory.file("network.inp");
    zarvo::test::writeTextFile(file, text);
    return importNetwork(file);
}

HydraulicRun::HydraulicRun(const NetworkHydraulic& network)
{
    HydraulicSimulationStatus status = prepared.prepare(network);
    // Skipped after a failed preparation, so the first error is the one reported.
    if (status.ok)
        status = configureEpanetHydraulicRun(prepared.project(), prepared.network(), prepared.indices());
    if (!status.ok)
        throw std::runtime_error("hydraulic run not ready: " + status.message.toStdString() + " "
                                 + status.entityId.toStdString() + " " + status.backendMessage.toStdString());
}

HydraulicSimulationStatus HydraulicRun::solve(const std::function<bool()>& cancel)
{
    // Nothing is reset here: a second call passes on timeline, budget and cancelled as the first
    // left them.
    const EpanetResultReader reader(prepared.project(), prepared.network(), prepared.indices());
    EpanetHydraulicSolver solver(prepared.project(), prepared.network(), reader, budget);
    return solver.run(timeline, cancel, cancelled);
}

const HydraulicSimulationResult& HydraulicRun::at(qint64 timeS) const
{
    // Exact match, first hit wins: with results at 0 and 3600, at(1800) throws. The reference
    // points into timeline.
    for (const HydraulicSimulationResult& result : timeline.results) {
        if (result.timeS == timeS)
            return result;
    }
    throw std::runtime_error("no result at " + std::to_string(timeS) + " s");
}

} // namespace hydraulic_run_fixture
