/*
 * Translates an imported project's units into unit-system selections and looks for a built-in
 * profile that agrees with them. selections walks its key tables and hands each project key to
 * assignSelection, which normalizes the token and keeps it only for quantities that allow the
 * resulting code. matchingBuiltinId then takes those selections and compares them with the units
 * that each flow template resolves to. The two steps share no state besides the selections object,
 * so the second needs the finished output of the first.
 */
#include "import/epanet_js_unit_profile.h"

#include "config/unit_profile.h"
#include "config/unit_tables.h"

#include <QSet>

#include <algorithm>

namespace {

// One unit code with the spellings that lead to it. The spellings must be written in lower case,
// because they are compared with a lowered token and would otherwise never match.
struct UnitCode {
    QStringList lowerTokens;
    QString code;
};

// Spellings that already equal their code, such as "mm" or "ft", need no row, since normalizeUnit
// returns an unmatched token as it is. Micrograms are listed with both the Greek letter mu and the
// micro sign, which look alike but are different characters. No spelling occurs twice, so the
// order of the rows has no effect.
const QList<UnitCode>& unitCodes()
{
    static const QList<UnitCode> codes = {
        {{"imgal/d", "imgd"}, "MImpgal/d"},
        {{"gal/min", "usgal/min", "gpm"}, "US gal/min"},
        {{"ft^3/s", "ft3/s", "cfs"}, "ft3/s"},
        {{"acft/d", "acre-ft/d", "afd"}, "acre.ft/d"},
        {{"l/s", "lps"}, "L/s"},
        {{"l/min", "lpm"}, "L/min"},
        {{"m^3/h", "m3/h", "cmh"}, "m3/h"},
        {{"m^3/d", "m3/d", "cmd"}, "m3/d"},
        {{"m^3/s", "m3/s", "cms"}, "m3/s"},
        {{"m^3", "m3"}, "m3"},
        {{"ft^3", "ft3"}, "ft3"},
        {{"mwc", "mh2o", "meter", "metre"}, "m"},
        {{"fwc", "ftwc", "foot", "feet"}, "ft"},
        {{"millimeter", "millimetre"}, "mm"},
        {{"inch", "inches"}, "in"},
        {{"usgal", "gal"}, "US gal"},
        {{"kw"}, "kW"},
        {{"kpa"}, "kPa"},
        {{"\u03BCg/l", "\u00B5g/l", "ug/l"}, "ug/L"},
        {{"mg/l"}, "mg/L"},
        {{"g/m^3", "g/m3"}, "g/m3"},
        {{"h", "hr", "hrs", "hour", "hours"}, "h"},
        {{"minute", "minutes"}, "min"},
        {{"s", "sec", "second", "seconds"}, "s"},
        {{"day", "days"}, "d"},
    };
    return codes;
}

bool allowed(const QString& quantity, const QString& code)
{
    return zarvo::units::isAllowedUnit(quantity.toStdString(), code.toStdString());
}

// The pointer refers into the unit system's own table, so the caller must not free it. It is null
// for a quantity the table does not know.
const zarvo::units::UnitField* unitField(const std::string& quantity)
{
    const auto& fields = zarvo::units::unit_fields;
    const auto found = std::find_if(fields.begin(), fields.end(),
        [&](const zarvo::units::UnitField& field) { return field.quantity == quantity; });
    return found == fields.end() ? nullptr : &*found;
}

// The quantities whose display unit tells the built-in profiles apart.
bool comparedQuantity(const zarvo::units::UnitField& field)
{
    static const QSet<QString> compared = {"length", "elevation", "altitude", "distance", "vertical_offset",
        "link_diameter", "tank_diameter", "darcy_weisbach_roughness_height", "area", "volume",
        "volumetric_flow_rate", "base_demand_flow_rate", "customer_demand_flow_rate", "velocity",
        "hydraulic_head", "pressure_head", "water_level", "tank_initial_level", "tank_minimum_level",
        "tank_maximum_level", "head_gain", "head_loss", "head_loss_gradient", "elapsed_time",
        "hazen_williams_roughness_coefficient", "chezy_manning_roughness_coefficient", "minor_loss_coefficient",
        "pump_speed_ratio", "emitter_exponent", "mixing_fraction", "efficiency", "valve_position",
        "source_trace_percentage", "operating_time_percentage", "first_order_bulk_reaction_coefficient",
        "first_order_wall_reaction_coefficient", "zero_order_wall_reaction_coefficient",
        "leak_area_per_100m_pipe_length", "leak_area_expansion_per_pressure_head",
        "chemical_mass_concentration", "chemical_mass_flow_rate", "water_age"};
    // Quantities of this group are compared whatever their name; others count only if listed
    // above. The text is built with an explicit length, so it does not depend on a terminating
    // zero.
    return field.group == "Power and electrical"
        || compared.contains(QString::fromUtf8(field.quantity.data(), field.quantity.size()));
}

// Checks in one direction only: each compared quantity in the selections must have the template's
// unit, while quantities missing from the selections rule nothing out. Unknown and uncompared
// quantities are passed over.
bool templateShows(std::uint64_t index, const QJsonObject& selections)
{
    const zarvo::units::UnitProfile profile = zarvo::units::flowTemplateProfile(index);
    for (auto member = selections.constBegin(); member != selections.constEnd(); ++member) {
        const std::string quantity = member.key().toStdString();
        const zarvo::units::UnitField* field = unitField(quantity);
        if (!field || !comparedQuantity(*field))
            continue;
        if (member.value().toString().toStdString() != zarvo::units::resolvedUnit(profile, quantity))
            return false;
    }
    return true;
}

} // namespace

