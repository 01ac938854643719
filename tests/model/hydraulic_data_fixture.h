/*
 * Builds a small network with known UUIDs, loads it into a live HydraulicData and turns the
 * model's signals into readable strings. The fixture's constructor makes the network, which fills
 * the UUID members and the name table, and reset() loads it and empties the recorder. From then on
 * a test edits data and calls take() to get the signals since the last call. The recorder looks
 * names up in the fixture's own table, so UUIDs entered after it was built are found too.
 */
#pragma once

#include "equator_coordinates.h"
#include "model/hydraulic_data.h"

#include <QCoreApplication>
#include <QHash>
#include <QStringList>

#include <gtest/gtest.h>

#include <numbers>
#include <ostream>

// Readable failure messages for the recorded signal lists.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

// A small network on and near the equator, loaded into a live model, and a
// recorder that writes down every signal of the model in order.
namespace hydraulic_data_test {

using equator_test::at;
using equator_test::kMetresPerDegreeOnEquator;

// The enum's number and not its name goes into the text, so expected strings such as
// NodeChanged(1,J1) depend on the enum's values.
inline QString kindText(InfrastructureEntity kind)
{
    return QString::number(static_cast<int>(kind));
}

// Signals as "Name(arguments)" with UUIDs replaced by entity identifiers.
class SignalRecorder {
public:
    SignalRecorder(HydraulicData& data, const QHash<QUuid, QString>& names);

    // Hands over the list and empties it, so a second call without new signals in between returns
    // nothing.
    QStringList take()
    {
        QStringList taken = events_;
        events_.clear();
        return taken;
    }

private:
    // A UUID absent from the table reads as new. Entities made during a test show up this way, as
    // in DemandPointChanged(new), since their UUIDs are not known beforehand.
    QString name(const QUuid& uuid) const
    {
        return uuid.isNull() ? QStringLiteral("null") : names_.value(uuid, QStringLiteral("new"));
    }
    void record(const QString& event) { events_.append(event); }

