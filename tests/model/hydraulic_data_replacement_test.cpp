#include "model/hydraulic_data.h"

#include "address_space_headroom.h"
#include "equator_coordinates.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int kChainJunctions = 50000;

// A reservoir feeding a chain of junctions 0.0001 degrees apart eastward
// along the equator, each joined to the one before by a pipe.
struct Chain {
    NetworkHydraulic network;
    std::vector<QUuid> junctions;
    std::vector<QUuid> pipes;
};

Chain chain(int junctions)
{
    Chain made;
    made.network.name = QStringLiteral("Chain");
    HydraulicNodeReservoir reservoir;
    reservoir.id = QStringLiteral("R");
    reservoir.uuid = QUuid::createUuid();
    reservoir.coordinate = equator_test::at(0.0);
    made.network.reservoirs.append(reservoir);
    QUuid previous = reservoir.uuid;
    for (int i = 1; i <= junctions; ++i) {
        HydraulicNodeJunction junction;
        junction.id = QStringLiteral("J%1").arg(i);
        junction.uuid = QUuid::createUuid();
        junction.coordinate = equator_test::at(i * 1e-4);
        made.network.junctions.append(junction);
        made.junctions.push_back(junction.uuid);
        HydraulicLinkPipe pipe;
        pipe.id = QStringLiteral("P%1").arg(i);
        pipe.uuid = QUuid::createUuid();
        pipe.node1Uuid = previous;
        pipe.node2Uuid = junction.uuid;
        made.network.pipes.append(pipe);
        made.pipes.push_back(pipe.uuid);
        previous = junction.uuid;
    }
    return made;
}

HydraulicSimulationResultTimeline oneStepRun()
{
    HydraulicSimulationResultTimeline timeline;
    timeline.validity = 0;
    timeline.results.append(HydraulicSimulationResult());
    return timeline;
}

// Every signal the replacement sends, counted without allocating.
int connectCounter(HydraulicData& data, int& count)
{
    using D = HydraulicData;
    const auto add = [&count] { ++count; };
    QObject::connect(&data, &D::signalSimulationResultTimelineChanged, add);
    QObject::connect(&data, &D::signalCurrentSimulationResultChanged, add);
    QObject::connect(&data, &D::signalBoundingBoxWgs84Changed, add);
    QObject::connect(&data, &D::signalNetworkGeometryChanged, add);
    QObject::connect(&data, &D::signalWaterQualityOptionsChanged, add);
    QObject::connect(&data, &D::signalNetworkLoaded, add);
    return 6;
}

} // namespace

// The replacement after an import needs memory for the new network's
// index. Under every limit from none to enough, the model holds the new
// network whole, its entities found and its extent taken, with the results
// gone and every signal sent once; or the small network and its results as
// they were, with no signal. A chain of 50,000 pipes needs about 10 MB.
TEST(HydraulicDataReplacement, UnderEveryLimitTheModelHoldsOneNetworkWhole)
{
    if (!zarvo::test::inFreshProcess()) {
        zarvo::test::runInFreshProcess("HydraulicDataReplacement.*");
        return;
    }
    const Chain small = chain(3);
    const Chain large = chain(kChainJunctions);
    HydraulicData data;
    ASSERT_TRUE(data.replaceNetworkHydraulic(small.network, {}));
    data.setSimulationResultTimeline(oneStepRun());
    int announced = 0;
    const int senders = connectCounter(data, announced);

    const auto holds = [&data](const Chain& chain) {
        const qsizetype last = qsizetype(chain.junctions.size()) - 1;
        return data.networkHydraulic().junctions.size() == qsizetype(chain.junctions.size())
               && data.networkHydraulic().pipes.size() == qsizetype(chain.pipes.size())
               && data.nodeEntityType(chain.junctions[last / 2]) == InfrastructureEntity::Junction
               && data.junction(chain.junctions[last]).has_value()
               && data.linkEntityType(chain.pipes[0]) == InfrastructureEntity::Pipe
               && data.boundingBoxWgs84Maximum().longitude == chain.network.junctions.last().coordinate.longitude;
    };
    const auto whole = [&](const QString& said) {
        const bool replaced = said == QLatin1String("replaced");
        const bool consistent =
            replaced ? holds(large) && !data.hasSimulationResults() && !data.junction(small.junctions[0])
                           && announced == senders
                     : holds(small) && data.hasSimulationResults() && data.currentSimulationResultIndex() == 0
                           && !data.junction(large.junctions[0]) && announced == 0;
        return said + (consistent ? QStringLiteral(" whole") : QStringLiteral(" broken"));
    };
    constexpr long kStepKb = 1024;
    constexpr long kLastKb = 16 * 1024;
    for (long headroomKb = 0; headroomKb <= kLastKb; headroomKb += kStepKb) {
        const zarvo::test::Outcome outcome = zarvo::test::withinHeadroom(
            headroomKb,
            [&] {
                return data.replaceNetworkHydraulic(large.network, {}) ? QStringLiteral("replaced")
                                                                       : QStringLiteral("kept");
            },
            whole);
        EXPECT_TRUE(outcome.returned) << headroomKb << " kB: the child ended with " << outcome.end;
        if (headroomKb == 0)
            EXPECT_EQ(outcome.message, "kept whole");
        else if (headroomKb == kLastKb)
            EXPECT_EQ(outcome.message, "replaced whole");
        else
            EXPECT_TRUE(outcome.message == "kept whole" || outcome.message == "replaced whole")
                << headroomKb << " kB: " << outcome.message;
    }
}
