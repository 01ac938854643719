/*
 * Checks how runs, edits and requests show up in a HydraulicData object: which results are
 * visible, which signals go out in what order, and what the lookups return. A run becomes visible
 * or stays hidden according to its validity and contents; a later edit hides it and marks the
 * edited entity stale, and a new run clears those marks. The water quality result in view follows
 * the time of the current hydraulic result. Where setup sends signals of its own, recorder.take()
 * has to drain them before the step under test.
 */
#include "hydraulic_data_fixture.h"


using namespace hydraulic_data_test;

namespace {

// Builds a water age run with one result per time and a single node in each, whose age in hours
// equals the elapsed time, so 5400 s gives 1.5. In the checks below, states 1 and 2 count as shown
// and 3 does not. Callers pass the times in ascending order.
WaterQualitySimulationResultTimeline waterAgeRun(std::initializer_list<qint64> times,
                                                 const QUuid& node, int state = 1)
{
    WaterQualitySimulationResultTimeline timeline;
    timeline.analysisType = WaterQualityAnalysisType::WaterAge;
    timeline.state = state;
    for (const qint64 time : times) {
        WaterQualitySimulationResult result;
        result.timeS = time;
        WaterQualitySimulationResultNode junction;
        junction.uuid = node;
        junction.waterAgeH = static_cast<double>(time) / 3600.0;
        result.junctions = {junction};
        timeline.results.append(result);
    }
    return timeline;
}

} // namespace

TEST(HydraulicDataStartUp, AnnouncesTheEmptyNetworkOnceTheEventLoopRuns)
{
    // The recorder connects after the constructor has finished and can still hear the first
    // announcement, because that is deferred to the event loop. Until then the revision is 0 and
    // no change time exists; afterwards both revisions are 1.
    HydraulicData data;
    QHash<QUuid, QString> names;
    SignalRecorder recorder(data, names);
    EXPECT_EQ(data.geometryRevision(), 0u);
    EXPECT_FALSE(data.timeChangedLast().isValid());

    QCoreApplication::processEvents();

    EXPECT_EQ(recorder.take(),
              (QStringList {"BoundingBoxChanged", "GeometryChanged", "NetworkLoaded"}));
    EXPECT_EQ(data.geometryRevision(), 1u);
    EXPECT_EQ(data.visualRevision(), 1u);
    EXPECT_EQ(data.timeChangedLast().timeSpec(), Qt::UTC);
    EXPECT_FALSE(data.boundingBoxWgs84Valid());
    EXPECT_EQ(data.nodeElevationMMaximum(), 0.0);
}

TEST_F(HydraulicDataTest, SettingATimelineShowsOnlyCompleteRunsWithResults)
{
    // Differs from the first case in validity alone, so its two results are present yet must stay
    // hidden.
    HydraulicSimulationResultTimeline partial = completeRun({0, 3600});
    partial.validity = 1;
    const struct {
        const char* name;
        HydraulicSimulationResultTimeline timeline;
        bool shown;
    } cases[] = {
        {"complete", completeRun({0, 3600}), true},
        {"partial", partial, false},
        {"complete without results", completeRun({}), false},
    };
    // The cases run on the same object without a reset, so the second one also shows that a hidden
    // run takes the visible one off. Both signals go out even when nothing becomes visible, with
    // index -1 in place of 0. The status stays readable for hidden runs.
    for (const auto& c : cases) {
        data.setSimulationResultTimeline(c.timeline);
        const int index = c.shown ? 0 : -1;
        EXPECT_EQ(recorder.take(),
                  (QStringList {QStringLiteral("TimelineChanged(%1)").arg(c.shown),
                                QStringLiteral("CurrentResultChanged(%1)").arg(index)}))
            << c.name;
        EXPECT_EQ(data.hasSimulationResults(), c.shown) << c.name;
        EXPECT_EQ(data.currentSimulationResultIndex(), index) << c.name;
        EXPECT_EQ(data.currentSimulationResult() != nullptr, c.shown) << c.name;
        EXPECT_NE(data.simulationStatus(), nullptr) << c.name;
    }
}

