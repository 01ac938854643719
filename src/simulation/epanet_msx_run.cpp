/*
 * Runs a multi-species water-quality simulation through the EPANET-MSX library and fills a
 * timeline with results, diagnostics and a validity. The run checks its inputs, writes the INP and
 * MSX texts to a scratch directory and takes a global lock. It then opens the library, loads
 * stored hydraulics, maps species and entities to library indices, steps, closes and settles the
 * status. Library functions are reached through a table of pointers, and a RunContext carries what
 * the helpers share. Once the library is open, a failure or an exception has to close it again,
 * because it holds one project for the whole process.
 */
#include "simulation/epanet_msx_run.h"

#include "engine/epanet2.h"
#include "engine/msx/epanetmsx.h"
#include "model/hydraulic_simulation_diagnostic_from_status.h"
#include "model/network_hydraulic.h"
#include "model/throwing_hash.h"
#include "simulation/epanet_cancel_request.h"
#include "simulation/adapter/epanet_diagnostic_helpers.h"
#include "simulation/epanet_msx_units.h"
#include "simulation/epanet_msx_writer.h"
#include "simulation/epanet_timeline_keeper.h"
#include "simulation/adapter/epanet_status_helpers.h"
#include "simulation/adapter/scratch_directory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

#include <cmath>
#include <vector>

using namespace HydraulicSimulationStatusEnums;

