/*
 * Turns values from model units into the units of an input file and adds the unit's name. The
 * conversions divide by a factor that modelPerFileUnit gets from the import code, so messages and
 * import share one set of factors. Unit codes outside the name tables fall back to "m3/h" and "m".
 */
#include "simulation/epanet_file_value_text.h"

#include "import/epanet_inp_report_fields.h"
#include "simulation/adapter/epanet_option_words.h"

#include <array>
#include <cmath>
#include <cstring>

namespace {

using epanet_inp_import::ReportField;

// By engine flow-units code.
constexpr std::array<const char*, 11> flowUnitNames{"cfs",  "gpm",   "mgd",  "Imgd", "acre-ft/d", "L/s",
                                                    "L/min", "ML/d", "m3/h", "m3/d", "m3/s"};
// By engine pressure-units code.
constexpr std::array<const char*, 5> pressureUnitNames{"psi", "kPa", "m", "bar", "ft"};

// Model units in one file unit.
double modelPerFileUnit(ReportField field, const EpanetInpSourceUnits& units)
{
    // Converting 1.0 yields the bare factor, which holds because these units differ by scale
    // alone, without an offset.
    return epanet_inp_import::canonicalThreshold(field, 1.0, units);
}

const char* flowUnitName(const EpanetInpSourceUnits& units)
{
    const bool known = units.flowUnits >= 0 && std::size_t(units.flowUnits) < flowUnitNames.size();
    return known ? flowUnitNames[std::size_t(units.flowUnits)] : "m3/h";
}

} // namespace

QString epanetFileValueText(double value, const char* modelUnit, const EpanetInpSourceUnits& units)
{
    const bool metric = isMetricEpanetFlowUnits(units.flowUnits);
    // Metric files write lengths and volumes as the model holds them, so those drop through to the
    // last return.
    if (std::strcmp(modelUnit, "m") == 0 && !metric)
        return epanetValueText(value / modelPerFileUnit(ReportField::Length, units), "ft");
    // The length factor cubed: with 0.3048 m to the foot, 100 m3 is said as about 3531.47 ft3.
    if (std::strcmp(modelUnit, "m3") == 0 && !metric)
        return epanetValueText(value / std::pow(modelPerFileUnit(ReportField::Length, units), 3), "ft3");
    // Metric files need this too: at 3.6 m3/h to the L/s, 36 m3/h is said as 10 L/s.
    if (std::strcmp(modelUnit, "m3/h") == 0)
        return epanetValueText(value / modelPerFileUnit(ReportField::Flow, units), flowUnitName(units));
    return epanetValueText(value, modelUnit);
}

double epanetFilePressure(double headM, const EpanetInpSourceUnits& units)
{
    return headM / modelPerFileUnit(ReportField::Pressure, units);
}

const char* epanetFilePressureUnit(const EpanetInpSourceUnits& units)
{
    const bool known = units.pressureUnits >= 0 && std::size_t(units.pressureUnits) < pressureUnitNames.size();
    return known ? pressureUnitNames[std::size_t(units.pressureUnits)] : "m";
}

QString epanetFilePressureText(double headM, const EpanetInpSourceUnits& units)
{
    // Six digits: a pressure read in psi or kPa and said in metres, as an
    // export says it, has a long tail that tells the user nothing.
    return QStringLiteral("%1 %2").arg(QString::number(epanetFilePressure(headM, units), 'g', 6),
                                       QLatin1String(epanetFilePressureUnit(units)));
}