TEST_F(HydraulicDataTest, CurrentIndexMovesOnlyWithinShownResults)
{
    data.setSimulationResultTimeline(completeRun({0, 3600, 7200}));
    recorder.take();

    // Asking for the index already in view succeeds silently. With three results the range is 0 to
    // 2, so 3 and -1 are refused and leave index 2 in place.
    EXPECT_TRUE(data.setCurrentSimulationResultIndex(0));
    EXPECT_TRUE(recorder.take().isEmpty()) << "the present index emits nothing";
    EXPECT_TRUE(data.setCurrentSimulationResultIndex(2));
    EXPECT_EQ(recorder.take(), (QStringList {"CurrentResultChanged(2)"}));
    EXPECT_EQ(data.currentSimulationResult()->timeS, 7200);
    EXPECT_FALSE(data.setCurrentSimulationResultIndex(3));
    EXPECT_FALSE(data.setCurrentSimulationResultIndex(-1));
    EXPECT_EQ(data.currentSimulationResultIndex(), 2);

    // After this edit even index 1, valid a moment ago, is refused, and the current result becomes
    // null.
    data.setPipeDiameterMm(p1, 200.0);
    EXPECT_FALSE(data.setCurrentSimulationResultIndex(1)) << "stale results";
    EXPECT_EQ(data.currentSimulationResult(), nullptr);
}

TEST_F(HydraulicDataTest, EditsHideTheResultsWithSignalsOnlyForNewlyStaleEntities)
{
    data.setSimulationResultTimeline(completeRun({0, 3600}));
    data.setWaterQualitySimulationResultTimeline(waterAgeRun({0, 3600}, j1));
    ASSERT_TRUE(data.hasWaterQualitySimulationResults());
    recorder.take();

    // The first edit hides both kinds of results and drops the current index to -1. The edit of P2
    // finds them hidden already and sends one TimelineChanged(0) because P2 is newly stale. The
    // second edit of P1 adds nothing to the stale set, so just its own LinkChanged remains.
    EXPECT_TRUE(data.setPipeDiameterMm(p1, 150.0));
    EXPECT_EQ(recorder.take(), (QStringList {"TimelineChanged(0)", "WaterQualityTimelineChanged(0)",
                                             "CurrentResultChanged(-1)", "LinkChanged(4,P1)"}));
    EXPECT_TRUE(data.setPipeDiameterMm(p2, 150.0));
    EXPECT_EQ(recorder.take(), (QStringList {"TimelineChanged(0)", "LinkChanged(4,P2)"}));
    EXPECT_TRUE(data.setPipeDiameterMm(p1, 160.0));
    EXPECT_EQ(recorder.take(), (QStringList {"LinkChanged(4,P1)"}));

    EXPECT_FALSE(data.hasSimulationResults());
    EXPECT_FALSE(data.hasWaterQualitySimulationResults());
    EXPECT_EQ(data.currentWaterQualitySimulationResult(), nullptr);
    EXPECT_TRUE(data.simulationDiagnosticsStale());
    EXPECT_TRUE(data.simulationResultTimeline().has_value()) << "hidden, not dropped";
    EXPECT_EQ(data.simulationStaleDiagnosticEntityUuids(), (QSet<QUuid> {p1, p2}));
    EXPECT_TRUE(data.simulationDiagnosticEntityStale(p2));
    EXPECT_FALSE(data.simulationDiagnosticEntityStale(QUuid()));

    // A new hydraulic run starts with an empty stale set, so results show again and P1 loses its
    // mark.
    data.setSimulationResultTimeline(completeRun({0}));
    EXPECT_TRUE(data.hasSimulationResults());
    EXPECT_FALSE(data.simulationDiagnosticEntityStale(p1));
    EXPECT_FALSE(data.simulationDiagnosticsStale());
}