namespace {

using Severity = HydraulicSimulationDiagnosticSeverity;
using Validity = MultiSpeciesSimulationResultValidity;

// Object types in the library's own numbering: nodes and links are used to read concentrations,
// species to count them and to read their ids.
constexpr int kSpeciesObject = 3;
constexpr int kNodeObject = 0;
constexpr int kLinkObject = 1;
constexpr int kErrorTextLength = 255;

// A species of the model joined to its index in the library, with the type and units that the
// conversion of its values needs.
struct IndexedSpecies {
    QString id;
    QUuid uuid;
    int msxIndex = 0;
    MultiSpeciesSpeciesType type = MultiSpeciesSpeciesType::Bulk;
    MultiSpeciesUnits units = MultiSpeciesUnits::Milligrams;
};

// index is the engine's number for the node or link, valid only while this project is open; 0
// means not yet looked up.
struct IndexedEntity {
    QString id;
    QUuid uuid;
    int index = 0;
};

// What the run knows of the network and the library once both are open.
struct RunContext {
    // The references point at the arguments of run and at its call table, so a context must not
    // outlive that call.
    const EpanetMsxCalls& calls;
    const NetworkHydraulic& network;
    MultiSpeciesSimulationResultTimeline& timeline;
    EpanetResultBudget& budget;
    const std::function<bool()>& cancel;
    // Holds only the species chosen for output, and the lists below only enabled entities. All are
    // filled before the first step and stay unchanged while stepping.
    QList<IndexedSpecies> species;
    QList<IndexedEntity> junctions, reservoirs, tanks, pipes, pumps, valves;
};

// 17 significant digits tell any two different doubles apart, so two times that differ in the last
// bit do not read the same in a message.
QString g17(double value)
{
    return QString::number(value, 'g', 17);
}

// A default status counts as ok, which the chains of checks below rely on; only the backend's name
// is added.
HydraulicSimulationStatus msxSuccessStatus()
{
    HydraulicSimulationStatus status;
    status.backend = QStringLiteral("EPANET-MSX");
    return status;
}

// For failures found by this code itself, with no library code to look up. msxErrorStatus builds
// on it and adds the code, the function and the library's text.
HydraulicSimulationStatus msxAdapterErrorStatus(Stage stage, Operation operation, EntityType entityType,
    const QString& entityId, const QUuid& entityUuid, const QString& message)
{
    HydraulicSimulationStatus status =
        makeEpanetStatus(stage, operation, entityType, entityId, entityUuid, message);
    status.backend = QStringLiteral("EPANET-MSX");
    return status;
}

// engineText picks the table in which the code is looked up: ENgeterror for the EN calls and for
// MSXENopen and MSXENclose, MSXgeterror for the other MSX calls. The wrong choice would give the
// words of an unrelated error.
HydraulicSimulationStatus msxErrorStatus(const EpanetMsxCalls& calls, int code, Stage stage,
    Operation operation, const QString& functionName, EntityType entityType, const QString& entityId,
    const QUuid& entityUuid, const QString& message, bool engineText)
{
    HydraulicSimulationStatus status =
        msxAdapterErrorStatus(stage, operation, entityType, entityId, entityUuid, message);
    status.backendCode = code;
    status.backendFunction = functionName;
    // Filled with zeros and longer than the length handed over, so the text still ends in a zero
    // when all 255 characters are used.
    QByteArray buffer(kErrorTextLength + 2, '\0');
    if (engineText)
        calls.ENgeterror(code, buffer.data(), kErrorTextLength);
    else
        calls.MSXgeterror(code, buffer.data(), kErrorTextLength);
    status.backendMessage = QString::fromUtf8(buffer.constData());
    return status;
}

// A failure of the whole run, named after the network.
HydraulicSimulationStatus runFailure(const RunContext& context, int code, Stage stage, Operation operation,
    const QString& functionName, const QString& message, bool engineText = false)
{
    return msxErrorStatus(context.calls, code, stage, operation, functionName, EntityType::MultiSpeciesSolver,
        context.network.name, context.network.uuid, message, engineText);
}

HydraulicSimulationStatus adapterFailure(
    const NetworkHydraulic& network, Stage stage, Operation operation, const QString& message)
{
    return msxAdapterErrorStatus(stage, operation, EntityType::MultiSpeciesSolver, network.name, network.uuid, message);
}

bool writeTextFile(const QString& path, const QString& text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.write(text.toUtf8());
    file.close();
    // QFile buffers what is written, so a full disk may show only when close flushes it; the error
    // is therefore read afterwards.
    return file.error() == QFileDevice::NoError;
}

// Each failure becomes a diagnostic, but first keeps the earliest, so a failed close after a
// failed step does not hide the cause.
void appendMsxFailure(MultiSpeciesSimulationResultTimeline& timeline, const HydraulicSimulationStatus& status,
    HydraulicSimulationStatus& first, Severity severity)
{
    if (status.ok)
        return;
    timeline.diagnostics.append(diagnosticFromStatus(status, severity));
    if (first.ok)
        first = status;
}

// For failures that come before any step, when there is nothing to keep.
void failTimeline(MultiSpeciesSimulationResultTimeline& timeline, const HydraulicSimulationStatus& status)
{
    timeline.status = status;
    timeline.validity = Validity::NoResults;
    timeline.diagnostics.append(diagnosticFromStatus(status, Severity::Fatal));
}

// A cancelled run is no failure: the status is ok, and the validity tells whether any results were
// kept before the stop.
HydraulicSimulationStatus endCancelled(MultiSpeciesSimulationResultTimeline& timeline, bool& cancelled)
{
    cancelled = true;
    timeline.status = msxSuccessStatus();
    timeline.validity = timeline.results.isEmpty() ? Validity::None : Validity::Partial;
    return timeline.status;
}

// Drops what an earlier run left but keeps a valid timestamp set by the caller; without one the
// current UTC time is used.
void resetTimeline(MultiSpeciesSimulationResultTimeline& timeline)
{
    const QDateTime stamp = timeline.timestamp;
    timeline = MultiSpeciesSimulationResultTimeline();
    timeline.timestamp = stamp.isValid() ? stamp : QDateTime::currentDateTimeUtc();
}

// ------------------------------------------------------------------ species

HydraulicSimulationStatus mapSpecies(RunContext& context, const MultiSpeciesRunOptions& options, int count)
{
    // The library gives a species back by its id alone, so the id leads to the UUID, and the UUID
    // to the type and units.
    ThrowingHash<QString, QUuid> uuidById;
    ThrowingHash<QUuid, MultiSpeciesSpeciesType> typeByUuid;
    ThrowingHash<QUuid, MultiSpeciesUnits> unitsByUuid;
    for (const MultiSpeciesSpecies& species : context.network.multiSpecies.species) {
        uuidById.insert(species.id, species.uuid);
        typeByUuid.insert(species.uuid, species.type);
        unitsByUuid.insert(species.uuid, species.units);
    }
    // Library indices start at 1. Each id is asked for, so the order of the species in the model
    // need not be that of the library.
    for (int i = 1; i <= count; ++i) {
        const QString indexDetail = QStringLiteral("MSX species index: %1").arg(i);
        int length = 0;
        if (const int code = context.calls.MSXgetIDlen(kSpeciesObject, i, &length)) {
            HydraulicSimulationStatus status = runFailure(context, code, Stage::ReadResults, Operation::ResolveEntity,
                "MSXgetIDlen", "Failed to read a multi-species identifier length");
            status.details = {indexDetail};
            return status;
        }
        // One byte more than the id takes, for the closing zero: 3 characters need 4 bytes. A
        // negative length counts as 0.
        QByteArray buffer(std::max(length, 0) + 1, '\0');
        if (const int code = context.calls.MSXgetID(kSpeciesObject, i, buffer.data(), static_cast<int>(buffer.size()))) {
            HydraulicSimulationStatus status = runFailure(context, code, Stage::ReadResults, Operation::ResolveEntity,
                "MSXgetID", "Failed to read a multi-species identifier");
            status.details = {indexDetail};
            return status;
        }
        const QString id = QString::fromUtf8(buffer.constData());
        const QUuid uuid = uuidById.value(id);
        // An id missing from the model yields a null UUID. Such a species stops the run, since its
        // values could be assigned to nothing.
        if (uuid.isNull()) {
            HydraulicSimulationStatus status = adapterFailure(context.network, Stage::ReadResults,
                Operation::ResolveEntity, "EPANET-MSX returned a species that cannot be mapped back to the ZARVO model");
            status.backendFunction = "MSXgetID";
            status.details = {QStringLiteral("Species: %1").arg(id), indexDetail};
            return status;
        }
        // An empty choice means every species. The filter comes after the check above, so an
        // unknown species fails the run even when it was not asked for. A species left out here
        // has neither its concentrations nor its mass balance read.
        if (options.outputSpeciesUuids.isEmpty() || options.outputSpeciesUuids.contains(uuid)) {
            context.species.append({id, uuid, i, typeByUuid.value(uuid, MultiSpeciesSpeciesType::Bulk),
                unitsByUuid.value(uuid, MultiSpeciesUnits::Milligrams)});
        }
    }
    return msxSuccessStatus();
}

// ------------------------------------------------------------------ indices

// Entities left out of the engine network (disabled ones) are passed over:
// the engine input text holds the enabled entities only.
template <typename Records>
HydraulicSimulationStatus resolveIndices(const RunContext& context, const Records& records,
    EntityType entityType, QList<IndexedEntity>& out, bool nodes)
{
    for (const auto& record : records) {
        if (!record.metadata.enabled)
            continue;
        int index = 0;
        const QByteArray id = record.id.toUtf8();
        // These are engine calls rather than MSX ones, so a failure below takes its text from
        // ENgeterror.
        const int code = nodes ? context.calls.ENgetnodeindex(id.constData(), &index)
                               : context.calls.ENgetlinkindex(id.constData(), &index);
        if (code != 0) {
            return msxErrorStatus(context.calls, code, Stage::ReadResults, Operation::ResolveEntity,
                nodes ? "ENgetnodeindex" : "ENgetlinkindex", entityType, record.id, record.uuid,
                QStringLiteral("Failed to resolve an EPANET %1 index while preparing multi-species result reads")
                    .arg(nodes ? "node" : "link"),
                true);
        }
        out.append({record.id, record.uuid, index});
    }
    return msxSuccessStatus();
}

template <typename Records>
HydraulicSimulationStatus resolveNodeIndices(
    const RunContext& context, const Records& records, EntityType entityType, QList<IndexedEntity>& out)
{
    return resolveIndices(context, records, entityType, out, true);
}

template <typename Records>
HydraulicSimulationStatus resolveLinkIndices(
    const RunContext& context, const Records& records, EntityType entityType, QList<IndexedEntity>& out)
{
    return resolveIndices(context, records, entityType, out, false);
}

// Each list is resolved only while the status is ok, so the first failure skips the rest and is
// the one returned. Nodes and links have separate numbering in the engine, hence the two lookups.
HydraulicSimulationStatus resolveAllIndices(RunContext& context)
{
    const NetworkHydraulic& network = context.network;
    HydraulicSimulationStatus status =
        resolveNodeIndices(context, network.junctions, EntityType::Junction, context.junctions);
    if (status.ok)
        status = resolveNodeIndices(context, network.reservoirs, EntityType::Reservoir, context.reservoirs);
    if (status.ok)
        status = resolveNodeIndices(context, network.tanks, EntityType::Tank, context.tanks);
    if (status.ok)
        status = resolveLinkIndices(context, network.pipes, EntityType::Pipe, context.pipes);
    if (status.ok)
        status = resolveLinkIndices(context, network.pumps, EntityType::Pump, context.pumps);
    if (status.ok)
        status = resolveLinkIndices(context, network.valves, EntityType::Valve, context.valves);
    return status;
}

// ------------------------------------------------------------------ reading

struct EntityKind {
    // One row describes one kind of entity: whose indices to use, how to ask the library, and what
    // a failure is to name.
    const QList<IndexedEntity>* entities;
    int objectType;
    EntityType entityType;
    Stage stage;
    Operation operation;
    bool includeWall;
    // A pointer to the member list that takes the records, so that one loop can fill all six lists
    // of a result.
    QList<MultiSpeciesSimulationResultEntity> MultiSpeciesSimulationResult::*records;
};

// The rows point at the lists inside context, so they must not be used after it is gone.
QList<EntityKind> entityKinds(const RunContext& context)
{
    using R = MultiSpeciesSimulationResult;
    // Wall species live on pipe walls, so only the pipe row includes them; junctions, reservoirs,
    // tanks, pumps and valves give bulk species only.
    return {
        {&context.junctions, kNodeObject, EntityType::Junction, Stage::ReadJunctionResults, Operation::ReadNodeResult, false, &R::nodesJunctions},
        {&context.reservoirs, kNodeObject, EntityType::Reservoir, Stage::ReadReservoirResults, Operation::ReadNodeResult, false, &R::nodesReservoirs},
        {&context.tanks, kNodeObject, EntityType::Tank, Stage::ReadTankResults, Operation::ReadNodeResult, false, &R::nodesTanks},
        {&context.pipes, kLinkObject, EntityType::Pipe, Stage::ReadPipeResults, Operation::ReadLinkResult, true, &R::linksPipes},
        {&context.pumps, kLinkObject, EntityType::Pump, Stage::ReadPumpResults, Operation::ReadLinkResult, false, &R::linksPumps},
        {&context.valves, kLinkObject, EntityType::Valve, Stage::ReadValveResults, Operation::ReadLinkResult, false, &R::linksValves},
    };
}

// Appends the values in the order of context.species and stops at the first failure, so after an
// error values may hold only a part.
HydraulicSimulationStatus readSpeciesValues(const RunContext& context, const EntityKind& kind,
    const IndexedEntity& entity, double time, QList<MultiSpeciesResultValue>& values)
{
    const MultiSpeciesAreaUnits areaUnits = context.network.multiSpecies.options.areaUnits;
    for (const IndexedSpecies& species : context.species) {
        if (species.type == MultiSpeciesSpeciesType::Wall && !kind.includeWall)
            continue;
        double concentration = 0.0;
        const int code = context.calls.MSXgetqual(kind.objectType, entity.index, species.msxIndex, &concentration);
        // A NaN or an infinity is a failure even when the call reports success. The library has no
        // code for that case, so it is told as the adapter's own and the function's name is added
        // by hand.
        if (code != 0 || !std::isfinite(concentration)) {
            HydraulicSimulationStatus status = code != 0
                ? msxErrorStatus(context.calls, code, kind.stage, kind.operation, "MSXgetqual", kind.entityType,
                      entity.id, entity.uuid, "Failed to read a multi-species concentration result", false)
                : msxAdapterErrorStatus(kind.stage, kind.operation, kind.entityType, entity.id, entity.uuid,
                      "EPANET-MSX returned a non-finite concentration result");
            if (code == 0)
                status.backendFunction = "MSXgetqual";
            status.property = Property::Quality;
            status.entityIndex = entity.index;
            status.details = {QStringLiteral("Species: %1").arg(species.id),
                QStringLiteral("Species UUID: %1").arg(species.uuid.toString(QUuid::WithoutBraces)),
                QStringLiteral("MSX species index: %1").arg(species.msxIndex),
                QStringLiteral("Simulation time: %1 s").arg(g17(time))};
            return status;
        }
        // The factor depends on the species' own units and type and on the network's area units,
        // so two species at one place may be divided by different numbers: 2500 with a factor of
        // 1000 is stored as 2.5.
        values.append({species.uuid, concentration / msxConcentrationFactor(species.units, species.type, areaUnits)});
    }
    return msxSuccessStatus();
}

// A failure leaves result partly filled; the step loop then drops the whole step rather than keep
// it incomplete.
HydraulicSimulationStatus readStep(const RunContext& context, double time, MultiSpeciesSimulationResult& result)
{
    for (const EntityKind& kind : entityKinds(context)) {
        for (const IndexedEntity& entity : *kind.entities) {
            MultiSpeciesSimulationResultEntity record{entity.id, entity.uuid, {}};
            const HydraulicSimulationStatus status = readSpeciesValues(context, kind, entity, time, record.values);
            if (!status.ok)
                return status;
            (result.*kind.records).append(record);
        }
    }
    return msxSuccessStatus();
}

HydraulicSimulationStatus readMassBalance(const RunContext& context, MultiSpeciesSimulationResult& result)
{
    for (const IndexedSpecies& species : context.species) {
        double ratio = 0.0;
        const int bridge = context.calls.zarvoMsxGetMassBalanceRatio(species.msxIndex, &ratio);
        // The call's own status goes into the details as a number and is not looked up among the
        // MSX errors. A ratio that is not finite fails the same way, so both values are shown.
        if (bridge != 0 || !std::isfinite(ratio)) {
            HydraulicSimulationStatus status = adapterFailure(context.network, Stage::ReadStatistics,
                Operation::ReadStatistic, "Failed to read the EPANET-MSX species mass-balance ratio");
            status.backendFunction = "zarvoMsxGetMassBalanceRatio";
            status.property = Property::Quality;
            status.details = {QStringLiteral("Species: %1").arg(species.id),
                QStringLiteral("Species UUID: %1").arg(species.uuid.toString(QUuid::WithoutBraces)),
                QStringLiteral("MSX species index: %1").arg(species.msxIndex),
                QStringLiteral("Bridge status: %1").arg(bridge), QStringLiteral("Mass-balance ratio: %1").arg(g17(ratio))};
            return status;
        }
        result.massBalanceRatios.append({species.uuid, ratio});
    }
    return msxSuccessStatus();
}

// ------------------------------------------------------------------ stepping

// Steps to the end; the first failure, or success. cancelled is set when
// the predicate stopped the loop.
HydraulicSimulationStatus stepLoop(RunContext& context, bool& cancelled)
{
    MultiSpeciesSimulationResultTimeline& timeline = context.timeline;
    const NetworkHydraulic& network = context.network;
    using Keeper = EpanetTimelineKeeper<MultiSpeciesSimulationResult>;
    // Each result passes through the keeper, which holds the timeline within the budget. Its
    // warnings arrive through the lambda, which refers to the timeline and the network, so both
    // must last as long as the keeper may warn.
    Keeper& keeper = Keeper::enlist(
        timeline.results, context.budget, EpanetReportingTimes::of(network), QStringLiteral("multi-species time steps"),
        [&timeline, &network](const QString& warning) {
            timeline.diagnostics.append(diagnosticFromStatus(
                adapterFailure(network, Stage::RunQuality, Operation::StepMultiSpecies, warning), Severity::Warning));
        });
    HydraulicSimulationStatus first = msxSuccessStatus();
    double time = 0.0;
    // Only MSXstep knows the time left, so a value above 0 lets the first step happen. A negative
    // previous time marks that no step has been kept yet.
    double left = 1.0;
    double previous = -1.0;
    while (left > 0.0) {
        // Asked before each step so that a request made during opening stops the run before any
        // stepping.
        if (cancelRequested(context.cancel)) {
            cancelled = true;
            break;
        }
        // Writes the time reached and the time still left; the loop runs on the second, not on the
        // duration stored in the network.
        if (const int code = context.calls.MSXstep(&time, &left)) {
            appendMsxFailure(timeline, runFailure(context, code, Stage::RunQuality, Operation::StepMultiSpecies,
                "MSXstep", "Failed to advance the multi-species timestep"), first, Severity::Fatal);
            break;
        }
        // Must come before the values are used: a NaN in left would fail the loop's test and end
        // the run as if it were complete.
        if (!std::isfinite(time) || !std::isfinite(left) || time < 0.0 || left < 0.0) {
            HydraulicSimulationStatus status = adapterFailure(context.network, Stage::RunQuality,
                Operation::StepMultiSpecies, "EPANET-MSX returned an invalid simulation time");
            status.backendFunction = "MSXstep";
            status.details = {QStringLiteral("Simulation time: %1").arg(g17(time)),
                QStringLiteral("Time left: %1").arg(g17(left))};
            appendMsxFailure(timeline, status, first, Severity::Fatal);
            break;
        }
        // The time has to grow strictly, or the loop might never end and the timeline would hold
        // the same time twice. The first step may be at 0, as previous is still -1; after a step
        // at 300, another at 300 fails and one at 600 passes.
        if (previous >= 0.0 && previous >= time) {
            HydraulicSimulationStatus status = adapterFailure(context.network, Stage::RunQuality,
                Operation::StepMultiSpecies, "EPANET-MSX simulation time did not advance");
            status.backendFunction = "MSXstep";
            status.details = {QStringLiteral("Previous simulation time: %1").arg(g17(previous)),
                QStringLiteral("Current simulation time: %1").arg(g17(time))};
            appendMsxFailure(timeline, status, first, Severity::Fatal);
            break;
        }
        MultiSpeciesSimulationResult result;
        result.timeSeconds = time;
        result.status = msxSuccessStatus();
        HydraulicSimulationStatus status = readStep(context, time, result);
        // No time left marks the last step. The ratios belong to the run as a whole, so only the
        // last result carries them, and a run stopped earlier has none.
        if (status.ok && !(left > 0.0))
            status = readMassBalance(context, result);
        // The step that failed is not kept, but those before it are, which makes the timeline
        // partial.
        if (!status.ok) {
            appendMsxFailure(timeline, status, first, Severity::Error);
            break;
        }
        // The result is moved into the keeper and must not be used afterwards. A refusal ends the
        // run as an error in the keeper's own words.
        if (!keeper.keep(std::move(result))) {
            appendMsxFailure(timeline, adapterFailure(context.network, Stage::RunQuality, Operation::StepMultiSpecies,
                keeper.haltMessage(QStringLiteral("multi-species results"))), first, Severity::Error);
            return first;
        }
        // Also asked after the last step: a request seen here makes the run cancelled although its
        // final result has been kept.
        if (cancelRequested(context.cancel)) {
            cancelled = true;
            break;
        }
        // Updated only after the step was kept, so the check above compares with the last kept
        // time.
        previous = time;
    }
    // Reached by the breaks as well as by the normal end, so the keeper also settles the results
    // of a failed or cancelled run.
    keeper.finish();
    return first;
}

// The reaction model is closed before the engine project beneath it. A failure of the first call
// does not skip the second; both are reported, but first takes them only if the steps went well.
void closeLibrary(const RunContext& context, HydraulicSimulationStatus& first)
{
    if (const int code = context.calls.MSXclose()) {
        appendMsxFailure(context.timeline, runFailure(context, code, Stage::CloseQuality, Operation::CloseMultiSpecies,
            "MSXclose", "Failed to close the multi-species reaction model"), first, Severity::Error);
    }
    if (const int code = context.calls.MSXENclose()) {
        appendMsxFailure(context.timeline, runFailure(context, code, Stage::CloseQuality, Operation::CloseMultiSpecies,
            "MSXENclose", "Failed to close the EPANET project after the multi-species run", true),
            first, Severity::Error);
    }
}

HydraulicSimulationStatus finish(MultiSpeciesSimulationResultTimeline& timeline,
    const HydraulicSimulationStatus& first, bool& cancelled)
{
    // Cancelling goes before any failure: if closing fails after a cancel, the status is still ok
    // and the failure stays among the diagnostics.
    if (cancelled)
        return endCancelled(timeline, cancelled);
    if (first.ok) {
        timeline.status = msxSuccessStatus();
        timeline.validity = Validity::Complete;
        return timeline.status;
    }
    timeline.status = first;
    // A failure while closing comes after the steps, so results that exist are complete. A failure
    // while stepping leaves them partial, and without any result the stage makes no difference.
    if (timeline.results.isEmpty())
        timeline.validity = Validity::NoResults;
    else
        timeline.validity = first.stage == Stage::CloseQuality || first.stage == Stage::Cleanup
            ? Validity::Complete : Validity::Partial;
    return first;
}

// Failures before the first step end the run at once; the library is closed
// with its codes ignored.
HydraulicSimulationStatus failOpen(const RunContext& context, const HydraulicSimulationStatus& status)
{
    // The status was built before this call, while the library was still open to be asked for its
    // error text.
    failTimeline(context.timeline, status);
    context.calls.MSXclose();
    context.calls.MSXENclose();
    return status;
}

struct ScratchPaths {
    // Owns the encoded bytes whose pointers go to the library, so it must live until the library
    // is closed. Only the inp and msx files are written by this code.
    QByteArray inp, msx, rpt, out, hyd;
};

// From opening the model to its final status, the engine's project open.
HydraulicSimulationStatus runOpenEngine(RunContext& context, const MultiSpeciesRunOptions& options,
    const ScratchPaths& paths, bool& cancelled)
{
    const EpanetMsxCalls& calls = context.calls;
    if (const int code = calls.MSXopen(paths.msx.constData())) {
        const HydraulicSimulationStatus status = runFailure(context, code, Stage::RunQuality,
            Operation::OpenMultiSpecies, "MSXopen", "Failed to open the multi-species reaction model");
        failTimeline(context.timeline, status);
        // No reaction model was opened, so only the engine project has to be closed; later
        // failures go through failOpen, which closes both.
        calls.MSXENclose();
        return status;
    }
    // Stored hydraulics take the place of a new hydraulic solution, so they must come from the
    // same network as the INP text opened before.
    if (const int code = calls.MSXusehydfile(paths.hyd.constData())) {
        return failOpen(context, runFailure(context, code, Stage::RunQuality, Operation::RunMultiSpecies,
            "MSXusehydfile", "Failed to load the ZARVO EPANET hydraulic results for the multi-species run"));
    }
    int count = 0;
    if (const int code = calls.MSXgetcount(kSpeciesObject, &count)) {
        return failOpen(context, runFailure(context, code, Stage::ReadResults, Operation::ResolveEntity,
            "MSXgetcount", "Failed to read the multi-species species count"));
    }
    // Indices can be asked for only once the model is open, and they must be known before stepLoop
    // reads its first result.
    HydraulicSimulationStatus status = mapSpecies(context, options, count);
    if (status.ok)
        status = resolveAllIndices(context);
    if (!status.ok)
        return failOpen(context, status);
    if (const int code = calls.MSXinit(1)) {
        return failOpen(context, runFailure(context, code, Stage::RunQuality, Operation::InitializeMultiSpecies,
            "MSXinit", "Failed to initialize multi-species water-quality state"));
    }
    HydraulicSimulationStatus first = stepLoop(context, cancelled);
    // Closing happens whether the loop ended, failed or was cancelled, and before finish, so that
    // a failed close can still become the run's status.
    closeLibrary(context, first);
    return finish(context.timeline, first, cancelled);
}

// From opening the library to its final status; the caller holds the lock.
HydraulicSimulationStatus runOpen(RunContext& context, const MultiSpeciesRunOptions& options,
    const ScratchPaths& paths, bool& cancelled)
{
    const EpanetMsxCalls& calls = context.calls;
    if (const int code = calls.MSXENopen(paths.inp.constData(), paths.rpt.constData(), paths.out.constData())) {
        const HydraulicSimulationStatus status = runFailure(context, code, Stage::RunQuality,
            Operation::OpenMultiSpecies, "MSXENopen", "Failed to open the EPANET project for multi-species execution", true);
        failTimeline(context.timeline, status);
        return status;
    }
    // Memory that runs short would leave the library's one project open,
    // and no later run could open it again.
    try {
        return runOpenEngine(context, options, paths, cancelled);
    } catch (...) {
        // The return codes are dropped, and the exception goes on to the caller. The timeline gets
        // no final status on this path, so the caller has to supply one.
        calls.MSXclose();
        calls.MSXENclose();
        throw;
    }
}

// The library opens files by narrow C strings, so paths go through Qt's encoding for local file
// names.
QByteArray localPath(const QString& path)
{
    return QFile::encodeName(path);
}

} // namespace

