#pragma once

#include <QList>
#include <QStringList>
#include <QUuid>

#include <optional>

// A reported field with its precision and limits (limits in the field's
// canonical unit).
struct HydraulicSimulationReportField {
    bool enabled = true;
    std::optional<int> precision;
    std::optional<double> below;
    std::optional<double> above;
};

struct HydraulicSimulationReportFlagField {
    bool enabled = true;
    std::optional<int> precision;
};

struct HydraulicSimulationReportSelection {
    int mode = 1;   // 0 none, 1 all, 2 the listed entities
    QList<QUuid> entityUuids;
};

// What the engine report contains. The fourteen fields from elevation to
// frictionFactor are numbered 0 to 13 in member order.
struct HydraulicSimulationReportOptions {
    int pageSize = 0;      // 0: no paging
    int statusLevel = 1;   // 0 NO, 2 FULL, anything else YES
    bool summary = true;
    bool messages = true;
    bool energy = false;
    HydraulicSimulationReportSelection nodes;
    HydraulicSimulationReportSelection links;
    HydraulicSimulationReportField elevation;
    HydraulicSimulationReportField demand;
    HydraulicSimulationReportField head;
    HydraulicSimulationReportField pressure;
    HydraulicSimulationReportFlagField quality;
    HydraulicSimulationReportField length;
    HydraulicSimulationReportField diameter;
    HydraulicSimulationReportField flow;
    HydraulicSimulationReportField velocity;
    HydraulicSimulationReportField headloss;
    HydraulicSimulationReportFlagField state;
    HydraulicSimulationReportFlagField setting;
    HydraulicSimulationReportFlagField reaction;
    HydraulicSimulationReportField frictionFactor;
    // Directives an importer did not understand, written back unchanged.
    QStringList backendCommands;
};
