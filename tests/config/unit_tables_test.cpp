/*
 * Checks the unit tables against each other and against the definitions of the units, then checks
 * the conversion built on them. Two helpers read the raw tables: one splits a quantity's list of
 * allowed units, the other looks up a unit's factor. The table tests make sure that lists and
 * factors cover the same units, and the conversion tests compare results with fixed reference
 * values and with a round trip. A conversion that can't be done yields an empty optional, so tests
 * look for a value before they use it.
 */
#include "config/unit_conversion.h"
#include "config/unit_tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

using namespace zarvo::units;

namespace {

// Splits the semicolon-separated list into views of the table's own text, without copying it. The
// loop takes each piece that ends in a separator and the last piece is added after it, so a list
// without a semicolon gives one unit and the result is never empty.
std::vector<std::string_view> allowedUnits(const UnitField& field)
{
    std::vector<std::string_view> units;
    std::string_view rest = field.units;
    for (std::size_t separator = rest.find(';'); separator != std::string_view::npos;
         separator = rest.find(';')) {
        units.push_back(rest.substr(0, separator));
        // Steps past the semicolon as well; without the + 1 the next search would find the same
        // separator again, and the loop would never end.
        rest.remove_prefix(separator + 1);
    }
    units.push_back(rest);
    return units;
}

// Gives NaN for a unit that isn't in the table. NaN compares equal to nothing, so a misspelt name
// fails the expectation that uses it.
double scaleOf(std::string_view unit)
{
    for (const UnitScale& row : unit_scales) {
        if (row.unit == unit)
            return row.factor;
    }
    return std::numeric_limits<double>::quiet_NaN();
}

} // namespace

TEST(UnitTables, EveryAllowedUnitHasExactlyOneFactorAndTheCanonicalUnitComesFirst)
{
    std::set<std::string_view> allowed;
    for (std::size_t i = 0; i < unit_fields.size(); ++i) {
        const std::vector<std::string_view> units = allowedUnits(unit_fields[i]);
        // The two tables are parallel: row i of both has to describe the same quantity, so a new
        // quantity goes into both at the same place.
        EXPECT_EQ(canonical_quantities[i].quantity, unit_fields[i].quantity);
        EXPECT_EQ(canonicalUnit(unit_fields[i].quantity), units.front());
        EXPECT_TRUE(isAllowedUnit(unit_fields[i].quantity, units.front()));
        allowed.insert(units.begin(), units.end());
    }
    // A multiset keeps repeats, so a unit listed twice makes it larger than the set built from it.
    // Units shared by several quantities, such as m for length and pressure head, still have a
    // single factor.
    std::multiset<std::string_view> scaled;
    for (const UnitScale& row : unit_scales)
        scaled.insert(row.unit);
    EXPECT_EQ(scaled.size(), std::set<std::string_view>(scaled.begin(), scaled.end()).size());
    // Equality works both ways: an allowed unit without a factor fails, and so does a factor that
    // no quantity uses.
    EXPECT_EQ(std::set<std::string_view>(scaled.begin(), scaled.end()), allowed);
}

// Factors lead to SI base units, so rates per minute or day are divided by 60 or 86400 seconds.
// For psi, 0.45359237 x 9.80665 = 4.44822 N over 0.00064516 m² gives about 6894.757 Pa.
TEST(UnitTables, ImperialFactorsFollowFromTheirDefinitions)
{
    const double foot = 0.3048, inch = 0.0254, pound = 0.45359237, gravity = 9.80665;
    const double usGallon = 0.003785411784, impGallon = 0.00454609, acre = 4046.8564224;
    EXPECT_DOUBLE_EQ(scaleOf("ft2"), foot * foot);
    EXPECT_DOUBLE_EQ(scaleOf("ft3"), foot * foot * foot);
    EXPECT_DOUBLE_EQ(scaleOf("ft3/s"), foot * foot * foot);
    EXPECT_DOUBLE_EQ(scaleOf("psi"), pound * gravity / (inch * inch));
    EXPECT_DOUBLE_EQ(scaleOf("hp"), 550 * foot * pound * gravity);
    EXPECT_DOUBLE_EQ(scaleOf("US gal/min"), usGallon / 60);
    EXPECT_DOUBLE_EQ(scaleOf("MUSgal/d"), 1e6 * usGallon / 86400);
    EXPECT_DOUBLE_EQ(scaleOf("MImpgal/d"), 1e6 * impGallon / 86400);
    EXPECT_DOUBLE_EQ(scaleOf("acre.ft/d"), acre * foot / 86400);
    EXPECT_DOUBLE_EQ(scaleOf("in2/ft"), inch * inch / foot);
    EXPECT_DOUBLE_EQ(scaleOf("in2/(100.ft)"), inch * inch / (100 * foot));
    EXPECT_DOUBLE_EQ(scaleOf("kW.h/ft3"), 3.6e6 / (foot * foot * foot));
    EXPECT_EQ(scaleOf("millift"), 0.0003048);
}

