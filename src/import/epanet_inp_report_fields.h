#pragma once

#include "import/epanet_inp_source_units.h"
#include "model/hydraulic_report_options.h"

#include <QString>

#include <optional>

namespace epanet_inp_import {

// The fourteen report fields in the order of the report options, and what a
// [REPORT] directive does with them.
enum class ReportField : int {
    Elevation = 0,
    Demand,
    Head,
    Pressure,
    Quality,
    Length,
    Diameter,
    Flow,
    Velocity,
    Headloss,
    State,
    Setting,
    Reaction,
    FFactor,
    None,
};

inline constexpr int reportFieldCount = 14;

// The field whose keyword the word begins with, ignoring case; HEADLOSS is
// tried before HEAD.
ReportField reportField(const QString& word);
QString reportFieldKeyword(ReportField field);
bool reportFieldEnabledByDefault(ReportField field);

// Pointers into the options; below and above are null for fields whose
// limits are kept as engine commands.
struct ReportFieldAccess {
    bool* enabled = nullptr;
    std::optional<int>* precision = nullptr;
    std::optional<double>* below = nullptr;
    std::optional<double>* above = nullptr;
};

// None and any value outside the fields address elevation.
ReportFieldAccess reportFieldAccess(HydraulicSimulationReportOptions& options, ReportField field);
void setFieldEnabled(HydraulicSimulationReportOptions& options, ReportField field, bool enabled);

// A BELOW or ABOVE value of a field with stored limits, from the file's units
// into the model's canonical unit of the field.
double canonicalThreshold(ReportField field, double value, const EpanetInpSourceUnits& units);

} // namespace epanet_inp_import
