/*
 * Fills two collapsible groups of the inspector, one for simulation errors and one for warnings,
 * with the diagnostics that concern the shown entity. Each group is built once, starts hidden, and
 * is refilled by its refresh method on setup and again whenever the data object reports a changed
 * result timeline or a loaded network. A refresh selects the matching diagnostics from the
 * timeline, renders them into one HTML string and puts it into the group's single label. An empty
 * selection hides the group. When the data object reports the entity's diagnostics as stale, they
 * stay visible but are greyed and headed by a notice.
 */
#include "ui/entity_inspector_widget.h"

#include "model/hydraulic_data.h"
#include "model/hydraulic_simulation_diagnostic_from_status.h"
#include "ui/group_box_collapsible.h"

#include <QLabel>
#include <QMetaEnum>
#include <QStringList>
#include <QVBoxLayout>

namespace {

using Severity = HydraulicSimulationDiagnosticSeverity;

// Decides which group an entry belongs to: Error and Fatal share the error group, while Info lands
// in neither group because the warning group accepts Warning alone.
bool isErrorSeverity(Severity severity)
{
    return severity == Severity::Error || severity == Severity::Fatal;
}

// The default branch covers Error itself as well as any value without a case of its own.
QString severityWord(Severity severity)
{
    switch (severity) {
    case Severity::Info:
        return QStringLiteral("Info");
    case Severity::Warning:
        return QStringLiteral("Warning");
    case Severity::Fatal:
        return QStringLiteral("Fatal");
    default:
        return QStringLiteral("Error");
    }
}

// Turns an enum value into its declared name through Qt's meta-object system, so the enum must be
// registered with it (Q_ENUM or Q_ENUM_NS), otherwise this does not compile. A value that has no
// declared key gives an empty string.
template <typename Enum> QString enumKey(Enum value)
{
    const QMetaEnum meta = QMetaEnum::fromType<Enum>();
    return QString::fromLatin1(meta.valueToKey(static_cast<int>(value)));
}

// Stage, operation, property and back-end context, each part only when set.
QString contextText(const HydraulicSimulationDiagnostic& diagnostic)
{
    using namespace HydraulicSimulationStatusEnums;
    QStringList parts;
    if (diagnostic.stage != Stage::None)
        parts << QStringLiteral("Stage: %1").arg(enumKey(diagnostic.stage));
    if (diagnostic.operation != Operation::None)
        parts << QStringLiteral("Operation: %1").arg(enumKey(diagnostic.operation));
    if (diagnostic.property != Property::None)
        parts << QStringLiteral("Property: %1").arg(enumKey(diagnostic.property));
    if (!diagnostic.backend.isEmpty())
        parts << QStringLiteral("Backend: %1").arg(diagnostic.backend);
    if (!diagnostic.backendFunction.isEmpty())
        parts << QStringLiteral("Backend operation: %1").arg(diagnostic.backendFunction);
    // Zero counts as "no code", so a back-end code of 0 is left out of the line.
    if (diagnostic.backendCode != 0)
        parts << QStringLiteral("Backend code: %1").arg(diagnostic.backendCode);
    return parts.join(QStringLiteral(" \u00b7 "));
}

// Every model text is escaped: messages may carry "<" or "&" from input files.
QString simulationDiagnosticHtml(const HydraulicSimulationDiagnostic& diagnostic, bool outdated)
{
    const QString grey = QStringLiteral("#808080");
    // Outdated is tested first and overrides the severity: an outdated Fatal entry is grey, a
    // current one red.
    const QString colour = outdated ? grey
        : diagnostic.severity == Severity::Warning ? QStringLiteral("#c77800")
                                                   : QStringLiteral("#d00000");
    QString message = diagnostic.message;
    if (message.isEmpty()) {
        message = isErrorSeverity(diagnostic.severity) ? QStringLiteral("Simulation error")
                                                       : QStringLiteral("Simulation warning");
    }
    // The three values go into one arg() call, which replaces all the markers in a single pass.
    // With chained calls, a message that itself contains "%1" or "%2" would be taken for a marker
    // and filled by a later argument.
    QString html = QStringLiteral("<p><span style=\"color:%1; font-weight:600;\">%2</span><br><b>%3</b>")
                       .arg(colour, severityWord(diagnostic.severity).toHtmlEscaped(),
                           message.toHtmlEscaped());
    const QString context = contextText(diagnostic);
    if (!context.isEmpty()) {
        html += QStringLiteral("<br><span style=\"color:%1;\">%2</span>")
                    .arg(outdated ? grey : QStringLiteral("#606060"), context.toHtmlEscaped());
    }
    // The comparison uses the diagnostic's own message, not the fallback heading chosen above. An
    // entry with an empty message and a back-end text therefore shows "Simulation error" or
    // "Simulation warning" with the back-end text below it, while identical texts are printed
    // once.
    if (!diagnostic.backendMessage.isEmpty() && diagnostic.backendMessage != diagnostic.message) {
        html += QStringLiteral("<br><b>Backend message:</b> %1")
                    .arg(diagnostic.backendMessage.toHtmlEscaped());
    }
    if (!diagnostic.details.isEmpty()) {
        html += QStringLiteral("<br><b>Details</b><ul>");
        for (const QString& detail : diagnostic.details)
            html += QStringLiteral("<li>%1</li>").arg(detail.toHtmlEscaped());
        html += QStringLiteral("</ul>");
    }
    return html + QStringLiteral("</p>");
}

// Only UUIDs match; a failed run whose status names the entity stands in
// for a list without errors for it.
QList<HydraulicSimulationDiagnostic> entityDiagnostics(const HydraulicData* data,
    const QUuid& uuid, bool errors)
{
    QList<HydraulicSimulationDiagnostic> selected;
    // The null check on the uuid matters: two null UUIDs compare equal, so without it an unbound
    // inspector would collect every diagnostic that names no entity.
    if (!data || uuid.isNull() || !data->simulationResultTimeline())
        return selected;
    const HydraulicSimulationResultTimeline& timeline = *data->simulationResultTimeline();
    for (const HydraulicSimulationDiagnostic& diagnostic : timeline.diagnostics) {
        const bool wanted = errors ? isErrorSeverity(diagnostic.severity)
                                   : diagnostic.severity == Severity::Warning;
        if (wanted && diagnostic.entityUuid == uuid)
            selected.append(diagnostic);
    }
    // Runs after the loop because it depends on the list still being empty; an entity with a
    // listed error never gets a second entry built from the run's status.
    if (errors && selected.isEmpty() && !timeline.status.ok && timeline.status.entityUuid == uuid)
        selected.append(diagnosticFromStatus(timeline.status, Severity::Error));
    return selected;
}

// Returns the group without a parent, so the caller has to add it to a layout. The label is handed
// back through the reference parameter and belongs to the group by way of its layout.
GroupBoxCollapsible* diagnosticsGroup(const QString& title, QLabel*& label)
{
    auto* group = new GroupBoxCollapsible(title);
    auto* layout = new QVBoxLayout(group);
    label = new QLabel;
    // Fixed to rich text rather than auto-detected, which is why model text has to be escaped
    // before it reaches this label.
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(label);
    group->hide();
    return group;
}

void showDiagnostics(GroupBoxCollapsible* group, QLabel* label,
    const QList<HydraulicSimulationDiagnostic>& diagnostics, bool outdated,
    const QString& singularTitle, const QString& pluralTitle)
{
    // The label is cleared as well, so no text of a previously shown entity remains in the hidden
    // group.
    if (diagnostics.isEmpty()) {
        label->clear();
        group->hide();
        return;
    }
    QString html;
    if (outdated) {
        html = QStringLiteral("<p style=\"color:#808080; font-weight:600;\">Outdated diagnostic "
                              "\u2014 this entity has been edited since this simulation.</p>");
    }
    for (const HydraulicSimulationDiagnostic& diagnostic : diagnostics)
        html += simulationDiagnosticHtml(diagnostic, outdated);
    // The plural title must contain "%1": three entries turn "Simulation Errors (%1)" into
    // "Simulation Errors (3)", while exactly one entry takes the singular title unchanged.
    group->setTitle(diagnostics.size() == 1 ? singularTitle
                                            : pluralTitle.arg(diagnostics.size()));
    label->setText(html);
    group->show();
}

} // namespace

