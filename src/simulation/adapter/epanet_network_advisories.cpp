/*
 * Walks the tanks and pump efficiency curves of a network and returns warnings about values that
 * are legal but unlikely to be meant. Each collector builds an ordinary status for its finding,
 * turns it into a diagnostic of warning severity and appends it to one shared list, so nothing
 * here can fail a run. The helper that appends skips a diagnostic the list already holds. Tank
 * findings come before curve findings.
 */
#include "simulation/adapter/epanet_network_advisories.h"

#include "model/hydraulic_simulation_diagnostic_from_status.h"
#include "simulation/adapter/epanet_diagnostic_helpers.h"
#include "simulation/adapter/epanet_status_helpers.h"

#include <QLocale>

#include <algorithm>

using HydraulicSimulationStatusEnums::EntityType;
using HydraulicSimulationStatusEnums::Operation;
using HydraulicSimulationStatusEnums::Stage;

namespace {

// Uses the shortest text that reads back as the same double, so two levels that differ only in a
// late digit do not look equal in the message.
QString levelText(double levelM)
{
    return QString::number(levelM, 'g', QLocale::FloatingPointShortest);
}

// A tank whose maximum level is not above its minimum cannot store water; a
// NaN level is no range either.
void collectTankStorageRangeAdvisories(QList<HydraulicSimulationDiagnostic>& advisories,
                                       const NetworkHydraulic& network)
{
    for (const HydraulicNodeTank& tank : network.tanks) {
        // The test asks for a good range rather than a bad one because every comparison with NaN
        // is false, which lets a NaN level fall through to the warning. Levels 0 and 5 are
        // skipped, while 3 and 3 are reported.
        if (!tank.metadata.enabled || tank.waterLevelMaximumM > tank.waterLevelMinimumM)
            continue;
        HydraulicSimulationStatus status =
            makeEpanetStatus(Stage::BuildNetwork, Operation::SetEntityMetadata, EntityType::Tank, tank.id, tank.uuid,
                             QStringLiteral("Tank %1 has no usable storage range").arg(tank.id));
        status.details.append(
            QStringLiteral("MinLevel (%1 m) is not below MaxLevel (%2 m), so the tank cannot rise or fall between "
                           "them. It will behave as a fixed-head node for the whole run and any link that would "
                           "need to fill or drain it stays closed. This is occasionally intentional, but usually "
                           "means MaxLevel (or MinLevel) was never set to the tank's real operating range.")
                .arg(levelText(tank.waterLevelMinimumM), levelText(tank.waterLevelMaximumM)));
        appendEpanetDiagnosticIfUnique(
            advisories, diagnosticFromStatus(status, HydraulicSimulationDiagnosticSeverity::Warning));
    }
}

// The engine computes a pump's power with at least 1 percent efficiency, so
// points below it run but do not mean what they say. At zero flow the power
// is zero whatever the efficiency, so such a point is not mentioned.
void collectLowEfficiencyAdvisories(QList<HydraulicSimulationDiagnostic>& advisories,
                                    const NetworkHydraulic& network)
{
    for (const HydraulicCurvePumpEfficiency& curve : network.curvesPumpEfficiency) {
        // Points (0, 0), (10, 0.5) and (20, 60) give a count of 1: the first has no flow and the
        // last is efficient enough. A NaN efficiency is not counted, since NaN < 1.0 is false.
        const qsizetype low = std::count_if(curve.points.cbegin(), curve.points.cend(),
                                            [](const HydraulicCurvePumpEfficiencyPoint& point) {
                                                return point.x > 0.0 && point.y < 1.0;
                                            });
        if (low == 0)
            continue;
        HydraulicSimulationStatus status = makeEpanetStatus(
            Stage::BuildNetwork, Operation::AddCurve, EntityType::Curve, curve.id, curve.uuid,
            QStringLiteral("Pump efficiency curve %1 has efficiencies below 1 percent").arg(curve.id));
        // One warning covers the whole curve, however many points are low; the example above reads
        // "1 of its 3 points".
        status.details.append(QStringLiteral("%1 of its %2 points are below 1 percent at a flow above zero; the "
                                             "engine counts them as 1 percent when it computes pump power, energy "
                                             "and cost.")
                                  .arg(low)
                                  .arg(curve.points.size()));
        appendEpanetDiagnosticIfUnique(
            advisories, diagnosticFromStatus(status, HydraulicSimulationDiagnosticSeverity::Warning));
    }
}

} // namespace

QList<HydraulicSimulationDiagnostic> collectEpanetNetworkAdvisories(const NetworkHydraulic& network)
{
    QList<HydraulicSimulationDiagnostic> advisories;
    collectTankStorageRangeAdvisories(advisories, network);
    collectLowEfficiencyAdvisories(advisories, network);
    return advisories;
}