    const QHash<QUuid, QString>& names_;
    QStringList events_;
};

// The lambdas hold this recorder's address, so a copy of it would not receive the signals. Build
// it where it is to stay.
inline SignalRecorder::SignalRecorder(HydraulicData& data, const QHash<QUuid, QString>& names)
    : names_(names)
{
    using D = HydraulicData;
    QObject::connect(&data, &D::signalNetworkLoaded, [this] { record("NetworkLoaded"); });
    QObject::connect(&data, &D::signalWaterQualityOptionsChanged,
                     [this] { record("WaterQualityOptionsChanged"); });
    QObject::connect(&data, &D::signalSimulationResultTimelineChanged, [this](bool available) {
        // The bool is written as a number: TimelineChanged(0) when no results are available,
        // TimelineChanged(1) when there are.
        record(QStringLiteral("TimelineChanged(%1)").arg(available));
    });
    QObject::connect(&data, &D::signalWaterQualitySimulationResultTimelineChanged,
                     [this](bool available) {
                         record(QStringLiteral("WaterQualityTimelineChanged(%1)").arg(available));
                     });
    QObject::connect(&data, &D::signalCurrentSimulationResultChanged, [this](int index) {
        record(QStringLiteral("CurrentResultChanged(%1)").arg(index));
    });
    QObject::connect(&data, &D::signalSimulationHeadlossFormulaChanged,
                     [this] { record("HeadlossFormulaChanged"); });
    // The revision is left out of the text, so expected lists need no running numbers. A test that
    // checks it needs its own spy.
    QObject::connect(&data, &D::signalNetworkGeometryChanged,
                     [this](quint64) { record("GeometryChanged"); });
    QObject::connect(&data, &D::signalBoundingBoxWgs84Changed,
                     [this] { record("BoundingBoxChanged"); });
    QObject::connect(&data, &D::signalNodeChanged, [this](InfrastructureEntity k, const QUuid& u) {
        record(QStringLiteral("NodeChanged(%1,%2)").arg(kindText(k), name(u)));
    });
    QObject::connect(&data, &D::signalDemandPointChanged, [this](const QUuid& u) {
        record(QStringLiteral("DemandPointChanged(%1)").arg(name(u)));
    });
    QObject::connect(&data, &D::signalDemandPointAttachmentSelectionRequested,
                     [this](const QUuid& u) {
                         record(QStringLiteral("AttachmentSelectionRequested(%1)").arg(name(u)));
                     });
    QObject::connect(&data, &D::signalLinkChanged, [this](InfrastructureEntity k, const QUuid& u) {
        record(QStringLiteral("LinkChanged(%1,%2)").arg(kindText(k), name(u)));
    });
    QObject::connect(&data, &D::signalEntityLocateRequested,
                     [this](InfrastructureEntity k, const QUuid& u) {
                         record(QStringLiteral("LocateRequested(%1,%2)").arg(kindText(k), name(u)));
                     });
    // The connections below capture this lambda by value, because the local is gone once the
    // constructor returns. The copies still carry the recorder's pointer.
    const auto selected = [this](const char* kind, const QUuid& u) {
        record(QStringLiteral("Selected%1(%2)").arg(QLatin1String(kind), name(u)));
    };
    QObject::connect(&data, &D::signalSelectedTank,
                     [selected](const HydraulicNodeTank& e) { selected("Tank", e.uuid); });
    QObject::connect(&data, &D::signalSelectedReservoir,
                     [selected](const HydraulicNodeReservoir& e) {
                         selected("Reservoir", e.uuid);
                     });
    QObject::connect(&data, &D::signalSelectedJunction,
                     [selected](const HydraulicNodeJunction& e) { selected("Junction", e.uuid); });
    QObject::connect(&data, &D::signalSelectedPipe,
                     [selected](const HydraulicLinkPipe& e) { selected("Pipe", e.uuid); });
    QObject::connect(&data, &D::signalSelectedPump,
                     [selected](const HydraulicLinkPump& e) { selected("Pump", e.uuid); });
    QObject::connect(&data, &D::signalSelectedValve,
                     [selected](const HydraulicLinkValve& e) { selected("Valve", e.uuid); });
    QObject::connect(&data, &D::signalSelectedDemandPoint,
                     [selected](const HydraulicDemandPoint& e) {
                         selected("DemandPoint", e.uuid);
                     });
}

inline HydraulicDemand demand(double baseDemandM3PerH)
{
    HydraulicDemand result;
    result.baseDemandM3PerH = baseDemandM3PerH;
    return result;
}

// J1 (0, 0), J2 (0.01, 0) and J3 (0.02, 0) on the equator, R1 west of J1,
// T1 north of J2. Pipes P1 J1-J2, P2 J1-J3 bent south, P3 J2-T1, P4 R1-T1;
// pump PU1 R1-J1, valve V1 J2-J3. DP1 hangs on P1 at 0.3, DP2 on J3, DP3 on
// P1 at 0.5 with J1 assigned. J1 has demands of 3 and 4 m³/h, DP1 one of 10.
class HydraulicDataTest : public ::testing::Test {
protected:
    HydraulicDataTest()
    {
        // The deferred start-up announcement runs here, before recording.
        QCoreApplication::processEvents();
        // Must come before reset(), which loads initialNetwork, and runs once: a second call would
        // give the entities new UUIDs and leave the old ones in names.
        initialNetwork = makeNetwork();
        reset();
    }

    // Back to the network the test started with, no results, nothing recorded.
    void reset()
    {
        // Loads the stored network and not a newly made one, so the UUID members stay valid after
        // a test has deleted or moved entities. The empty list passes no water-quality options,
        // and take() throws away the signals of the load.
        data.replaceNetworkHydraulic(initialNetwork, {});
        recorder.take();
    }

    // A complete run with one result per time, each with J1's head and
    // pressure and P1's flow.
    HydraulicSimulationResultTimeline completeRun(std::initializer_list<qint64> times) const
    {
        HydraulicSimulationResultTimeline timeline;
        timeline.validity = 0;
        for (const qint64 time : times) {
            HydraulicSimulationResult result;
            result.timeS = time;
            HydraulicSimulationResultNodeJunction junction;
            junction.uuid = j1;
            // The head grows with the time to tell results apart: completeRun({0, 60}) gives heads
            // of 100 and 160 m. Pressure and flow are the same at each time.
            junction.headM = 100.0 + time;
            junction.pressureM = 30.0;
            result.junctions = {junction};
            HydraulicSimulationResultLinkPipe pipe;
            pipe.uuid = p1;
            pipe.flowM3PerH = 12.0;
            result.pipes = {pipe};
            timeline.results.append(result);
        }
        return timeline;
    }

