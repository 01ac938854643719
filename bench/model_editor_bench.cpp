/*
 * Times the network editor on 100,000 pipes: adding pipes between random junctions, and finding
 * pipes by uuid while a second copy of the network exists. Both start from copies of one shared
 * chain network, which itself stays unchanged.
 */
#include "chain_network.h"
#include "model/hydraulic_network_editor.h"

#include <benchmark/benchmark.h>

#include <QRandomGenerator>

namespace {

constexpr int kNetworkPipes = 100000;
constexpr int kAddedPipes = 10000;
constexpr int kLookups = 100000;

const NetworkHydraulic& largeNetwork()
{
    // Built on the first call and kept until the program ends, so only one benchmark pays for it,
    // outside its timed part.
    static const NetworkHydraulic network = chainNetwork(kNetworkPipes);
    return network;
}

void addPipesToLargeNetwork(benchmark::State& state)
{
    QRandomGenerator random(42);
    for (auto _ : state) {
        state.PauseTiming();
        NetworkHydraulic network = largeNetwork();
        // Room for the added pipes is made while the clock is stopped, so growth of this list does
        // not show in the time.
        network.pipes.reserve(kNetworkPipes + kAddedPipes);
        HydraulicNetworkEditor editor(network);
        state.ResumeTiming();

        for (int i = 0; i < kAddedPipes; ++i) {
            const qsizetype a = random.bounded(network.junctions.size());
            // The offset runs from 1 to size - 1, so b never equals a. With 10 junctions, a = 7
            // and an offset of 5 give b = 2.
            const qsizetype b = (a + 1 + random.bounded(network.junctions.size() - 1))
                % network.junctions.size();
            const QUuid pipe = editor.addPipe(network.junctions.at(a).uuid,
                                              network.junctions.at(b).uuid, {});
            benchmark::DoNotOptimize(pipe);
        }
    }
    state.SetItemsProcessed(state.iterations() * kAddedPipes);
}

// A simulation holds a copy of the network while the user looks entities up:
// the lookups must neither copy the shared lists nor slow down because of it.
void lookUpUuidsWhileNetworkIsShared(benchmark::State& state)
{
    NetworkHydraulic network = largeNetwork();
    // This copy must live through the loop: it is what keeps the lists shared.
    const NetworkHydraulic heldByRun = network;
    const HydraulicNetworkEditor editor(network);
    QList<QUuid> wanted;
    wanted.reserve(kLookups);
    QRandomGenerator random(7);
    for (int i = 0; i < kLookups; ++i)
        wanted.append(network.pipes.at(random.bounded(network.pipes.size())).uuid);

    for (auto _ : state) {
        for (const QUuid& uuid : wanted)
            benchmark::DoNotOptimize(editor.pipe(uuid));
    }
    // Shared lists have one data address. A lookup that detached would leave the network with its
    // own copy and a different address.
    if (network.pipes.constData() != heldByRun.pipes.constData())
        state.SkipWithError("a lookup detached the shared pipe list");
    state.SetItemsProcessed(state.iterations() * kLookups);
}

} // namespace

BENCHMARK(addPipesToLargeNetwork)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(lookUpUuidsWhileNetworkIsShared)->Unit(benchmark::kMillisecond)->Iterations(1);