// Filled by position, so the order must follow the members of EpanetMsxCalls: MSXclose and
// MSXENclose have the same type, and swapping them would still compile. The table is made once and
// lasts until the program ends.
const EpanetMsxCalls& epanetMsxLibraryCalls()
{
    static const EpanetMsxCalls calls{::MSXENopen, ::MSXopen, ::MSXusehydfile, ::MSXgetcount, ::MSXgetIDlen,
        ::MSXgetID, ::MSXinit, ::MSXstep, ::MSXgetqual, ::MSXclose, ::MSXENclose, ::MSXgeterror,
        ::zarvoMsxGetMassBalanceRatio, ::ENgetnodeindex, ::ENgetlinkindex, ::ENgeterror};
    return calls;
}

EpanetMsxProject::EpanetMsxProject() : calls_(epanetMsxLibraryCalls()) {}

// The functions given here replace the linked library for the whole run, including the lookups of
// indices and error texts.
EpanetMsxProject::EpanetMsxProject(const EpanetMsxCalls& calls) : calls_(calls) {}

HydraulicSimulationStatus EpanetMsxProject::run(const NetworkHydraulic& network,
    const MultiSpeciesRunOptions& options, const QString& inpText, const QString& hydraulicsPath,
    MultiSpeciesSimulationResultTimeline& timeline, EpanetResultBudget& budget, const std::function<bool()>& cancel,
    bool& cancelled) const
{
    // Both outputs are reset before the first way out, so no early return leaves the results of a
    // former run behind.
    cancelled = false;
    resetTimeline(timeline);
    if (cancelRequested(cancel))
        return endCancelled(timeline, cancelled);
    // Serves failures that come before the library is opened, so it records them and closes
    // nothing.
    auto fail = [&](Operation operation, const QString& message, const QString& detail = QString()) {
        HydraulicSimulationStatus status = adapterFailure(network, Stage::RunQuality, operation, message);
        if (!detail.isEmpty())
            status.details.append(detail);
        failTimeline(timeline, status);
        return status;
    };
    const QFileInfo hydraulics(hydraulicsPath);
    // isFile also refuses a directory that happens to exist at the path.
    if (hydraulicsPath.isEmpty() || !hydraulics.exists() || !hydraulics.isFile())
        return fail(Operation::RunMultiSpecies,
            "A reusable EPANET hydraulic results file is required for the multi-species run");
    if (inpText.trimmed().isEmpty())
        return fail(Operation::RunMultiSpecies,
            "A configured EPANET INP snapshot matching the reusable hydraulic results is required for the multi-species run");
    QString msxText;
    // The writer's failure is passed on in its own words instead of being told again here.
    const HydraulicSimulationStatus written = retrieveEpanetMsxText(network, options, msxText);
    if (!written.ok) {
        failTimeline(timeline, written);
        return written;
    }
    // Declared before the lock, so it is destroyed after the library has closed its files and the
    // lock is released.
    const ScratchDirectory directory("zarvo-msx-");
    if (!directory.isValid())
        return fail(Operation::OpenMultiSpecies, "Failed to create a temporary directory for the multi-species run",
                    directory.failure());
    const QString inpPath = directory.filePath("network.inp");
    const QString msxPath = directory.filePath("network.msx");
    if (!writeTextFile(inpPath, inpText) || !writeTextFile(msxPath, msxText))
        return fail(Operation::OpenMultiSpecies, "Failed to write the temporary INP/MSX files for the multi-species run");
    // Nothing polls for a cancel while the lock is waited for. A request made then takes effect at
    // the first poll of stepLoop, after the model has been opened.
    if (cancelRequested(cancel))
        return endCancelled(timeline, cancelled);

    // The library keeps one global project and drives the engine's default
    // project, so runs on different threads take turns.
    static QMutex msx_mutex;
    const QMutexLocker locker(&msx_mutex);
    RunContext context{calls_, network, timeline, budget, cancel, {}, {}, {}, {}, {}, {}, {}};
    const ScratchPaths paths{localPath(inpPath), localPath(msxPath), localPath(directory.filePath("network.rpt")),
        localPath(directory.filePath("network.out")), localPath(hydraulicsPath)};
    return runOpen(context, options, paths, cancelled);
}