TEST(UnitTables, AllowedUnitsCompareExactly)
{
    EXPECT_TRUE(isAllowedUnit("pressure", "Pa"));
    EXPECT_TRUE(isAllowedUnit("pressure", "psi"));
    EXPECT_FALSE(isAllowedUnit("pressure", "pa"));
    EXPECT_FALSE(isAllowedUnit("pressure", "Pa "));
    EXPECT_FALSE(isAllowedUnit("pressure", ""));
    // The lookup has to match one whole entry, not a stretch of the list's text.
    EXPECT_FALSE(isAllowedUnit("pressure", "kPa;Pa"));
    EXPECT_FALSE(isAllowedUnit("pressures", "Pa"));
    EXPECT_EQ(canonicalUnit("pressures"), "");
    EXPECT_EQ(canonicalUnit("pressure"), "kPa");
    EXPECT_EQ(inheritedUnitQuantity("tank_minimum_volume"), "volume");
    EXPECT_EQ(inheritedUnitQuantity("volume"), "");
    EXPECT_EQ(epanetPressureUnitsPerFoot("psi"), 0.4333);
    EXPECT_FALSE(epanetPressureUnitsPerFoot("MPa"));
}

struct ConversionCase {
    const char* quantity;
    double value;
    const char* from;
    const char* to;
    double expected;
};

// Reference values worked out by hand from the unit definitions.
TEST(UnitConversion, ConvertsBetweenUnitsOfAQuantity)
{
    const ConversionCase cases[] = {
        {"pressure", 100, "kPa", "psi", 14.503773773020923},
        {"pressure", 1, "bar", "kPa", 100},
        {"length", 1, "mi", "m", 1609.344},
        {"length", 2.5, "km", "ft", 2500 / 0.3048},
        {"area", 1, "acre", "m2", 4046.8564224},
        {"volume", 1, "Imp gal", "L", 4.54609},
        {"volumetric_flow_rate", 1, "L/s", "m3/h", 3.6},
        {"volumetric_flow_rate", 1, "US gal/min", "m3/h", 0.22712470704},
        {"volumetric_flow_rate", 1, "MUSgal/d", "m3/h", 3785.411784 / 24},
        {"volumetric_flow_rate", 1, "MImpgal/d", "m3/h", 4546.09 / 24},
        {"volumetric_flow_rate", 1, "acre.ft/d", "m3/h", 4046.8564224 * 0.3048 / 24},
        {"volumetric_flow_rate", 1, "ft3/s", "L/s", 28.316846592},
        {"volumetric_flow_rate", 1, "ML/d", "m3/d", 1000},
        {"head_loss_gradient", 3, "ft/1000ft", "m/km", 3},
        {"power", 1, "hp", "kW", 0.7456998715822702},
        {"energy", 1, "kW.h", "MJ", 3.6},
        {"energy_intensity", 1, "kW.h/ft3", "kW.h/m3", 1 / (0.3048 * 0.3048 * 0.3048)},
        {"efficiency", 50, "%", "1", 0.5},
        {"water_age", 2, "d", "h", 48},
        {"first_order_bulk_reaction_coefficient", 24, "/d", "/h", 1},
        {"chemical_mass_flow_rate", 1, "g/h", "mg/min", 1000.0 / 60},
        {"chemical_mass_concentration", 1, "mg/L", "ug/L", 1000},
        {"leak_area_expansion_per_pressure_head", 1, "in2/ft", "mm2/m", 645.16 / 0.3048},
        {"leak_area_per_100m_pipe_length", 1, "mm2/(100.ft)", "mm2/(100.m)", 1 / 0.3048},
        {"molecular_diffusivity", 1, "cm2/s", "m2/s", 1e-4},
        {"stress", 1, "MPa", "psi", 1e6 / 6894.757293168361},
        {"electrical_resistance", 2, "kOhm", "Ohm", 2000},
        {"capacitance", 3, "F", "uF", 3e6},
    };
    // No row uses pressure head, because the call passes no specific gravity.
    for (const ConversionCase& c : cases) {
        const std::optional<double> result = convert(c.quantity, c.value, c.from, c.to);
        ASSERT_TRUE(result) << c.quantity << " " << c.from << " -> " << c.to;
        // The tolerance scales with the expected value, which suits results from 1e-4 to 3e6. An
        // expected value of zero would leave no tolerance at all.
        EXPECT_NEAR(*result, c.expected, std::abs(c.expected) * 1e-14)
            << c.quantity << " " << c.from << " -> " << c.to;
    }
}