namespace EpanetJsUnitProfile {

QJsonObject selections(const QJsonObject& units, QStringList* unavailable)
{
    // One project key can set several quantities, as "length" does for distances and vertical
    // offsets. The tables are split around roughness because that key needs a check of its own,
    // and their order is also the order in which unavailable tokens are listed.
    const QList<std::pair<QString, QStringList>> keys_before_roughness = {
        {"flow", {"volumetric_flow_rate"}},
        {"baseDemand", {"base_demand_flow_rate"}},
        {"customerDemand", {"customer_demand_flow_rate"}},
        {"length", {"length", "distance", "vertical_offset"}},
        {"level", {"water_level"}},
        {"initialLevel", {"tank_initial_level"}},
        {"minLevel", {"tank_minimum_level"}},
        {"maxLevel", {"tank_maximum_level"}},
        {"elevation", {"elevation", "altitude"}},
        {"head", {"hydraulic_head", "head_gain"}},
        {"headloss", {"head_loss"}},
        {"diameter", {"link_diameter"}},
    };
    const QList<std::pair<QString, QStringList>> keys_after_roughness = {
        {"tankDiameter", {"tank_diameter"}},
        {"velocity", {"velocity"}},
        {"pressure", {"pressure_head"}},
        {"volume", {"volume"}},
        {"minVolume", {"tank_minimum_volume"}},
        {"power", {"power"}},
        {"waterAge", {"water_age"}},
        {"chemicalConcentration", {"chemical_mass_concentration"}},
    };
    QJsonObject selected;
    for (const auto& [key, quantities] : keys_before_roughness)
        assignSelection(units, selected, unavailable, key, quantities);
    // "1" is the code of the dimensionless Hazen-Williams and Manning values.
    const QString roughness = normalizeUnit(units.value(QStringLiteral("roughness")).toString());
    if (!roughness.isEmpty() && roughness != QLatin1String("1"))
        assignSelection(units, selected, unavailable, QStringLiteral("roughness"),
            {QStringLiteral("darcy_weisbach_roughness_height")});
    for (const auto& [key, quantities] : keys_after_roughness)
        assignSelection(units, selected, unavailable, key, quantities);
    return selected;
}

QString normalizeUnit(const QString& token)
{
    const QString trimmed = token.trimmed();
    const QString lower = trimmed.toLower();
    // The mixed-case spellings are tested on the unlowered text, because "ml/d" must not turn into
    // megalitres. It matches nothing below either and is returned unchanged, whereas "mld" is
    // accepted in any letter case.
    if (trimmed == QLatin1String("Ml/d") || trimmed == QLatin1String("ML/d") || lower == QLatin1String("mld"))
        return QStringLiteral("ML/d");
    if (trimmed == QLatin1String("Mgal/d") || trimmed == QLatin1String("MGal/d") || lower == QLatin1String("mgd"))
        return QStringLiteral("MUSgal/d");
    // Inner spaces are ignored only for this unit, so "0.001 ft" matches "0.001ft". The removal
    // works on a copy, because the table search below still needs the lowered token with its
    // spaces.
    if (QStringList {"millift", "millifeet", "milli-ft", "0.001ft"}.contains(
            QString(lower).remove(QLatin1Char(' '))))
        return QStringLiteral("millift");
    for (const UnitCode& unit : unitCodes()) {
        if (unit.lowerTokens.contains(lower))
            return unit.code;
    }
    return trimmed;
}

// Adds to the selections without overwriting: a quantity that already has a unit keeps it. A blank
// or missing token is skipped without being listed, and unavailable may be null when the caller
// does not want the list.
void assignSelection(const QJsonObject& units, QJsonObject& selections, QStringList* unavailable,
    const QString& key, const QStringList& quantities)
{
    const QString token = units.value(key).toString().trimmed();
    if (token.isEmpty())
        return;
    const QString code = normalizeUnit(token);
    bool matched = false;
    for (const QString& quantity : quantities) {
        if (!allowed(quantity, code))
            continue;
        // Set before the check for an existing selection, so a token that fits but arrives second
        // is not listed as unavailable.
        matched = true;
        if (!selections.contains(quantity))
            selections.insert(quantity, code);
    }
    // Lists the token as the project wrote it rather than the normalized code, so a reader can
    // find it in the source.
    if (!matched && unavailable)
        unavailable->append(key + QStringLiteral(" = ") + token);
}

// Without a selected flow unit there is nothing to start from and the result is empty. Otherwise
// the first template in table order wins that has this flow unit and no conflicting quantity.
QString matchingBuiltinId(const QJsonObject& selections)
{
    const std::string flow = selections.value(QStringLiteral("volumetric_flow_rate")).toString().toStdString();
    if (flow.empty())
        return {};
    const auto& templates = zarvo::units::flow_template_units;
    for (std::uint64_t index = 0; index < templates.size(); ++index) {
        // The flow unit is compared first, so a full profile is resolved only for templates that
        // can still match.
        if (templates.at(index) == flow && templateShows(index, selections))
            return QString::fromStdString(zarvo::units::flowTemplateProfile(index).id);
    }
    return {};
}

} // namespace EpanetJsUnitProfile
