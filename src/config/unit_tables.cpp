/*
 * Holds the constant tables behind unit handling and the lookups that read them. The list of
 * quantities with their allowed units is the source: the canonical units are computed from it at
 * compile time, and isAllowedUnit splits its unit strings on demand. Scale factors are keyed by
 * unit alone, so a unit shared by several quantities has one factor for all of them. The lookups
 * are linear searches on exact, case-sensitive keys, and they report an unknown key with an empty
 * view, false or nullopt. Nothing changes after compilation, so the returned views stay valid for
 * the whole run.
 */
#include "config/unit_tables.h"


namespace zarvo::units {

// The order inside each unit list matters: putting another unit first changes the canonical unit,
// and with it the meaning of stored values. Entries are compared character by character, so there
// must be no space around ";", while a space within a name such as "US gal" belongs to it. A new
// row needs quantity_count raised as well; too many rows fail to compile, but too few leave empty
// entries at the end without an error. The extern declaration in the header gives this table
// external linkage, which constexpr alone would not.
constexpr std::array<UnitField, quantity_count> unit_fields{{
    {"Lengths and geometry", "length", "m;ft;km;mi"},
    {"Lengths and geometry", "elevation", "m;ft"},
    {"Lengths and geometry", "altitude", "m;ft"},
    {"Lengths and geometry", "distance", "m;ft;km;mi"},
    {"Lengths and geometry", "vertical_offset", "m;ft"},
    {"Lengths and geometry", "link_diameter", "mm;in;cm;m;ft"},
    {"Lengths and geometry", "tank_diameter", "m;ft"},
    {"Lengths and geometry", "darcy_weisbach_roughness_height", "mm;in;millift;ft"},
    {"Lengths and geometry", "area", "m2;ft2;ha;acre"},
    {"Lengths and geometry", "volume", "m3;L;ft3;US gal;Imp gal"},
    {"Lengths and geometry", "tank_minimum_volume", "m3;L;ft3;US gal;Imp gal"},
    {"Coordinates", "latitude", "deg"},
    {"Coordinates", "longitude", "deg"},
    {"Coordinates", "projected_easting", "m;ft"},
    {"Coordinates", "projected_northing", "m;ft"},
    {"Coordinates", "local_x", "m;ft"},
    {"Coordinates", "local_y", "m;ft"},
    {"Flow and transport", "volumetric_flow_rate", "m3/h;L/s;L/min;ML/d;m3/d;m3/s;ft3/s;US gal/min;MUSgal/d;MImpgal/d;acre.ft/d"},
    {"Flow and transport", "base_demand_flow_rate", "m3/h;L/s;L/min;ML/d;m3/d;m3/s;ft3/s;US gal/min;MUSgal/d;MImpgal/d;acre.ft/d"},
    {"Flow and transport", "customer_demand_flow_rate", "m3/h;L/s;L/min;ML/d;m3/d;m3/s;ft3/s;US gal/min;MUSgal/d;MImpgal/d;acre.ft/d"},
    {"Flow and transport", "velocity", "m/s;ft/s"},
    {"Flow and transport", "molecular_diffusivity", "m2/s;cm2/s"},
    {"Flow and transport", "longitudinal_dispersion_coefficient", "m2/s;cm2/s"},
    {"Hydraulics and pressure", "hydraulic_head", "m;ft"},
    {"Hydraulics and pressure", "pressure_head", "m;ft;kPa;Pa;bar;psi"},
    {"Hydraulics and pressure", "water_level", "m;ft"},
    {"Hydraulics and pressure", "tank_initial_level", "m;ft"},
    {"Hydraulics and pressure", "tank_minimum_level", "m;ft"},
    {"Hydraulics and pressure", "tank_maximum_level", "m;ft"},
    {"Hydraulics and pressure", "head_gain", "m;ft"},
    {"Hydraulics and pressure", "head_loss", "m;ft"},
    {"Hydraulics and pressure", "head_loss_gradient", "m/km;ft/1000ft"},
    {"Hydraulics and pressure", "pressure", "kPa;Pa;bar;psi"},
    {"Hydraulics and pressure", "stress", "MPa;kPa;psi"},
    {"Time", "elapsed_time", "s;min;h;d"},
    {"Time", "duration", "s;min;h;d"},
    {"Time", "time_of_day", "s;min;h"},
    {"Dimensionless", "hazen_williams_roughness_coefficient", "1"},
    {"Dimensionless", "chezy_manning_roughness_coefficient", "1"},
    {"Dimensionless", "minor_loss_coefficient", "1"},
    {"Dimensionless", "darcy_weisbach_friction_factor", "1"},
    {"Dimensionless", "pump_speed_ratio", "1"},
    {"Dimensionless", "pattern_multiplier", "1"},
    {"Dimensionless", "demand_multiplier", "1"},
    {"Dimensionless", "pressure_exponent", "1"},
    {"Dimensionless", "emitter_exponent", "1"},
    {"Dimensionless", "reaction_order", "1"},
    {"Dimensionless", "specific_gravity", "1"},
    {"Dimensionless", "relative_viscosity", "1"},
    {"Dimensionless", "relative_diffusivity", "1"},
    {"Dimensionless", "peclet_number", "1"},
    {"Dimensionless", "mixing_fraction", "1"},
    {"Dimensionless", "hydraulic_accuracy", "1"},
    {"Dimensionless", "hydraulic_damping_limit", "1"},
    {"Dimensionless", "relative_error", "1"},
    {"Dimensionless", "flow_balance_ratio", "1"},
    {"Dimensionless", "quality_mass_balance_ratio", "1"},
    {"Percentages", "efficiency", "%;1"},
    {"Percentages", "relative_flow", "%;1"},
    {"Percentages", "valve_position", "%;1"},
    {"Percentages", "source_trace_percentage", "%;1"},
    {"Percentages", "operating_time_percentage", "%;1"},
    {"Percentages", "demand_reduction_percentage", "%;1"},
    {"Percentages", "leakage_loss_percentage", "%;1"},
    {"Reactions and leakage", "first_order_bulk_reaction_coefficient", "/d;/h;/s"},
    {"Reactions and leakage", "first_order_wall_reaction_coefficient", "m/d;ft/d"},
    {"Reactions and leakage", "zero_order_wall_reaction_coefficient", "mg/m2/d;mg/m2/h;mg/m2/s;g/m2/d"},
    {"Reactions and leakage", "leak_area_per_100m_pipe_length", "mm2/(100.m);mm2/(100.ft);in2/(100.ft)"},
    {"Reactions and leakage", "leak_area_expansion_per_pressure_head", "mm2/m;mm2/ft;in2/ft"},
    {"Water quality", "chemical_mass_concentration", "mg/L;g/m3;ug/L"},
    {"Water quality", "chemical_amount_concentration", "mmol/L;mol/m3"},
    {"Water quality", "chemical_surface_mass_density", "mg/m2;g/m2"},
    {"Water quality", "chemical_surface_amount_density", "mmol/m2;mol/m2"},
    {"Water quality", "chemical_mass_flow_rate", "mg/min;g/min;g/h"},
    {"Water quality", "chemical_amount_flow_rate", "mmol/min;mol/min"},
    {"Water quality", "water_age", "h;d;min;s"},
    {"Power and electrical", "power", "kW;W;hp"},
    {"Power and electrical", "energy", "kW.h;J;MJ"},
    {"Power and electrical", "energy_intensity", "kW.h/m3;kW.h/ft3"},
    {"Power and electrical", "electric_current", "A;mA"},
    {"Power and electrical", "voltage", "V;mV;kV"},
    {"Power and electrical", "electrical_resistance", "Ohm;kOhm"},
    {"Power and electrical", "capacitance", "F;uF"},
}};

namespace {

// The canonical unit is the first allowed one, so the second table is derived
// from the first rather than written twice.
constexpr std::array<CanonicalQuantity, quantity_count> canonicalTable()
{
    std::array<CanonicalQuantity, quantity_count> table{};
    for (std::size_t i = 0; i < quantity_count; ++i) {
        // For "m;ft;km;mi" find returns 1 and the unit is "m". A list with a single unit, such as
        // "deg", has no separator; find then returns npos and substr takes the whole text.
        const std::string_view units = unit_fields[i].units;
        // Only views are copied; they point into the string literals of unit_fields, which live as
        // long as the program.
        table[i] = {unit_fields[i].quantity, units.substr(0, units.find(';'))};
    }
    return table;
}

} // namespace

// Being constexpr, this table is ready before any run-time initialiser executes, so static objects
// elsewhere can call canonicalUnit while they are being built.
constexpr std::array<CanonicalQuantity, quantity_count> canonical_quantities = canonicalTable();

// Imperial factors follow from the international foot, inch, acre, gallons,
// pound and standard gravity, computed in double arithmetic.
constexpr std::array<UnitScale, unit_count> unit_scales{{
    // length
    {"m", 1},
    {"ft", 0.3048},
    {"km", 1000},
    {"mi", 1609.344},
    {"mm", 0.001},
    {"cm", 0.01},
    {"in", 0.0254},
    {"millift", 0.0003048},
    // angle
    {"deg", 1},
    // area
    {"m2", 1},
    {"ft2", 0.09290304},
    {"ha", 10000},
    {"acre", 4046.8564224},
    // volume
    {"m3", 1},
    {"L", 0.001},
    {"ft3", 0.028316846592000004},
    {"US gal", 0.003785411784},
    {"Imp gal", 0.00454609},
    // flow
    {"m3/h", 0.0002777777777777778},
    {"L/s", 0.001},
    {"L/min", 1.6666666666666667e-05},
    {"ML/d", 0.011574074074074073},
    {"m3/d", 1.1574074074074073e-05},
    {"m3/s", 1},
    {"ft3/s", 0.028316846592000004},
    {"US gal/min", 6.30901964e-05},
    {"MUSgal/d", 0.043812636388888895},
    {"MImpgal/d", 0.05261678240740741},
    {"acre.ft/d", 0.014276410156800002},
    // velocity
    {"m/s", 1},
    {"ft/s", 0.3048},
    // diffusivity
    {"m2/s", 1},
    {"cm2/s", 0.0001},
    // head-loss gradient
    {"m/km", 0.001},
    {"ft/1000ft", 0.001},
    // pressure and stress
    {"kPa", 1000},
    {"Pa", 1},
    {"bar", 100000},
    {"psi", 6894.757293168361},
    {"MPa", 1000000},
    // time
    {"s", 1},
    {"min", 60},
    {"h", 3600},
    {"d", 86400},
    // ratio
    {"1", 1},
    {"%", 0.01},
    // first-order rate
    {"/d", 1.1574074074074073e-05},
    {"/h", 0.0002777777777777778},
    {"/s", 1},
    // wall reaction velocity
    {"m/d", 1.1574074074074073e-05},
    {"ft/d", 3.527777777777778e-06},
    // surface reaction rate
    {"mg/m2/d", 1.1574074074074074e-11},
    {"mg/m2/h", 2.7777777777777777e-10},
    {"mg/m2/s", 1e-06},
    {"g/m2/d", 1.1574074074074074e-08},
    // leak area per pipe length
    {"mm2/(100.m)", 1e-08},
    {"mm2/(100.ft)", 3.280839895013123e-08},
    {"in2/(100.ft)", 2.1166666666666665e-05},
    // leak area per head
    {"mm2/m", 1e-06},
    {"mm2/ft", 3.280839895013123e-06},
    {"in2/ft", 0.0021166666666666664},
    // mass concentration
    {"mg/L", 0.001},
    {"g/m3", 0.001},
    {"ug/L", 1e-06},
    // amount concentration
    {"mmol/L", 1},
    {"mol/m3", 1},
    // surface mass density
    {"mg/m2", 1e-06},
    {"g/m2", 0.001},
    // surface amount density
    {"mmol/m2", 0.001},
    {"mol/m2", 1},
    // mass flow
    {"mg/min", 1.6666666666666667e-08},
    {"g/min", 1.6666666666666667e-05},
    {"g/h", 2.7777777777777776e-07},
    // amount flow
    {"mmol/min", 1.6666666666666667e-05},
    {"mol/min", 0.016666666666666666},
    // power
    {"kW", 1000},
    {"W", 1},
    {"hp", 745.6998715822702},
    // energy
    {"kW.h", 3600000},
    {"J", 1},
    {"MJ", 1000000},
    // energy intensity
    {"kW.h/m3", 3600000},
    {"kW.h/ft3", 127132800.1973589},
    // electric current
    {"A", 1},
    {"mA", 0.001},
    // voltage
    {"V", 1},
    {"mV", 0.001},
    {"kV", 1000},
    // resistance
    {"Ohm", 1},
    {"kOhm", 1000},
    // capacitance
    {"F", 1},
    {"uF", 1e-06},
}};

namespace {

// Gives the table's own row, not a copy, so the caller must not free it. The result is null for an
// unknown key and has to be tested before use.
const UnitField* findField(std::string_view quantity)
{
    for (const UnitField& field : unit_fields) {
        if (field.quantity == quantity)
            return &field;
    }
    return nullptr;
}

// Pressure in the given unit for one foot of water head.
struct PressurePerFoot {
    std::string_view unit;
    double perFoot;
};

constexpr std::array<PressurePerFoot, 4> epanet_pressure_per_foot{{
    {"psi", 0.4333},
    {"kPa", 2.9876035},
    {"bar", 0.0298751684},
    {"Pa", 2987.6035},
}};

// A quantity that takes its display unit from its parent.
struct DerivedQuantity {
    std::string_view quantity;
    std::string_view parent;
};

// No parent appears as a derived quantity itself, so one lookup reaches the end and there is no
// chain to follow. Each derived quantity also has the same unit list as its parent in unit_fields,
// which makes every unit chosen for the parent valid for it. Keep both properties when adding a
// row.
constexpr std::array<DerivedQuantity, 6> derived_quantities{{
    {"base_demand_flow_rate", "volumetric_flow_rate"},
    {"customer_demand_flow_rate", "volumetric_flow_rate"},
    {"tank_initial_level", "water_level"},
    {"tank_minimum_level", "water_level"},
    {"tank_maximum_level", "water_level"},
    {"tank_minimum_volume", "volume"},
}};

} // namespace

// For example "link_diameter" gives "mm" and "pressure" gives "kPa". No quantity in the table has
// an empty canonical unit, so an empty result can only mean an unknown key.
std::string_view canonicalUnit(std::string_view quantity)
{
    for (const CanonicalQuantity& row : canonical_quantities) {
        if (row.quantity == quantity)
            return row.unit;
    }
    return {};
}

// Compares whole entries instead of searching the list as text, since "m" would otherwise be found
// inside "mm". Looking for "km" in "m;ft;km;mi" tests "m", then "ft", then matches.
bool isAllowedUnit(std::string_view quantity, std::string_view unit)
{
    const UnitField* field = findField(quantity);
    // An empty unit is refused before the list is read, so the result of canonicalUnit for an
    // unknown key is not taken for a unit.
    if (!field || unit.empty())
        return false;
    std::string_view rest = field->units;
    while (true) {
        const std::size_t separator = rest.find(';');
        if (rest.substr(0, separator) == unit)
            return true;
        // This test has to stand between the comparison and the advance. Placed earlier, it would
        // skip the last entry; without it, npos + 1 would wrap to 0, nothing would be removed and
        // the loop would not end for a unit that is not listed.
        if (separator == std::string_view::npos)
            return false;
        rest.remove_prefix(separator + 1);
    }
}

// "tank_minimum_volume" gives "volume", while "volume" itself gives an empty view, as does an
// unknown key. The caller cannot tell these last two apart.
std::string_view inheritedUnitQuantity(std::string_view quantity)
{
    for (const DerivedQuantity& row : derived_quantities) {
        if (row.quantity == quantity)
            return row.parent;
    }
    return {};
}

// Units outside the four rows give nullopt, including "MPa", which unit_scales does know, and the
// head units "m" and "ft".
std::optional<double> epanetPressureUnitsPerFoot(std::string_view unit)
{
    for (const PressurePerFoot& row : epanet_pressure_per_foot) {
        if (row.unit == unit)
            return row.perFoot;
    }
    return std::nullopt;
}

} // namespace zarvo::units
