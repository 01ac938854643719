/*
 * Collects per entity what the last simulation reported, so that the table can mark rows and
 * explain the marks. entityTableDiagnostics() starts from the error entities the data already
 * knows, adds the single failed entity, and then reads the timeline for texts and warnings.
 * Without a timeline the error kinds are still returned, but there are no texts and no warnings.
 * Messages are first gathered in one list per UUID and joined last, so an entity with several
 * messages gets the heading once.
 */
#include "ui/hydraulic_entity_table_diagnostics.h"

#include "model/hydraulic_data.h"
#include "ui/hydraulic_entity_table_cells.h"

#include <QStringList>

namespace {

using Severity = HydraulicSimulationDiagnosticSeverity;
using Messages = QHash<QUuid, QStringList>;

// The message, else the back end's, else the fallback.
template <typename Status>
QString messageOf(const Status& status, const QString& fallback)
{
    if (!status.message.isEmpty())
        return status.message;
    return status.backendMessage.isEmpty() ? fallback : status.backendMessage;
}

// With the error heading, the messages "A" and "B" of one entity become three lines: the heading,
// A and B.
QHash<QUuid, QString> joinedTexts(const Messages& messages, const QString& heading)
{
    QHash<QUuid, QString> texts;
    texts.reserve(messages.size());
    for (auto it = messages.constBegin(); it != messages.constEnd(); ++it)
        texts.insert(it.key(), heading + it.value().join(u'\n'));
    return texts;
}

QHash<QUuid, QString> errorTexts(const HydraulicSimulationResultTimeline& timeline)
{
    const QString fallback = QStringLiteral("Simulation failed for this entity.");
    Messages messages;
    for (const HydraulicSimulationDiagnostic& diagnostic : timeline.diagnostics) {
        const bool error = diagnostic.severity == Severity::Error || diagnostic.severity == Severity::Fatal;
        // Diagnostics without an entity have no row to attach to and are left out.
        if (error && !diagnostic.entityUuid.isNull())
            messages[diagnostic.entityUuid].append(messageOf(diagnostic, fallback));
    }
    const HydraulicSimulationStatus& status = timeline.status;
    if (!status.ok && !status.entityUuid.isNull()) {
        // The lookup creates an empty list when no diagnostic named this entity, so a failed
        // status alone is enough to give it a text.
        QStringList& list = messages[status.entityUuid];
        const QString message = messageOf(status, fallback);
        // The status may repeat a message that a diagnostic already gave; it is then not listed
        // twice.
        if (!list.contains(message))
            list.append(message);
    }
    return joinedTexts(messages, QStringLiteral("Simulation error:\n"));
}

void collectWarnings(const HydraulicData& data, const HydraulicSimulationResultTimeline& timeline,
    EntityTableDiagnostics& diagnostics)
{
    const QString fallback = QStringLiteral("Simulation warning for this entity.");
    Messages messages;
    for (const HydraulicSimulationDiagnostic& diagnostic : timeline.diagnostics) {
        if (diagnostic.severity != Severity::Warning || diagnostic.entityUuid.isNull())
            continue;
        const InfrastructureEntity kind =
            EntityTableCells::diagnosticEntityType(&data, diagnostic.entityType, diagnostic.entityUuid);
        // Only a known kind can mark a row. The text is kept in either case, but the table shows
        // it only on a marked row.
        if (kind != InfrastructureEntity::None)
            diagnostics.warningEntities.insert(diagnostic.entityUuid, kind);
        messages[diagnostic.entityUuid].append(messageOf(diagnostic, fallback));
    }
    diagnostics.warningTexts = joinedTexts(messages, QStringLiteral("Simulation warning:\n"));
}

} // namespace

EntityTableDiagnostics entityTableDiagnostics(const HydraulicData& data)
{
    EntityTableDiagnostics diagnostics;
    diagnostics.errorEntities = data.simulationErrorEntities();
    const QUuid failed = data.simulationErrorEntityUuid();
    const InfrastructureEntity failedKind = data.simulationErrorEntityType();
    // Inserting replaces a kind already stored for the same UUID, so the failed entity's own type
    // wins.
    if (!failed.isNull() && failedKind != InfrastructureEntity::None)
        diagnostics.errorEntities.insert(failed, failedKind);
    const std::optional<HydraulicSimulationResultTimeline>& timeline = data.simulationResultTimeline();
    if (!timeline)
        return diagnostics;
    diagnostics.errorTexts = errorTexts(*timeline);
    collectWarnings(data, *timeline, diagnostics);
    return diagnostics;
}