TEST_F(HydraulicDataTest, EditsWithoutResultsEmitNoResultSignals)
{
    EXPECT_TRUE(data.setPipeDiameterMm(p1, 150.0));
    EXPECT_EQ(recorder.take(), (QStringList {"LinkChanged(4,P1)"}));
    EXPECT_TRUE(data.simulationStaleDiagnosticEntityUuids().isEmpty());
    EXPECT_FALSE(data.simulationDiagnosticsStale());

    // A direct request to mark an entity has no effect either while there is no run that could be
    // out of date.
    data.markSimulationDiagnosticEntityStale(p1);
    EXPECT_TRUE(data.simulationStaleDiagnosticEntityUuids().isEmpty());
    EXPECT_TRUE(recorder.take().isEmpty());
}

TEST_F(HydraulicDataTest, ClearingDropsEverythingAndSignalsWhatWasThere)
{
    data.setSimulationResultTimeline(completeRun({0}));
    data.setWaterQualitySimulationResultTimeline(waterAgeRun({0}, j1));
    recorder.take();

    // Clearing the hydraulic run takes the water quality runs with it. Unlike an edit, it drops
    // the data instead of hiding it, so the status goes too. Repeating it with nothing left sends
    // no signals.
    data.clearSimulationResultTimeline();
    EXPECT_EQ(recorder.take(), (QStringList {"TimelineChanged(0)", "WaterQualityTimelineChanged(0)",
                                             "CurrentResultChanged(-1)"}));
    EXPECT_FALSE(data.simulationResultTimeline().has_value());
    EXPECT_TRUE(data.waterQualitySimulationResultTimelines().isEmpty());
    EXPECT_EQ(data.simulationStatus(), nullptr);

    data.clearSimulationResultTimeline();
    data.clearWaterQualitySimulationResultTimeline();
    EXPECT_TRUE(recorder.take().isEmpty());
}

TEST_F(HydraulicDataTest, WaterQualityTimelinesAreSetAsAListWithTheFirstCurrent)
{
    // Setting an empty list signals even though no list was there before, where clearing would
    // stay silent.
    data.setWaterQualitySimulationResultTimelines({});
    EXPECT_EQ(recorder.take(), (QStringList {"WaterQualityTimelineChanged(0)"}));
    EXPECT_FALSE(data.waterQualitySimulationResultTimeline().has_value());
    EXPECT_EQ(data.waterQualitySimulationStatus(), nullptr);

    WaterQualitySimulationResultTimeline chemical = waterAgeRun({0}, j1);
    chemical.analysisType = WaterQualityAnalysisType::Chemical;
    // The first timeline becomes the current one, so the signal carries 1 for its state 1,
    // whatever state 3 on the second says. No hydraulic run is needed for this.
    data.setWaterQualitySimulationResultTimelines({chemical, waterAgeRun({0}, j1, 3)});
    EXPECT_EQ(recorder.take(), (QStringList {"WaterQualityTimelineChanged(1)"}));
    EXPECT_EQ(data.waterQualitySimulationResultTimeline()->analysisType,
              WaterQualityAnalysisType::Chemical);
    EXPECT_EQ(data.waterQualitySimulationResultTimelines().size(), 2);
}

TEST_F(HydraulicDataTest, WaterQualityResultFollowsTheHydraulicTime)
{
    data.setSimulationResultTimeline(completeRun({0, 3600, 7200}));
    data.setWaterQualitySimulationResultTimeline(waterAgeRun({0, 1800, 3600, 5400}, j1));

    // The result taken is the latest one not after the hydraulic time: 7200 s has no exact match
    // and gives 5400, while 3600 is matched exactly. A run starting at 4000 has nothing to offer
    // at 3600, so the answer is null, not the nearest later result.
    data.setCurrentSimulationResultIndex(2);
    EXPECT_EQ(data.currentWaterQualitySimulationResult()->timeS, 5400);
    data.setCurrentSimulationResultIndex(1);
    EXPECT_EQ(data.currentWaterQualitySimulationResult()->timeS, 3600);
    EXPECT_EQ(data.currentWaterQualitySimulationResult(WaterQualityAnalysisType::WaterAge)->timeS,
              3600);
    EXPECT_EQ(data.currentWaterQualitySimulationResult(WaterQualityAnalysisType::Chemical),
              nullptr);

    data.setWaterQualitySimulationResultTimeline(waterAgeRun({4000}, j1));
    EXPECT_EQ(data.currentWaterQualitySimulationResult(), nullptr) << "first result later";
}

