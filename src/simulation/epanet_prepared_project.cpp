#include "simulation/epanet_prepared_project.h"

#include "simulation/adapter/epanet_diagnostic_helpers.h"
#include "simulation/adapter/epanet_network_advisories.h"
#include "simulation/epanet_project_initializer.h"
#include "simulation/epanet_refusal_file_words.h"

#include <utility>

EpanetPreparedProject::EpanetPreparedProject(EpanetReferenceDateClock clock)
    : clock_(std::move(clock))
{
}

HydraulicSimulationStatus EpanetPreparedProject::prepare(const NetworkHydraulic& source,
                                                   const std::function<bool()>& stopRequest)
{
    const auto stopped = [&stopRequest] { return stopRequest && stopRequest(); };
    QList<HydraulicSimulationStatus> failures;
    const HydraulicSimulationStatus prepared =
        prepareEpanetNetwork(source, network_, &failures, clock_, stopRequest);
    for (const HydraulicSimulationStatus& failure : std::as_const(failures))
        project_.appendDiagnostic(epanetDiagnosticFromStatus(failure));
    // Advisories describe the network as the user drew it, disabled parts too.
    for (const HydraulicSimulationDiagnostic& advisory : collectEpanetNetworkAdvisories(source))
        project_.appendDiagnostic(advisory);
    if (!prepared.ok || stopped())
        return prepared;
    HydraulicSimulationStatus status = project_.create();
    if (!status.ok)
        return status;
    // The engine's refusals of the network's values are said as the import
    // warned of them.
    status = initializeEpanetProject(project_, network_, reportCollector_);
    if (!status.ok || stopped())
        return epanetFailureInFileWords(status, network_);
    EpanetNetworkBuilder builder(project_, indices_, stopRequest);
    return epanetFailureInFileWords(builder.build(network_), network_);
}
