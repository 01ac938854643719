#pragma once

#include <QList>
#include <QString>
#include <QUuid>

// Multipliers, one per pattern period, repeated cyclically.
struct HydraulicPatternTime {
    QString id;
    QUuid uuid;
    QList<double> multipliers;
    QString description;
};

// The six curve kinds share one shape and differ only in what their points
// mean. The kind tag keeps the point lists of different kinds apart.
template <typename Kind>
struct HydraulicCurvePoint {
    double x = 0.0;
    double y = 0.0;
};

template <typename Kind>
struct HydraulicCurve {
    QString id;
    QUuid uuid;
    QList<HydraulicCurvePoint<Kind>> points;
    QString description;
};

namespace HydraulicCurveKind {
struct TankVolume;          // x: water level above the bottom, m; y: volume, m³
struct PumpHead;            // x: flow, m³/h; y: head, m
struct PumpEfficiency;      // x: flow, m³/h; y: efficiency, %
struct ValveHeadloss;       // x: flow, m³/h; y: head loss, m
struct ValveCharacteristic; // x: valve opening, %; y: relative flow, %
struct Generic;             // any
} // namespace HydraulicCurveKind

using HydraulicCurveTankVolumePoint = HydraulicCurvePoint<HydraulicCurveKind::TankVolume>;
using HydraulicCurvePumpHeadPoint = HydraulicCurvePoint<HydraulicCurveKind::PumpHead>;
using HydraulicCurvePumpEfficiencyPoint = HydraulicCurvePoint<HydraulicCurveKind::PumpEfficiency>;
using HydraulicCurveValveHeadlossPoint = HydraulicCurvePoint<HydraulicCurveKind::ValveHeadloss>;
using HydraulicCurveValveCharacteristicPoint =
    HydraulicCurvePoint<HydraulicCurveKind::ValveCharacteristic>;
using HydraulicCurveGenericPoint = HydraulicCurvePoint<HydraulicCurveKind::Generic>;

using HydraulicCurveTankVolume = HydraulicCurve<HydraulicCurveKind::TankVolume>;
using HydraulicCurvePumpHead = HydraulicCurve<HydraulicCurveKind::PumpHead>;
using HydraulicCurvePumpEfficiency = HydraulicCurve<HydraulicCurveKind::PumpEfficiency>;
using HydraulicCurveValveHeadloss = HydraulicCurve<HydraulicCurveKind::ValveHeadloss>;
using HydraulicCurveValveCharacteristic = HydraulicCurve<HydraulicCurveKind::ValveCharacteristic>;
using HydraulicCurveGeneric = HydraulicCurve<HydraulicCurveKind::Generic>;
