#pragma once

#include "model/hydraulic_simulation_status.h"
#include "model/network_hydraulic.h"
#include "simulation/adapter/epanet_project.h"

#include <QList>
#include <QString>

#include <functional>

// Junctions that keep a run from being solved, each named in an entry of its
// own that carries its id and UUID, so that the entry selects the junction
// and finds it on the map. The run's own entry tells the fault once.
class EpanetJunctionDiagnostics {
public:
    // Junctions beyond these are counted in the run's entry, not named.
    static constexpr qsizetype kMostNamed = 100;

    // fault ends "N junctions ..." and message names one junction by its id.
    EpanetJunctionDiagnostics(QList<const HydraulicNodeJunction*> junctions, QString fault,
                              std::function<QString(const QString& id)> message);

    // The count the run's own entry carries when not every junction is named.
    void addCount(HydraulicSimulationStatus& run) const;
    // The junctions' entries: the run's failure with each junction's id, UUID
    // and message in place of its own, and the given details.
    void append(EpanetProject& project, const HydraulicSimulationStatus& failure,
                HydraulicSimulationDiagnosticSeverity severity, const QStringList& details) const;

private:
    QList<const HydraulicNodeJunction*> junctions_;
    QString fault_;
    std::function<QString(const QString& id)> message_;
};
