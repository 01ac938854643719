/*
 * Converts values given in a project's unit spellings to fixed units such as m3/h, m, m3, mm,
 * hours and metres of head. Most converters normalize the spelling, find it in a constant table
 * and apply that row's function; an unknown unit gives nullopt instead of a guess. The flow table
 * also assigns each flow unit to a metric or a foot-based family, which decides the length unit
 * for wall coefficients, emitters and roughness without a unit. No state is kept, so the functions
 * can be called in any order.
 */
#include "import/epanet_js_units.h"

#include "config/unit_conversion.h"

#include <QLatin1String>

#include <cmath>
#include <span>

namespace {

// The factors follow from exact definitions: a cubic foot is 0.3048 cubed, and an acre-foot is
// 43560 cubic feet.
constexpr double cubic_foot_m3 = 0.028316846592000004;
constexpr double us_gallon_m3 = 0.003785411784;
constexpr double imperial_gallon_m3 = 0.00454609;
constexpr double acre_foot_m3 = 1233.4818375475202;
constexpr double foot_m = 0.3048;

// Tells which length unit goes with a flow unit. Flows in imperial gallons are in the Us family
// too, because they go with feet.
enum class FlowFamily { Metric, Us };

// Tokens must be spelled the way normalizedUnit returns them, in lower case and without spaces, or
// the row can never be found. The same holds for FlowRule.
struct UnitRule {
    const char* token;
    double (*convert)(double);
};

struct FlowRule {
    const char* token;
    double (*toM3PerH)(double);
    FlowFamily family;
};

constexpr double same(double x) { return x; }
constexpr double feetToMetres(double x) { return x * foot_m; }
constexpr double feetToMillimetres(double x) { return 1000 * (x * foot_m); }

// Each function gives cubic metres per hour. For example, 100 gpm is 100 * 0.003785411784 * 60,
// about 22.71 m3/h, and 1 mld is 1000 m3 in 24 hours, about 41.67 m3/h.
constexpr FlowRule flow_rules[] = {
    {"m3/h", same, FlowFamily::Metric},
    {"m^3/h", same, FlowFamily::Metric},
    {"cmh", same, FlowFamily::Metric},
    {"m3/s", [](double x) { return x * 3600; }, FlowFamily::Metric},
    {"m^3/s", [](double x) { return x * 3600; }, FlowFamily::Metric},
    {"cms", [](double x) { return x * 3600; }, FlowFamily::Metric},
    {"l/s", [](double x) { return x * 3.6; }, FlowFamily::Metric},
    {"lps", [](double x) { return x * 3.6; }, FlowFamily::Metric},
    {"l/min", [](double x) { return x * 0.06; }, FlowFamily::Metric},
    {"lpm", [](double x) { return x * 0.06; }, FlowFamily::Metric},
    {"m3/d", [](double x) { return x / 24; }, FlowFamily::Metric},
    {"m^3/d", [](double x) { return x / 24; }, FlowFamily::Metric},
    {"cmd", [](double x) { return x / 24; }, FlowFamily::Metric},
    {"mld", [](double x) { return x * 41.666666666666664; }, FlowFamily::Metric},
    {"ft3/s", [](double x) { return x * cubic_foot_m3 * 3600; }, FlowFamily::Us},
    {"ft^3/s", [](double x) { return x * cubic_foot_m3 * 3600; }, FlowFamily::Us},
    {"cfs", [](double x) { return x * cubic_foot_m3 * 3600; }, FlowFamily::Us},
    {"gpm", [](double x) { return x * us_gallon_m3 * 60; }, FlowFamily::Us},
    {"gal/min", [](double x) { return x * us_gallon_m3 * 60; }, FlowFamily::Us},
    {"usgal/min", [](double x) { return x * us_gallon_m3 * 60; }, FlowFamily::Us},
    {"mgd", [](double x) { return us_gallon_m3 * (x * 1000000) / 24; }, FlowFamily::Us},
    {"imgd", [](double x) { return imperial_gallon_m3 * (x * 1000000) / 24; }, FlowFamily::Us},
    {"imgal/d", [](double x) { return imperial_gallon_m3 * (x * 1000000) / 24; }, FlowFamily::Us},
    {"acft/d", [](double x) { return x * acre_foot_m3 / 24; }, FlowFamily::Us},
    {"acre-ft/d", [](double x) { return x * acre_foot_m3 / 24; }, FlowFamily::Us},
    {"afd", [](double x) { return x * acre_foot_m3 / 24; }, FlowFamily::Us},
};

constexpr UnitRule length_rules[] = {
    {"m", same}, {"meter", same}, {"metre", same},
    {"ft", feetToMetres}, {"foot", feetToMetres}, {"feet", feetToMetres},
};

constexpr UnitRule volume_rules[] = {
    {"m3", same}, {"m^3", same},
    {"ft3", [](double x) { return x * cubic_foot_m3; }},
    {"ft^3", [](double x) { return x * cubic_foot_m3; }},
    {"gal", [](double x) { return x * us_gallon_m3; }},
    {"usgal", [](double x) { return x * us_gallon_m3; }},
};

constexpr UnitRule diameter_rules[] = {
    {"mm", same}, {"millimeter", same}, {"millimetre", same},
    {"cm", [](double x) { return x * 10; }},
    {"m", [](double x) { return x * 1000; }},
    {"meter", [](double x) { return x * 1000; }},
    {"metre", [](double x) { return x * 1000; }},
    {"in", [](double x) { return x * 25.4; }},
    {"inch", [](double x) { return x * 25.4; }},
    {"inches", [](double x) { return x * 25.4; }},
    {"ft", feetToMillimetres}, {"foot", feetToMillimetres}, {"feet", feetToMillimetres},
};

// A thousandth of a foot in millimetres is the same number as a foot in metres, so feetToMetres is
// right for millift: 1 millift gives 0.3048 mm. Whole feet need the further factor of 1000.
constexpr UnitRule roughness_rules[] = {
    {"mm", same}, {"millimeter", same}, {"millimetre", same},
    {"millift", feetToMetres}, {"millifeet", feetToMetres}, {"milli-ft", feetToMetres},
    {"0.001ft", feetToMetres},
    {"ft", feetToMillimetres}, {"foot", feetToMillimetres}, {"feet", feetToMillimetres},
};

constexpr UnitRule water_age_rules[] = {
    {"", same}, {"h", same}, {"hr", same}, {"hrs", same}, {"hour", same}, {"hours", same},
    {"min", [](double x) { return x / 60; }},
    {"minute", [](double x) { return x / 60; }},
    {"minutes", [](double x) { return x / 60; }},
    {"s", [](double x) { return x / 3600; }},
    {"sec", [](double x) { return x / 3600; }},
    {"second", [](double x) { return x / 3600; }},
    {"seconds", [](double x) { return x / 3600; }},
    {"d", [](double x) { return x * 24; }},
    {"day", [](double x) { return x * 24; }},
    {"days", [](double x) { return x * 24; }},
};

// Only units that are already a height of water belong here. Pressures such as psi depend on the
// specific gravity and go through pressureToHeadM's other branch.
constexpr UnitRule head_rules[] = {
    {"m", same}, {"mwc", same}, {"mh2o", same},
    {"ft", feetToMetres}, {"fwc", feetToMetres}, {"ftwc", feetToMetres}, {"feet", feetToMetres},
};

// Tokens are compared as a whole, so the order of the rows does not matter. The pointer refers
// into a constant table and stays valid for the whole run; it is null when the unit is unknown.
template <typename Rule>
const Rule* findRule(std::span<const Rule> rules, const QString& unit)
{
    const QString token = EpanetJsUnits::normalizedUnit(unit);
    for (const Rule& rule : rules) {
        if (token == QLatin1String(rule.token))
            return &rule;
    }
    return nullptr;
}

std::optional<double> convertWith(std::span<const UnitRule> rules, double value, const QString& unit)
{
    if (const UnitRule* rule = findRule(rules, unit))
        return rule->convert(value);
    return std::nullopt;
}

// An unknown flow unit belongs to neither family, so a false answer for one family does not imply
// the other.
bool flowUnitIn(FlowFamily family, const QString& flowUnit)
{
    // The rule type is spelled out because the compiler cannot deduce it from a plain array passed
    // as a span.
    const FlowRule* rule = findRule<FlowRule>(flow_rules, flowUnit);
    return rule && rule->family == family;
}

// Pressure per foot of water head is the unit library's business.
const char* pressureUnitCode(const QString& token)
{
    // The token is compared in lower case, but the returned code has the unit library's own
    // spelling, as in "kPa".
    if (token == QLatin1String("psi"))
        return "psi";
    if (token == QLatin1String("kpa"))
        return "kPa";
    if (token == QLatin1String("bar"))
        return "bar";
    return nullptr;
}

} // namespace