void EntityInspectorWidget::addGroupSimulationErrors()
{
    // A second call would otherwise add another group and connect the same slots again, refreshing
    // twice per signal.
    if (simulationErrorGroup_)
        return;
    simulationErrorGroup_ = diagnosticsGroup(QStringLiteral("Simulation Error"), simulationErrorLabel_);
    layoutOverview()->addWidget(simulationErrorGroup_);
    if (data_) {
        connect(data_, &HydraulicData::signalSimulationResultTimelineChanged, this,
            &EntityInspectorWidget::refreshSimulationErrors);
        connect(data_, &HydraulicData::signalNetworkLoaded, this,
            &EntityInspectorWidget::refreshSimulationErrors);
    }
    // The signals report only later changes, so results that already exist are shown by this first
    // call.
    refreshSimulationErrors();
}

void EntityInspectorWidget::addGroupSimulationWarnings()
{
    if (simulationWarningGroup_)
        return;
    simulationWarningGroup_ =
        diagnosticsGroup(QStringLiteral("Simulation Warning"), simulationWarningLabel_);
    layoutOverview()->addWidget(simulationWarningGroup_);
    if (data_) {
        connect(data_, &HydraulicData::signalSimulationResultTimelineChanged, this,
            &EntityInspectorWidget::refreshSimulationWarnings);
        connect(data_, &HydraulicData::signalNetworkLoaded, this,
            &EntityInspectorWidget::refreshSimulationWarnings);
    }
    refreshSimulationWarnings();
}

// Safe to call before the group has been added, in which case it does nothing. Without data the
// selection is empty and the group is hidden.
void EntityInspectorWidget::refreshSimulationErrors()
{
    if (!simulationErrorGroup_ || !simulationErrorLabel_)
        return;
    showDiagnostics(simulationErrorGroup_, simulationErrorLabel_,
        entityDiagnostics(data_, uuid_, true),
        data_ && data_->simulationDiagnosticEntityStale(uuid_), QStringLiteral("Simulation Error"),
        QStringLiteral("Simulation Errors (%1)"));
}

void EntityInspectorWidget::refreshSimulationWarnings()
{
    if (!simulationWarningGroup_ || !simulationWarningLabel_)
        return;
    showDiagnostics(simulationWarningGroup_, simulationWarningLabel_,
        entityDiagnostics(data_, uuid_, false),
        data_ && data_->simulationDiagnosticEntityStale(uuid_),
        QStringLiteral("Simulation Warning"), QStringLiteral("Simulation Warnings (%1)"));
}
