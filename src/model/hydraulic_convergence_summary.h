#pragma once

#include <QList>
#include <QtGlobal>

struct HydraulicSimulationResult;

// The worst value of each convergence statistic over the time steps of a
// hydraulic run and the time of the first step that has it.
struct HydraulicConvergenceSummary {
    template <typename Value>
    struct Worst {
        Value value {};
        qint64 timeS = -1;
    };

    qint64 steps = 0;
    Worst<qint64> iterations;
    Worst<double> relativeError;
    Worst<double> maximumHeadErrorM;
    Worst<double> maximumFlowChangeM3PerH;
    Worst<qint64> deficientNodeCount;
    Worst<double> demandReductionPercent;
    Worst<double> leakageLossPercent;

    // The first step sets every value; a later one replaces a value only
    // when it is strictly greater, so ties and NaN keep the earlier step.
    void add(const HydraulicSimulationResult& step);
    static HydraulicConvergenceSummary of(const QList<HydraulicSimulationResult>& steps);
};