TEST_F(HydraulicDataTest, AnalysisLookupTakesTheFirstShownTimelineOfThatAnalysis)
{
    data.setSimulationResultTimeline(completeRun({0, 3600}));
    // States 3, 2, 1 make the first timeline hidden and the other two usable. The lookup without
    // an argument looks at the first one and gets null; the lookup by analysis skips it and takes
    // the second, where 3600 s is results[1]. The third would have given 1800 s.
    data.setWaterQualitySimulationResultTimelines({waterAgeRun({0}, j1, 3),
                                                   waterAgeRun({0, 3600}, j1, 2),
                                                   waterAgeRun({0, 1800}, j1, 1)});
    data.setCurrentSimulationResultIndex(1);

    EXPECT_FALSE(data.hasWaterQualitySimulationResults()) << "the first has no results";
    EXPECT_EQ(data.currentWaterQualitySimulationResult(), nullptr);
    const WaterQualitySimulationResult* result =
        data.currentWaterQualitySimulationResult(WaterQualityAnalysisType::WaterAge);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result, &data.waterQualitySimulationResultTimelines()[1].results[1]);
}

TEST_F(HydraulicDataTest, SourceTraceOrigin)
{
    WaterQualitySolverOptions trace;
    trace.analysisType = WaterQualityAnalysisType::SourceTrace;
    trace.sourceTraceNodeUuid = r1;
    WaterQualitySolverOptions age;
    age.analysisType = WaterQualityAnalysisType::WaterAge;
    NetworkHydraulic network = data.networkHydraulic();
    data.setSimulationResultTimeline(completeRun({0}));
    recorder.take();

    // The trace options stand second, so the origin has to be found by analysis type and not by
    // position. The replacement takes down the visible run before it announces the new extent and
    // geometry.
    data.replaceNetworkHydraulic(network, {age, trace});
    EXPECT_EQ(recorder.take(),
              (QStringList {"TimelineChanged(0)", "CurrentResultChanged(-1)", "BoundingBoxChanged",
                            "GeometryChanged", "WaterQualityOptionsChanged", "NetworkLoaded"}));
    EXPECT_EQ(data.sourceTraceOriginNodeUuid(), r1);

    EXPECT_FALSE(data.setSourceTraceOriginNodeUuid(p1)) << "a pipe is no node";
    EXPECT_TRUE(data.setSourceTraceOriginNodeUuid(r1));
    EXPECT_TRUE(recorder.take().isEmpty()) << "the present origin";

    // Trace results depend on their origin, and a changed origin drops the stored quality runs;
    // the run set here makes that visible. A null uuid is accepted as "no origin", whereas a
    // pipe's uuid was refused.
    data.setWaterQualitySimulationResultTimeline(waterAgeRun({0}, j1));
    recorder.take();
    EXPECT_TRUE(data.setSourceTraceOriginNodeUuid(QUuid()));
    EXPECT_EQ(recorder.take(),
              (QStringList {"WaterQualityTimelineChanged(0)", "WaterQualityOptionsChanged"}));
    EXPECT_TRUE(data.sourceTraceOriginNodeUuid().isNull());
    EXPECT_TRUE(data.simulationQualityRunOptions()[1].sourceTraceNodeUuid.isNull());
    EXPECT_TRUE(data.waterQualitySimulationResultTimelines().isEmpty());

    EXPECT_TRUE(data.setSourceTraceOriginNodeUuid(t1));
    EXPECT_EQ(data.simulationQualityRunOptions()[1].sourceTraceNodeUuid, t1);
    EXPECT_TRUE(data.simulationQualityRunOptions()[0].sourceTraceNodeUuid.isNull());
}