// A wrong factor would cancel out on the way back, so this only shows that each unit converts in
// both directions with little loss; the reference values above check the factors. Gravity 1.0 is
// passed throughout because pressure head needs it and other quantities ignore it.
TEST(UnitConversion, EveryUnitConvertsToItsCanonicalUnitAndBack)
{
    for (const UnitField& field : unit_fields) {
        const std::string_view canonical = canonicalUnit(field.quantity);
        for (std::string_view unit : allowedUnits(field)) {
            const std::optional<double> there = convert(field.quantity, 7.25, unit, canonical, 1.0);
            ASSERT_TRUE(there) << field.quantity << " " << unit;
            const std::optional<double> back = convert(field.quantity, *there, canonical, unit, 1.0);
            ASSERT_TRUE(back) << field.quantity << " " << unit;
            EXPECT_NEAR(*back, 7.25, 7.25 * 1e-15) << field.quantity << " " << unit;
        }
    }
}

TEST(UnitConversion, PressureHeadNeedsAPositiveSpecificGravity)
{
    // Follows from EPANET's 0.4333 psi per foot: 10 / 0.4333 = 23.0787 ft, times 0.3048 is 7.0344
    // m. A gravity of 2 halves it.
    EXPECT_DOUBLE_EQ(*convert("pressure_head", 10, "psi", "m", 1.0), 7.034387260558504);
    EXPECT_DOUBLE_EQ(*convert("pressure_head", 10, "psi", "m", 2.0), 3.517193630279252);
    EXPECT_DOUBLE_EQ(*convert("pressure_head", 1, "m", "ft", 1.0), 3.280839895013123);
    // EPANET's head constants make a bar of head slightly more than 100 kPa.
    EXPECT_DOUBLE_EQ(*convert("pressure_head", 1, "bar", "kPa", 1.0), 100.00290073678715);
    EXPECT_EQ(*convert("pressure", 1, "bar", "kPa"), 100.0);
    // Even metres to feet is refused when the gravity is left out, although the result wouldn't
    // depend on it.
    EXPECT_FALSE(convert("pressure_head", 1, "m", "ft"));
    for (double gravity : {0.0, -1.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
        EXPECT_FALSE(convert("pressure_head", 1, "m", "ft", gravity)) << gravity;
        EXPECT_TRUE(convert("pressure", 1, "bar", "kPa", gravity)) << gravity;
    }
}

TEST(UnitConversion, RefusesWhatCannotBeShown)
{
    // This sum isn't exactly 0.3 in binary. Converting to the same unit must return the identical
    // number, which a trip through the factor and back might not.
    const double value = 0.1 + 0.2;
    EXPECT_EQ(*convert("length", value, "m", "m"), value);
    // The finite check applies even where the units are equal and nothing needs converting.
    EXPECT_FALSE(convert("length", std::nan(""), "m", "m"));
    EXPECT_FALSE(convert("length", std::numeric_limits<double>::infinity(), "m", "m"));
    EXPECT_FALSE(convert("length", -std::numeric_limits<double>::infinity(), "m", "ft"));
    // 1e308 km would be 1e314 mm, beyond the largest double of about 1.8e308, so the overflow
    // yields no value instead of infinity.
    EXPECT_FALSE(convert("length", 1e308, "km", "mm"));
    EXPECT_FALSE(convert("length", 1, "m", "psi"));
    EXPECT_FALSE(convert("length", 1, "M", "m"));
    EXPECT_FALSE(convert("lengths", 1, "m", "m"));
}