    // Declared ahead of recorder, as is names, because members are built in this order and the
    // recorder's initialiser uses both.
    HydraulicData data;
    NetworkHydraulic initialNetwork;
    QUuid j1, j2, j3, r1, t1, p1, p2, p3, p4, pu1, v1, dp1, dp2, dp3;
    QHash<QUuid, QString> names;
    SignalRecorder recorder {data, names};

private:
    // The order of the steps matters: named() fills the UUID members as it goes, so the nodes must
    // be made before the links that refer to them, and both before the demand points. Otherwise
    // null UUIDs would be stored as ends or attachments.
    NetworkHydraulic makeNetwork()
    {
        NetworkHydraulic n;
        n.junctions = {junction(j1, "J1", at(0.0)), junction(j2, "J2", at(0.01)),
                       junction(j3, "J3", at(0.02))};
        n.junctions[0].demands = {demand(3.0), demand(4.0)};
        HydraulicNodeReservoir reservoir;
        reservoir.id = "R1";
        reservoir.uuid = named(r1, "R1");
        reservoir.coordinate = at(-0.01);
        n.reservoirs = {reservoir};
        HydraulicNodeTank tank;
        tank.id = "T1";
        tank.uuid = named(t1, "T1");
        tank.coordinate = at(0.01, 0.01);
        n.tanks = {tank};
        n.pipes = {link<HydraulicLinkPipe>(p1, "P1", j1, j2, {}),
                   link<HydraulicLinkPipe>(p2, "P2", j1, j3, {at(0.01, -0.005)}),
                   link<HydraulicLinkPipe>(p3, "P3", j2, t1, {}),
                   link<HydraulicLinkPipe>(p4, "P4", r1, t1, {})};
        // The single vertex is the pump's centre, halfway between R1 at -0.01 and J1 at 0. V1
        // likewise sits at 0.015 between J2 and J3.
        n.pumps = {link<HydraulicLinkPump>(pu1, "PU1", r1, j1, {at(-0.005)})};
        n.valves = {link<HydraulicLinkValve>(v1, "V1", j2, j3, {at(0.015)})};
        // The longitude matches the position on P1, which is 0.01 degrees long: 0.3 gives 0.003,
        // and DP3's 0.5 gives 0.005. The latitudes put DP1 north and DP3 south of the pipe.
        HydraulicDemandPoint onPipe = point(dp1, "DP1", at(0.003, 0.001));
        onPipe.attachmentType = HydraulicDemandPointAttachmentType::Pipe;
        onPipe.attachedPipeUuid = p1;
        onPipe.pipePosition = 0.3;
        onPipe.demands = {demand(10.0)};
        HydraulicDemandPoint onJunction = point(dp2, "DP2", at(0.02, 0.002));
        onJunction.attachmentType = HydraulicDemandPointAttachmentType::Junction;
        onJunction.attachedJunctionUuid = j3;
        HydraulicDemandPoint assigned = point(dp3, "DP3", at(0.005, -0.001));
        assigned.attachmentType = HydraulicDemandPointAttachmentType::Pipe;
        assigned.attachedPipeUuid = p1;
        assigned.pipePosition = 0.5;
        assigned.pipeAllocationMode = HydraulicDemandPointPipeAllocationMode::AssignedJunction;
        assigned.assignedJunctionUuid = j1;
        n.demandPoints = {onPipe, onJunction, assigned};
        return n;
    }

    // Writes the new UUID to the member passed in and also returns it, so one call sets the
    // member, the name table and the entity's own field.
    QUuid named(QUuid& uuid, const QString& name)
    {
        uuid = QUuid::createUuid();
        names.insert(uuid, name);
        return uuid;
    }

    HydraulicNodeJunction junction(QUuid& uuid, const QString& id, const CoordinateWGS84& c)
    {
        HydraulicNodeJunction result;
        result.id = id;
        result.uuid = named(uuid, id);
        result.coordinate = c;
        return result;
    }

    HydraulicDemandPoint point(QUuid& uuid, const QString& id, const CoordinateWGS84& c)
    {
        HydraulicDemandPoint result;
        result.id = id;
        result.uuid = named(uuid, id);
        result.coordinate = c;
        return result;
    }

    // One template serves pipes, pumps and valves, since they share these field names. The end
    // UUIDs are stored unchecked, whatever they hold at the time of the call.
    template <typename Link>
    Link link(QUuid& uuid, const QString& id, const QUuid& node1, const QUuid& node2,
              const QList<CoordinateWGS84>& vertices)
    {
        Link result;
        result.id = id;
        result.uuid = named(uuid, id);
        result.node1Uuid = node1;
        result.node2Uuid = node2;
        for (const CoordinateWGS84& vertex : vertices)
            result.vertices.append(HydraulicLinkVertex {vertex});
        return result;
    }
};

} // namespace hydraulic_data_test