TEST_F(HydraulicDataTest, ErrorEntitiesAreResolvedFromTheStatusAndErrorDiagnostics)
{
    using EntityType = HydraulicSimulationStatusEnums::EntityType;
    HydraulicSimulationResultTimeline failed = completeRun({});
    // The failing entity is named just as a node; looking R1 up in the network is what turns it
    // into a reservoir.
    failed.status.ok = false;
    failed.status.entityType = EntityType::Node;
    failed.status.entityUuid = r1;
    const auto diagnostic = [](HydraulicSimulationDiagnosticSeverity severity, EntityType type,
                               const QUuid& uuid) {
        HydraulicSimulationDiagnostic d;
        d.severity = severity;
        d.entityType = type;
        d.entityUuid = uuid;
        return d;
    };
    using Severity = HydraulicSimulationDiagnosticSeverity;
    // Two entities survive from these six entries. P1 is named twice, as a general link and as a
    // pipe, and ends up as one pipe. The tank is dropped as a mere warning, the demand point
    // because it is neither node nor link, and the random uuid because the network has no such
    // node. V1 stays. R1 comes from the status and is not in this list.
    failed.diagnostics = {diagnostic(Severity::Error, EntityType::Link, p1),
                          diagnostic(Severity::Fatal, EntityType::Pipe, p1),
                          diagnostic(Severity::Warning, EntityType::Tank, t1),
                          diagnostic(Severity::Error, EntityType::DemandPoint, dp1),
                          diagnostic(Severity::Error, EntityType::Node, QUuid::createUuid()),
                          diagnostic(Severity::Error, EntityType::Valve, v1)};
    data.setSimulationResultTimeline(failed);

    EXPECT_EQ(data.simulationErrorEntityUuid(), r1);
    EXPECT_EQ(data.simulationErrorEntityType(), InfrastructureEntity::Reservoir);
    EXPECT_EQ(data.simulationErrorEntities(),
              (QHash<QUuid, InfrastructureEntity> {{p1, InfrastructureEntity::Pipe},
                                                   {v1, InfrastructureEntity::Valve}}));

    // A link named by its general kind resolves through the network, so a
    // deletion takes it off the list.
    failed.diagnostics = {diagnostic(Severity::Error, EntityType::Link, p1)};
    data.setSimulationResultTimeline(failed);
    EXPECT_EQ(data.simulationErrorEntities(),
              (QHash<QUuid, InfrastructureEntity> {{p1, InfrastructureEntity::Pipe}}));
    data.clearSimulationResultTimeline();
    EXPECT_TRUE(data.simulationErrorEntities().isEmpty());
    data.setSimulationResultTimeline(failed);
    EXPECT_EQ(data.simulationErrorEntities().size(), 1);
    ASSERT_TRUE(data.deletePipe(p1));
    EXPECT_TRUE(data.simulationErrorEntities().isEmpty());

    // A demand point named by the status gives the type None. Once ok is true the status names no
    // failing entity, even though its uuid field still holds DP1.
    failed.status.entityType = EntityType::DemandPoint;
    failed.status.entityUuid = dp1;
    data.setSimulationResultTimeline(failed);
    EXPECT_EQ(data.simulationErrorEntityType(), InfrastructureEntity::None);

    failed.status.ok = true;
    data.setSimulationResultTimeline(failed);
    EXPECT_TRUE(data.simulationErrorEntityUuid().isNull());
}

TEST_F(HydraulicDataTest, RenderSnapshotIsBuiltOncePerGeometryRevision)
{
    const NetworkRenderSnapshot& first = data.networkRenderSnapshot();
    // Kept to compare buffer addresses: an unchanged address means the cached nodes were reused.
    // It must not be dereferenced, as the rebuild further down may free that buffer.
    const void* nodes = first.nodes.constData();
    EXPECT_EQ(first.geometryRevision, data.geometryRevision());
    EXPECT_EQ(data.networkRenderSnapshot().nodes.constData(), nodes) << "no rebuild";

    // A diameter does not affect positions or heights, so the cached snapshot just takes on the
    // new visual revision. The elevation set further down is part of each render node and
    // therefore forces a new build.
    data.setPipeDiameterMm(p1, 300.0);
    const NetworkRenderSnapshot& recoloured = data.networkRenderSnapshot();
    EXPECT_EQ(recoloured.nodes.constData(), nodes) << "an attribute change builds nothing";
    EXPECT_EQ(recoloured.visualRevision, data.visualRevision());

    data.setJunctionElevationM(j1, 12.0);
    const NetworkRenderSnapshot& rebuilt = data.networkRenderSnapshot();
    EXPECT_NE(rebuilt.nodes.constData(), nodes);
    EXPECT_EQ(rebuilt.geometryRevision, data.geometryRevision());
    EXPECT_EQ(rebuilt.nodes.first().elevationM, 12.0);
}

