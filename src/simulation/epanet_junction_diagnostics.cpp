/*
 * Spreads one failure of a run over the junctions that cause it, as one project diagnostic per
 * junction up to a fixed limit. addCount tells the full number in the run's own status once that
 * limit is passed, and append uses the same limit, so the count and the entries agree.
 */
#include "simulation/epanet_junction_diagnostics.h"

#include "model/hydraulic_simulation_diagnostic_from_status.h"

#include <algorithm>
#include <utility>

// The list holds bare pointers, so the junctions must stay in place until append has run.
EpanetJunctionDiagnostics::EpanetJunctionDiagnostics(QList<const HydraulicNodeJunction*> junctions, QString fault,
                                                     std::function<QString(const QString& id)> message)
    : junctions_(std::move(junctions))
    , fault_(std::move(fault))
    , message_(std::move(message))
{
}

void EpanetJunctionDiagnostics::addCount(HydraulicSimulationStatus& run) const
{
    if (junctions_.size() > kMostNamed)
        run.details.append(QStringLiteral("%1 junctions %2; the first %3 are named")
                               .arg(junctions_.size())
                               .arg(fault_)
                               .arg(kMostNamed));
}

void EpanetJunctionDiagnostics::append(EpanetProject& project, const HydraulicSimulationStatus& failure,
                                       HydraulicSimulationDiagnosticSeverity severity,
                                       const QStringList& details) const
{
    // The length given to first() must not exceed the list: 40 junctions give 40 entries, 250 give
    // 100.
    for (const HydraulicNodeJunction* junction : junctions_.first(std::min(junctions_.size(), kMostNamed))) {
        HydraulicSimulationStatus named = failure;
        named.entityType = HydraulicSimulationStatusEnums::EntityType::Junction;
        named.entityId = junction->id;
        named.entityUuid = junction->uuid;
        named.message = message_(junction->id);
        named.details = details;
        project.appendDiagnostic(diagnosticFromStatus(named, severity));
    }
}
