// One selection each of a junction, a pipe and a pump with two level
// controls, shown in the inspector dock, on networks of 1,000 and 100,000
// entities. Records are found through the model's index; the pump's control
// rows list every enabled node, the one part that grows with the network.

#include "../chain_network.h"
#include "config/unit_profile_manager.h"
#include "model/hydraulic_data.h"
#include "ui/entity_inspector_dock.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Unit profiles come from a private folder, never from the user's settings.
void usePrivateConfiguration()
{
    static const QTemporaryDir folder;
    static const bool configured = qputenv("APPDATA", QFile::encodeName(folder.path()));
    (void)configured;
    zarvo::units::UnitProfileManager::instance();
}

// The chain with a tank at its end and a pump whose two controls watch it.
struct SelectionNetwork {
    explicit SelectionNetwork(int entities)
    {
        NetworkHydraulic network = chainNetwork(entities / 2);
        HydraulicNodeTank tank;
        tank.id = QStringLiteral("T1");
        tank.uuid = QUuid::createUuid();
        tank.coordinate = CoordinateWGS84 {7.99, 47.0, std::nullopt};
        network.tanks.append(tank);
        HydraulicLinkPump pump;
        pump.id = QStringLiteral("PU1");
        pump.uuid = QUuid::createUuid();
        pump.node1Uuid = tank.uuid;
        pump.node2Uuid = network.junctions.first().uuid;
        network.pumps.append(pump);
        for (const auto type : {HydraulicControlSimpleType::BelowLevelOrPressure,
                 HydraulicControlSimpleType::AboveLevelOrPressure}) {
            HydraulicControlSimple control;
            control.id = QStringLiteral("C%1").arg(network.controlsSimple.size() + 1);
            control.uuid = QUuid::createUuid();
            control.type = type;
            control.linkUuid = pump.uuid;
            control.triggerNodeUuid = tank.uuid;
            network.controlsSimple.append(control);
        }
        junction = network.junctions.at(network.junctions.size() / 2).uuid;
        pipe = network.pipes.at(network.pipes.size() / 2).uuid;
        pumpUuid = pump.uuid;
        data.replaceNetworkHydraulic(network, {});
    }

    HydraulicData data;
    QUuid junction;
    QUuid pipe;
    QUuid pumpUuid;
};

void selectJunctionPipePump(benchmark::State& state)
{
    usePrivateConfiguration();
    SelectionNetwork network(static_cast<int>(state.range(0)));
    EntityInspectorDock dock(&network.data);
    for (auto _ : state) {
        network.data.setSelectedUuid(InfrastructureEntity::Junction, network.junction);
        network.data.setSelectedUuid(InfrastructureEntity::Pipe, network.pipe);
        network.data.setSelectedUuid(InfrastructureEntity::Pump, network.pumpUuid);
        // The replaced inspectors and the pump's deferred refresh.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}
BENCHMARK(selectJunctionPipePump)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
