/*
 * Removes warning entries that carry a bare engine code from a diagnostics list when a report line
 * in the same list tells the same warning. A first pass looks up, for each such entry, whether a
 * report line matches its code, and a second pass removes the entries whose code was found.
 */
#include "simulation/epanet_told_warning_codes.h"

#include "simulation/adapter/epanet_status_helpers.h"

#include <QSet>

#include <algorithm>

using namespace HydraulicSimulationStatusEnums;

namespace {

// Whether a line of the report tells the warning of the code a step
// returned: the engine writes these lines as it solves the step.
bool lineTells(int code, const QString& line)
{
    // A code without a case here, such as 3, counts as untold, so its entry stays in the list.
    switch (code) {
    case 1:
        return line.contains(QLatin1StringView("System unbalanced"));
    case 2:
        return line.contains(QLatin1StringView("Maximum trials exceeded"));
    case 4:
        return line.startsWith(QLatin1StringView("WARNING: Pump "));
    case 5:
        return line.contains(QLatin1StringView("cannot deliver flow"))
               || line.contains(QLatin1StringView("cannot deliver pressure"));
    case 6:
        return line.contains(QLatin1StringView("Negative pressures"));
    default:
        return false;
    }
}

bool isSteppingWarningCode(const HydraulicSimulationDiagnostic& diagnostic)
{
    // An entry with the same code from another stage is not matched and therefore stays.
    return diagnostic.severity == HydraulicSimulationDiagnosticSeverity::Warning
           && isEpanetWarningCode(diagnostic.backendCode)
           && (diagnostic.stage == Stage::RunHydraulics || diagnostic.stage == Stage::RunQuality);
}

bool told(int code, const QList<HydraulicSimulationDiagnostic>& diagnostics)
{
    return std::any_of(diagnostics.cbegin(), diagnostics.cend(), [code](const HydraulicSimulationDiagnostic& line) {
        return line.entityType == EntityType::Report && lineTells(code, line.message);
    });
}

} // namespace

void dropEpanetWarningCodesTheReportTells(QList<HydraulicSimulationDiagnostic>& diagnostics)
{
    // The codes are gathered before anything is removed: told() reads the whole list, which must
    // not change while it is being searched.
    QSet<int> toldCodes;
    for (const HydraulicSimulationDiagnostic& diagnostic : diagnostics) {
        if (isSteppingWarningCode(diagnostic) && told(diagnostic.backendCode, diagnostics))
            toldCodes.insert(diagnostic.backendCode);
    }
    diagnostics.removeIf([&toldCodes](const HydraulicSimulationDiagnostic& diagnostic) {
        return isSteppingWarningCode(diagnostic) && toldCodes.contains(diagnostic.backendCode);
    });
}
