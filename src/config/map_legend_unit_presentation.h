#pragma once

#include "config/map_legend_metrics.h"

#include <QString>

namespace zarvo::units {

class UnitPresentationContext;

namespace MapLegendUnitPresentation {

struct Range {
    double minimum = 0.0;
    double maximum = 0.0;
    QString unit;  // display text; empty for metrics without a quantity
};

// A legend's canonical value range in display units. Long lengths switch to
// km or mi; when a value cannot be converted the canonical range stays.
Range range(const UnitPresentationContext& context, const MapLegendMetrics::Descriptor& descriptor,
    double minimum, double maximum);

} // namespace MapLegendUnitPresentation
} // namespace zarvo::units