namespace EpanetJsUnits {

// Brings a spelling into the form used by the tables. Megalitres and million gallons are
// recognised before lowering, since "ML/d" would otherwise become "ml/d" and lose its meaning. A
// superscript three becomes "^3", so "m³/h" is found as "m^3/h", and inner spaces are dropped.
QString normalizedUnit(const QString& token)
{
    const QString trimmed = token.trimmed();
    if (trimmed == QLatin1String("Ml/d") || trimmed == QLatin1String("ML/d"))
        return QStringLiteral("mld");
    if (trimmed == QLatin1String("Mgal/d") || trimmed == QLatin1String("MGal/d"))
        return QStringLiteral("mgd");
    QString normalized = trimmed.toLower();
    normalized.remove(QLatin1Char(' '));
    normalized.replace(QChar(0x00B3), QStringLiteral("^3"));
    return normalized;
}

// Only the unit is checked here; a negative or non-finite value goes through the formula as it is.
std::optional<double> flowToM3PerH(double value, const QString& flowUnit)
{
    if (const FlowRule* rule = findRule<FlowRule>(flow_rules, flowUnit))
        return rule->toM3PerH(value);
    return std::nullopt;
}

std::optional<double> lengthToM(double value, const QString& unit)
{
    return convertWith(length_rules, value, unit);
}

std::optional<double> volumeToM3(double value, const QString& unit)
{
    return convertWith(volume_rules, value, unit);
}

std::optional<double> diameterToMm(double value, const QString& unit)
{
    return convertWith(diameter_rules, value, unit);
}

bool flowUnitUsesMetricLength(const QString& flowUnit)
{
    return flowUnitIn(FlowFamily::Metric, flowUnit);
}

bool flowUnitUsesFootLength(const QString& flowUnit)
{
    return flowUnitIn(FlowFamily::Us, flowUnit);
}

// For order zero the coefficient is per area, so the mass scale is divided by the length unit
// squared: with gpm and a scale of 1 that is 1 / 0.3048², about 10.76. For other orders the factor
// is only the length unit, and a missing scale does no harm. An unknown flow unit gives nullopt.
std::optional<double> wallCoefficientFactor(const QString& flowUnit, std::optional<double> scale, double order)
{
    const bool metric = flowUnitUsesMetricLength(flowUnit);
    if (!metric && !flowUnitUsesFootLength(flowUnit))
        return std::nullopt;
    const double length = metric ? 1.0 : 0.3048; // ft to m
    if (order != 0.0)
        return length;
    if (!scale)
        return std::nullopt;
    return *scale / (length * length);
}

QString inferredDarcyRoughnessUnit(const QString& flowUnit)
{
    if (flowUnitUsesMetricLength(flowUnit))
        return QStringLiteral("mm");
    if (flowUnitUsesFootLength(flowUnit))
        return QStringLiteral("millift");
    return {};
}

std::optional<double> darcyRoughnessToMm(double value, const QString& roughnessUnit,
    const QString& flowUnit)
{
    // The flow unit is consulted only when the roughness unit is blank. A unit that is written but
    // unknown is not replaced by the inferred one and gives nullopt.
    const QString unit = roughnessUnit.trimmed().isEmpty() ? inferredDarcyRoughnessUnit(flowUnit)
                                                           : roughnessUnit;
    return convertWith(roughness_rules, value, unit);
}

// Returns a factor instead of a converted value, so that callers can multiply it into their own
// numbers. Both micro characters are accepted, because lowering does not turn one into the other.
std::optional<double> chemicalConcentrationScaleToMgPerL(const QString& unit)
{
    const QString token = normalizedUnit(unit);
    if (token == QLatin1String("mg/l"))
        return 1.0;
    if (token == QLatin1String("ug/l") || token == QStringLiteral("\u00B5g/l")
        || token == QStringLiteral("\u03BCg/l"))
        return 0.001;
    return std::nullopt;
}

std::optional<double> waterAgeToHours(double value, const QString& unit)
{
    return convertWith(water_age_rules, value, unit);
}

std::optional<double> pressureToHeadM(double value, const QString& unit, double specificGravity)
{
    const QString token = normalizedUnit(unit);
    if (token.isEmpty())
        return std::nullopt;
    // Head units are tried before the specific gravity is checked, so a value in metres or feet
    // converts even if the gravity is unusable.
    if (const UnitRule* rule = findRule<UnitRule>(head_rules, unit))
        return rule->convert(value);
    if (!std::isfinite(specificGravity) || specificGravity <= 0)
        return std::nullopt;
    const char* code = pressureUnitCode(token);
    if (!code)
        return std::nullopt;
    return zarvo::units::convert("pressure_head", value, code, "m", specificGravity);
}

// The coefficient is flow per pressure raised to the exponent, so it is multiplied by the flow
// factor and divided by the head of one pressure unit raised to that exponent. With l/s, a
// coefficient of 2 and an exponent of 0.5, this is 2 * 3.6 / 1 = 7.2. Foot-based flow units take
// psi as the pressure unit, metric ones take metres.
std::optional<double> emitterCoefficientToCanonical(double coefficient, double exponent,
    const QString& flowUnit, double specificGravity)
{
    if (!std::isfinite(coefficient) || coefficient < 0 || !std::isfinite(exponent) || exponent <= 0)
        return std::nullopt;
    // Zero stays zero in all units, so it is returned before an unknown flow unit or a bad
    // specific gravity could refuse it.
    if (coefficient == 0)
        return 0.0;
    QString pressureUnit;
    if (flowUnitUsesFootLength(flowUnit))
        pressureUnit = QStringLiteral("psi");
    else if (flowUnitUsesMetricLength(flowUnit))
        pressureUnit = QStringLiteral("m");
    else
        return std::nullopt;
    const std::optional<double> flow = flowToM3PerH(1, flowUnit);
    const std::optional<double> head = pressureToHeadM(1, pressureUnit, specificGravity);
    if (!flow || !head || !std::isfinite(*head) || *head <= 0)
        return std::nullopt;
    const double headPower = std::pow(*head, exponent);
    // A large exponent can push the power to zero or infinity, and dividing by it would give a
    // meaningless coefficient.
    if (!std::isfinite(headPower) || headPower <= 0)
        return std::nullopt;
    return (coefficient * *flow) / headPower;
}

} // namespace EpanetJsUnits
