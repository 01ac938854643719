#pragma once

#include "model/hydraulic_simulation_status.h"

#include <QList>
#include <QStringList>

// The messages of a list of diagnostics, in their order.
inline QStringList diagnosticMessages(const QList<HydraulicSimulationDiagnostic>& diagnostics)
{
    QStringList messages;
    for (const HydraulicSimulationDiagnostic& diagnostic : diagnostics)
        messages.append(diagnostic.message);
    return messages;
}
