#include "simulation/epanet_prepared_project.h"

#include "simulation/adapter/epanet_diagnostic_helpers.h"
#include "simulation/adapter/epanet_network_advisories.h"
#include "simulation/adapter/epanet_status_helpers.h"
#include "simulation/epanet_project_initializer.h"
#include "simulation/epanet_refusal_file_words.h"
#include "simulation/temporary_folder.h"

#include <utility>

namespace {

// The engine's refusal of a value of the network, said as the import warned
// of it where there are such words, in the model's units, which a file the
// export writes has too; the engine's code and message stay.
HydraulicSimulationStatus inFileWords(HydraulicSimulationStatus failure, const NetworkHydraulic& network)
{
    if (failure.ok)
        return failure;
    const QString words = epanetRefusalInFileWords(epanetDiagnosticFromStatus(failure), network, {});
    if (!words.isEmpty())
        failure.message = words;
    return failure;
}

} // namespace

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
    // The engine makes its files there and would not say why it cannot.
    const QString unwritable = temporaryFolderWriteFailure();
    if (!unwritable.isEmpty())
        return makeEpanetStatus(HydraulicSimulationStatusEnums::Stage::CreateBackendContext,
                                HydraulicSimulationStatusEnums::Operation::CreateBackendContext,
                                HydraulicSimulationStatusEnums::EntityType::Project, QString(), unwritable);
    HydraulicSimulationStatus status = project_.create();
    if (!status.ok)
        return status;
    status = initializeEpanetProject(project_, network_, reportCollector_);
    if (!status.ok || stopped())
        return inFileWords(status, network_);
    EpanetNetworkBuilder builder(project_, indices_, stopRequest);
    return inFileWords(builder.build(network_), network_);
}
