/*
 * Holds the constant tables and rules for report fields: the keyword, whether a field starts
 * enabled, where its options live and how its limits convert to the model's units. reportField
 * turns a word of the file into a ReportField, and the other functions are keyed by that value.
 * reportFieldAccess returns pointers straight into the caller's options, so writing through them
 * changes the options, and they must not outlive that object.
 */
#include "import/epanet_inp_report_fields.h"

#include <array>

namespace epanet_inp_import {

namespace {

constexpr double metresPerFoot = 0.3048;
constexpr double millimetresPerInch = 25.4;
// Cubic metres per hour in one cubic foot per second.
constexpr double cmhPerCfs = 101.9406477312;

// One table serves both directions: reportField matches the keyword as a prefix,
// reportFieldKeyword writes it out whole.
struct FieldKeyword {
    ReportField field;
    const char* keyword;
};

// In matching order: HEADLOSS before HEAD.
constexpr std::array<FieldKeyword, 14> keywords{{
    {ReportField::Headloss, "HEADLOSS"},
    {ReportField::Elevation, "ELEVATION"},
    {ReportField::Demand, "DEMAND"},
    {ReportField::Head, "HEAD"},
    {ReportField::Pressure, "PRESSURE"},
    {ReportField::Quality, "QUALITY"},
    {ReportField::Length, "LENGTH"},
    {ReportField::Diameter, "DIAMETER"},
    {ReportField::Flow, "FLOW"},
    {ReportField::Velocity, "VELOCITY"},
    {ReportField::State, "STATE"},
    {ReportField::Setting, "SETTING"},
    {ReportField::Reaction, "REACTION"},
    {ReportField::FFactor, "F-FACTOR"},
}};

// Flow units in one cubic foot per second, by engine flow-units code.
constexpr std::array<double, 11> flowUnitsPerCfs{
    1.0,                  // CFS
    448.8311688311689,    // GPM
    0.6463168831168832,   // MGD
    0.5381713836613002,   // IMGD
    1.9834710743801653,   // AFD
    28.316846592000005,   // LPS
    1699.0107955200003,   // LPM
    2.4465755455488005,   // MLD
    cmhPerCfs,            // CMH
    2446.5755455488006,   // CMD
    0.028316846592000004, // CMS
};

// For fields that store no limits. Because below and above are null, applyThreshold has to deal
// with these fields before it reaches the branch that dereferences them.
template <typename Field>
ReportFieldAccess flagAccess(Field& field)
{
    return {&field.enabled, &field.precision, nullptr, nullptr};
}

ReportFieldAccess limitAccess(HydraulicSimulationReportField& field)
{
    return {&field.enabled, &field.precision, &field.below, &field.above};
}

// Metres of head for one pressure unit of the file. At gravity 1, 10 PSI becomes 10 * 0.3048 /
// 0.4333, about 7.03 m; a denser fluid gives less. A gravity of zero or below counts as 1, which
// also avoids a division by zero. Feet and metres are heads already, so gravity does not enter.
double pressureFactor(const EpanetInpSourceUnits& units)
{
    const double gravity = units.specificGravity > 0.0 ? units.specificGravity : 1.0;
    switch (units.pressureUnits) {
    case 0: return metresPerFoot / (0.4333 * gravity);       // PSI
    case 1: return metresPerFoot / (2.9876035 * gravity);    // KPA
    case 3: return metresPerFoot / (0.0298751684 * gravity); // BAR
    case 4: return metresPerFoot;                            // FEET
    default: return 1.0;                                     // METERS
    }
}

} // namespace

// The word may be longer than the keyword but not shorter: FLOWS gives Flow, PRES gives None. The
// table's order matters because HEADLOSS also begins with HEAD.
ReportField reportField(const QString& word)
{
    for (const FieldKeyword& entry : keywords) {
        if (word.startsWith(QLatin1String(entry.keyword), Qt::CaseInsensitive))
            return entry.field;
    }
    return ReportField::None;
}

QString reportFieldKeyword(ReportField field)
{
    for (const FieldKeyword& entry : keywords) {
        if (entry.field == field)
            return QString::fromLatin1(entry.keyword);
    }
    return QString();
}

// Decides the fields that the file does not mention, as resetReportOptions applies it before any
// line is read.
bool reportFieldEnabledByDefault(ReportField field)
{
    switch (field) {
    case ReportField::Demand:
    case ReportField::Head:
    case ReportField::Pressure:
    case ReportField::Quality:
    case ReportField::Flow:
    case ReportField::Velocity:
    case ReportField::Headloss: return true;
    default: return false;
    }
}

ReportFieldAccess reportFieldAccess(HydraulicSimulationReportOptions& options, ReportField field)
{
    switch (field) {
    case ReportField::Demand: return limitAccess(options.demand);
    case ReportField::Head: return limitAccess(options.head);
    case ReportField::Pressure: return limitAccess(options.pressure);
    case ReportField::Quality: return flagAccess(options.quality);
    case ReportField::Length: return limitAccess(options.length);
    case ReportField::Diameter: return limitAccess(options.diameter);
    case ReportField::Flow: return limitAccess(options.flow);
    case ReportField::Velocity: return limitAccess(options.velocity);
    case ReportField::Headloss: return limitAccess(options.headloss);
    case ReportField::State: return flagAccess(options.state);
    case ReportField::Setting: return flagAccess(options.setting);
    case ReportField::Reaction: return flagAccess(options.reaction);
    case ReportField::FFactor: return limitAccess(options.frictionFactor);
    // Serves Elevation and every value without a case. It also means that enabled is never null,
    // so setFieldEnabled can dereference it untested.
    default: return limitAccess(options.elevation);
    }
}

void setFieldEnabled(HydraulicSimulationReportOptions& options, ReportField field, bool enabled)
{
    *reportFieldAccess(options, field).enabled = enabled;
}

double canonicalThreshold(ReportField field, double value, const EpanetInpSourceUnits& units)
{
    // The flow units decide for lengths, diameters and velocities, while pressure goes by its own
    // units. In a file that is not metric, HEAD 100 becomes 30.48 and DIAMETER 12 becomes 304.8.
    // Headloss and FFactor have no case and keep their value.
    const bool metric = isMetricEpanetFlowUnits(units.flowUnits);
    switch (field) {
    case ReportField::Elevation:
    case ReportField::Head:
    case ReportField::Length:
    case ReportField::Velocity: return metric ? value : value * metresPerFoot;
    case ReportField::Diameter: return metric ? value : value * millimetresPerInch;
    case ReportField::Demand:
    case ReportField::Flow: {
        // The range test guards the array index, and an unknown code gets the factor 1. In a GPM
        // file 100 becomes 100 * 101.94 / 448.83, about 22.71 m3/h.
        const bool known = units.flowUnits >= 0 && units.flowUnits <= 10;
        const double perCfs = known ? flowUnitsPerCfs[std::size_t(units.flowUnits)] : cmhPerCfs;
        // One factor, which is 1 for a file in m3/h, so the thresholds of an
        // exported file read back unchanged.
        return value * (cmhPerCfs / perCfs);
    }
    case ReportField::Pressure: return value * pressureFactor(units);
    default: return value;
    }
}

} // namespace epanet_inp_import
