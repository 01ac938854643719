/*
 * Builds the table of factors that turn internal values into user units, along with the unit texts
 * shown in reports. A stored value times its factor is the user's value, and input is divided by
 * the same factor. initunits fills the whole table from the project's options, and
 * settingunitfactor and emitterinternal read it, so it must have run before them. The remaining
 * conversions work from their arguments alone.
 */
#include "units.h"

#include "input.h"
#include "keywords.h"
#include "idtext.h"

#include <string>

#include <cmath>
#include <iterator>

namespace zarvo::engine {

namespace {

// Cubic inches in a cubic foot over those in a US gallon, times 60 seconds, gives about 448.83.
constexpr double gpmPerCfs = 60.0 * 1728.0 / 231.0;
constexpr double cmsPerCfs = metresPerFoot * metresPerFoot * metresPerFoot;

// By flow units code: CFS, GPM, MGD, IMGD, AFD, LPS, LPM, MLD, CMH, CMD, CMS.
constexpr double flowFactors[] = {
    1.0,
    gpmPerCfs,
    gpmPerCfs * 1440.0 / 1.0e6,
    litresPerCubicFoot * 86400.0 / 4.54609e6,
    86400.0 / 43560.0,
    litresPerCubicFoot,
    60.0 * litresPerCubicFoot,
    86400.0 * litresPerCubicFoot / 1.0e6,
    3600.0 * cmsPerCfs,
    86400.0 * cmsPerCfs,
    cmsPerCfs,
};

} // namespace

double flowfactor(int flowUnits)
{
    // The bound follows the table's own length, and a code outside it leaves flows unconverted.
    if (flowUnits < 0 || flowUnits >= static_cast<int>(std::size(flowFactors)))
        return 1.0;
    return flowFactors[flowUnits];
}

double pressurefactor(int pressureUnits, double specificGravity)
{
    // Metres are a height of the fluid itself, so case 2 omits the specific gravity that scales
    // the force-based units.
    switch (pressureUnits) {
    case 0: return psiPerFoot * specificGravity;
    case 1: return kpaPerFoot * specificGravity;
    case 2: return metresPerFoot;
    case 3: return barPerFoot * specificGravity;
    default: return 1.0;
    }
}

double settingunitfactor(const EngineProject* project, int linkType)
{
    // A valve's setting is a pressure or a flow depending on its type; settings of other links
    // pass through unchanged.
    switch (linkType) {
    case LinkType::Prv:
    case LinkType::Psv:
    case LinkType::Pbv: return project->unitFactors[Quantity::Pressure];
    case LinkType::Fcv: return project->unitFactors[Quantity::Flow];
    default: return 1.0;
    }
}

double minorlossinternal(double k, double diameter)
{
    // Velocity head varies with flow squared over area squared, hence the fourth power: halving
    // the diameter makes the result 16 times larger. The diameter must not be zero.
    return minorLossFactor * k / std::pow(diameter, 4.0);
}

double emitterinternal(const EngineProject* project, double coefficient)
{
    const double e = project->hydraulics.emitterHeadExponent;
    const double b = project->reader.unitSystem == UnitSystem::Si
                         ? metresPerFoot : psiPerFoot * project->hydraulics.specificGravity;
    // Rewrites the user's law, flow = C * pressure^(1/e), as head = result * flow^e in internal
    // units. With e = 2, doubling the coefficient quarters the result. A coefficient of zero would
    // divide by zero, so callers filter it out, as emitterstored does.
    return std::pow(project->unitFactors[Quantity::Flow], e) / (b * std::pow(coefficient, e));
}

namespace {

constexpr double kwPerHp = 0.7457;
constexpr double mmPerFoot = 304.8;
constexpr double inchesPerFoot = 12.0;

std::string qualityunits(const QualityState& quality)
{
    switch (quality.qualityType) {
    case QualityType::Chemical: return quality.chemUnits;
    case QualityType::Age: return "hrs";
    case QualityType::Trace: return "% from";
    default: return "";
    }
}

// Must agree with the factors set in initunits: a text changed here without its factor would
// mislabel the reported numbers. The flow and pressure codes index their text tables directly, so
// they have to be valid by now.
void setunitstexts(EngineProject* project, bool si)
{
    auto& fields = project->report.fields;
    auto set = [&fields](int code, const std::string& text) {
        // Copying is limited to maxIdLength, which matters for the chemical's units because that
        // text comes from the project.
        strncpyz(fields[code].units, text.c_str(), maxIdLength);
    };
    const ReaderState& reader = project->reader;
    const QualityState& quality = project->quality;
    set(Quantity::Demand, RptFlowUnitsTxt[reader.flowUnits]);
    set(Quantity::Flow, RptFlowUnitsTxt[reader.flowUnits]);
    set(Quantity::Pressure, PressUnitsTxt[reader.pressureUnits]);
    for (int code : {Quantity::Elevation, Quantity::Head, Quantity::Length})
        set(code, si ? "m" : "ft");
    set(Quantity::Diameter, si ? "mm" : "in");
    set(Quantity::HeadLoss, si ? "/1000m" : "/1000ft");
    set(Quantity::Velocity, si ? "m/s" : "fps");
    set(Quantity::Power, si ? "kw" : "hp");
    set(Quantity::Quality, qualityunits(quality));
    set(Quantity::ReactionRate, quality.qualityType == QualityType::Chemical
                                    ? std::string(quality.chemUnits) + "/day" : "");
    set(Quantity::FrictionFactor, "");
    set(Quantity::Time, project->times.hydraulicStep >= 1800 ? "hrs" : "min");
}

} // namespace

// Results depend on the unit system, flow and pressure units, specific gravity, quality type and
// hydraulic step, so a change to one of these needs another call before the factors are used.
void initunits(EngineProject* project)
{
    const bool si = project->reader.unitSystem == UnitSystem::Si;
    auto& factor = project->unitFactors;
    const double length = si ? metresPerFoot : 1.0;
    for (int code : {Quantity::Elevation, Quantity::Head, Quantity::Length, Quantity::Velocity,
                     Quantity::HeadLoss})
        factor[code] = length;
    factor[Quantity::Demand] = factor[Quantity::Flow] = flowfactor(project->reader.flowUnits);
    factor[Quantity::Pressure] =
        pressurefactor(project->reader.pressureUnits, project->hydraulics.specificGravity);
    const bool chemical = project->quality.qualityType == QualityType::Chemical;
    // Concentrations are held per cubic foot and shown per litre, so about 28.317 stored reads as
    // 1. Age and trace values need no such conversion.
    const double quality = chemical ? 1.0 / litresPerCubicFoot : 1.0;
    for (int code : {Quantity::Quality, Quantity::LinkQuality, Quantity::ReactionRate})
        factor[code] = quality;
    factor[Quantity::Diameter] = si ? mmPerFoot : inchesPerFoot;
    factor[Quantity::FrictionFactor] = 1.0;
    factor[Quantity::Power] = si ? kwPerHp : 1.0;
    // Steps of half an hour or more are shown in hours, shorter ones in minutes: 7200 s reads as 2
    // with a 3600 s step and as 120 with a 600 s step. The same 1800 s threshold picks the text in
    // setunitstexts.
    factor[Quantity::Time] = project->times.hydraulicStep >= 1800 ? 1.0 / 3600.0 : 1.0 / 60.0;
    factor[Quantity::Volume] = si ? metresPerFoot * metresPerFoot * metresPerFoot : 1.0;
    // Statuses and settings carry no units of their own.
    factor[Quantity::Status] = factor[Quantity::Setting] = 1.0;
    // Comes last, once the factors that the texts describe are in place.
    setunitstexts(project, si);
}

} // namespace zarvo::engine