TEST_F(HydraulicDataTest, LookupsAndRequests)
{
    EXPECT_EQ(data.nodeEntityType(t1), InfrastructureEntity::Tank);
    EXPECT_EQ(data.nodeEntityType(p1), std::nullopt);
    EXPECT_EQ(data.linkEntityType(v1), InfrastructureEntity::Valve);
    EXPECT_EQ(data.linkEntityType(QUuid()), std::nullopt);
    EXPECT_EQ(data.nodeCommonData(InfrastructureEntity::Junction, j2)->id, "J2");
    EXPECT_FALSE(data.nodeCommonData(InfrastructureEntity::Reservoir, j2).has_value());
    EXPECT_FALSE(data.nodeCommonData(InfrastructureEntity::Pipe, p1).has_value());
    EXPECT_EQ(data.linkCommonData(InfrastructureEntity::Pump, pu1)->id, "PU1");

    // Of these eleven requests five send a signal. The uuid has to exist and belong to the type
    // named with it, so J1 or V1 named as a pipe is passed over in silence, as is the type None.
    data.requestEntityLocate(InfrastructureEntity::DemandPoint, QUuid::createUuid());
    data.requestEntityLocate(InfrastructureEntity::DemandPoint, j1);
    data.requestEntityLocate(InfrastructureEntity::Pipe, j1);
    data.requestEntityLocate(InfrastructureEntity::DemandPoint, dp1);
    data.requestEntityLocate(InfrastructureEntity::Valve, v1);
    data.requestDemandPointAttachmentSelection(p1);
    data.requestDemandPointAttachmentSelection(dp2);
    data.setSelectedUuid(InfrastructureEntity::Pipe, v1);
    data.setSelectedUuid(InfrastructureEntity::Valve, v1);
    data.setSelectedUuid(InfrastructureEntity::DemandPoint, dp3);
    data.setSelectedUuid(InfrastructureEntity::None, j1);
    EXPECT_EQ(recorder.take(),
              (QStringList {"LocateRequested(7,DP1)", "LocateRequested(6,V1)",
                            "AttachmentSelectionRequested(DP2)", "SelectedValve(V1)",
                            "SelectedDemandPoint(DP3)"}));
}

// A listener may change the network before the next listener reads the
// selected record; that record must not point into the old list. The list is
// large, so that freeing it returns its memory to the system.
TEST(HydraulicDataSelection, EveryListenerGetsTheRecordWhateverEarlierListenersDid)
{
    HydraulicData data;
    NetworkHydraulic network;
    for (int i = 1; i <= 5000; ++i) {
        HydraulicNodeJunction junction;
        junction.id = QStringLiteral("J%1").arg(i);
        junction.uuid = QUuid::createUuid();
        network.junctions.append(junction);
    }
    const QUuid selected = network.junctions.first().uuid;
    // Moving matters: QList shares its data, so a local copy would keep the old records alive and
    // a dangling reference would still read correctly. The uuid is taken beforehand because the
    // moved list can no longer be relied on.
    data.replaceNetworkHydraulic(std::move(network), {});

    QString seen;
    // Direct connections run in the order they were made, so this listener empties the model while
    // the same emission still has the second listener to serve.
    QObject::connect(&data, &HydraulicData::signalSelectedJunction,
                     [&data](const HydraulicNodeJunction&) {
                         data.replaceNetworkHydraulic(NetworkHydraulic(), {});
                     });
    QObject::connect(&data, &HydraulicData::signalSelectedJunction,
                     [&seen](const HydraulicNodeJunction& junction) { seen = junction.id; });
    data.setSelectedUuid(InfrastructureEntity::Junction, selected);

    EXPECT_EQ(seen, "J1");
}
