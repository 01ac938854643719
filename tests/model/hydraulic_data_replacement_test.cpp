#include "model/hydraulic_data.h"

#include "address_space_headroom.h"
#include "junction_chain.h"

#include <gtest/gtest.h>

namespace {

constexpr int kChainJunctions = 50000;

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
    const NetworkHydraulic small = junctionChain(3);
    const NetworkHydraulic large = junctionChain(kChainJunctions);
    HydraulicData data;
    ASSERT_TRUE(data.replaceNetworkHydraulic(small, {}));
    data.setSimulationResultTimeline(oneStepRun());
    int announced = 0;
    const int senders = connectCounter(data, announced);

    const auto holds = [&data](const NetworkHydraulic& chain) {
        const NetworkHydraulic& now = data.networkHydraulic();
        return now.junctions.size() == chain.junctions.size() && now.pipes.size() == chain.pipes.size()
               && data.nodeEntityType(chain.junctions.at(chain.junctions.size() / 2).uuid)
                      == InfrastructureEntity::Junction
               && data.junction(chain.junctions.last().uuid).has_value()
               && data.linkEntityType(chain.pipes.first().uuid) == InfrastructureEntity::Pipe
               && data.boundingBoxWgs84Maximum().longitude == chain.junctions.last().coordinate.longitude;
    };
    const auto whole = [&](const QString& said) {
        const bool replaced = said == QLatin1String("replaced");
        const bool consistent =
            replaced ? holds(large) && !data.hasSimulationResults() && !data.junction(small.junctions.first().uuid)
                           && announced == senders
                     : holds(small) && data.hasSimulationResults() && data.currentSimulationResultIndex() == 0
                           && !data.junction(large.junctions.first().uuid) && announced == 0;
        return said + (consistent ? QStringLiteral(" whole") : QStringLiteral(" broken"));
    };
    constexpr long kStepKb = 1024;
    constexpr long kLastKb = 16 * 1024;
    for (long headroomKb = 0; headroomKb <= kLastKb; headroomKb += kStepKb) {
        const zarvo::test::Outcome outcome = zarvo::test::withinHeadroom(
            headroomKb,
            [&] {
                return data.replaceNetworkHydraulic(large, {}) ? QStringLiteral("replaced")
                                                                       : QStringLiteral("kept");
            },
            whole);
        zarvo::test::expectShortOrDone(outcome, headroomKb, 0, kLastKb, "kept whole", "replaced whole");
    }
}
