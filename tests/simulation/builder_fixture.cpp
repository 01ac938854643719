/*
 * Creates an engine project initialised from a default network, lets the builder fill it, and
 * reads diagnostics and IDs back from it for tests to check. The constructor initialises or
 * throws, so a build always meets an initialised project.
 */
#include "builder_fixture.h"

#include "simulation/epanet_project_initializer.h"
#include "validator_fixture.h"

#include <stdexcept>

#include <array>

BuilderFixture::BuilderFixture()
{
    // The short circuit skips initialisation when creation fails.
    if (!project.create().ok || !initializeEpanetProject(project, NetworkHydraulic(), collector).ok)
        throw std::runtime_error("engine project could not be initialised");
}

HydraulicSimulationStatus BuilderFixture::build(const NetworkHydraulic& network)
{
    return builder.build(network);
}

QStringList BuilderFixture::diagnosticMessages() const
{
    QStringList messages;
    for (const HydraulicSimulationDiagnostic& diagnostic : project.diagnostics())
        messages.append(diagnostic.message);
    return messages;
}

NetworkHydraulic buildableNetwork()
{
    NetworkHydraulic network = validator_fixture::validNetwork();
    // Efficiencies must be above 0 for the engine.
    network.curvesPumpEfficiency[0].points[0].y = 40.0;
    return network;
}

namespace {

QString idFrom(int code, const std::array<char, 32>& buffer)
{
    // A failed look-up gives a null string, which equals no non-empty ID.
    return code == 0 ? QString::fromUtf8(buffer.data()) : QString();
}

} // namespace

QString engineNodeId(const EpanetProject& project, int index)
{
    // EPANET IDs have at most 31 characters; the 32nd holds the terminator.
    std::array<char, 32> buffer{};
    return idFrom(EN_getnodeid(project.handle(), index, buffer.data()), buffer);
}

QString engineLinkId(const EpanetProject& project, int index)
{
    std::array<char, 32> buffer{};
    return idFrom(EN_getlinkid(project.handle(), index, buffer.data()), buffer);
}
