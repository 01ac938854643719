/*
 * Checks how canonical values become the text, titles, tooltips and legend ranges a user sees in
 * the chosen units. A test builds a context from a JSON object of quantity and unit pairs, or from
 * nothing for the defaults, and hands it to the formatting or range functions. The fixture sets
 * the US English locale before a test body can build a context, so the expected strings don't
 * depend on the machine. Values that can't be shown are expected as a dash, while legend ranges
 * fall back to canonical units. The last test needs no context and reads the legend table
 * directly.
 */
#include "config/map_legend_metrics.h"
#include "config/map_legend_unit_presentation.h"
#include "config/unit_presentation_context.h"
#include "config/unit_table_presentation.h"
#include "config/unit_tables.h"

#include "qstring_printer.h"

#include <QJsonObject>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace zarvo::units;
using namespace zarvo::units::UnitTablePresentation;

namespace {

// Contexts take the default locale when they are built.
class UnitTablePresentationTest : public ::testing::Test {
protected:
    UnitTablePresentationTest() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    ~UnitTablePresentationTest() override { QLocale::setDefault(previous_); }

private:
    // Default-constructed before the constructor body runs, so it holds the locale that was the
    // default before the body replaces it. The destructor can then put it back for later tests.
    QLocale previous_;
};

// Finds a legend entry by its three keys with a linear search; the variant matters only where
// several entries share a layer and metric. The result refers into the table itself, not to a
// copy.
const MapLegendMetrics::Descriptor& descriptor(int layer, int metric, int variant = 0)
{
    for (const MapLegendMetrics::Descriptor& entry : MapLegendMetrics::descriptors) {
        if (entry.layer == layer && entry.metric == metric && entry.variant == variant)
            return entry;
    }
    // Wrong keys end the test with an exception instead of letting it go on with another metric's
    // entry.
    throw std::invalid_argument("no such legend metric");
}

} // namespace

// The column's decimals are a wish, not a fixed width: 12.5 with three decimals loses its trailing
// zeros, and 0.0001 with two decimals grows to four so that it doesn't read as zero. A negative
// count acts as zero decimals (2.6 gives 3), and a request for 40 stops at 18. The unit's own
// leading space is kept, and m3 is written with a superscript.
TEST_F(UnitTablePresentationTest, ColumnDecimalsAreTrimmedAndTinyValuesKeepTheirDigits)
{
    const UnitPresentationContext context;
    struct Case {
        double value;
        int decimals;
        QString unit;
        QString expected;
    };
    const Case cases[] = {
        {12.5, 3, "m", "12.5m"},
        {100, 0, "", "100"},
        {0.0001, 2, "", "0.0001"},
        {0, 2, "", "0"},
        {-0.0001, 2, "", "-0.0001"},
        {2.6, -1, "", "3"},
        {1.0 / 3.0, 40, "", "0.333333333333333315"},
        {1234567.5, 1, " m3", "1234567.5 m³"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatNumber(context, c.value, c.decimals, c.unit, "length"), c.expected) << c.value;
    const double infinity = std::numeric_limits<double>::infinity();
    // The first two numbers bound the decimals and the third field turns on digit grouping. The
    // last argument of formatWithPolicy trims trailing zeros: with false, 0.5 stays 0.50.
    const NumericFormatPolicy fixed2{0, 2, false, true};
    // Non-finite values give the dash alone, without the unit behind it.
    for (double value : {std::nan(""), infinity, -infinity})
        EXPECT_EQ(formatWithPolicy(value, "m", context.locale(), fixed2, true), "—");
    EXPECT_EQ(formatWithPolicy(0.5, "m", context.locale(), fixed2, false), "0.50m");
    // A minimum of 3 above a maximum of 2 can't be met, so even a finite value gives the dash.
    EXPECT_EQ(formatWithPolicy(0.5, "m", context.locale(), {3, 2, false, true}, false), "—");
    // The separators come from the locale passed in, not from the default one the fixture sets.
    EXPECT_EQ(formatWithPolicy(1234.5, "", QLocale(QLocale::German), {0, 2, true, true}, true), "1.234,5");
}

TEST_F(UnitTablePresentationTest, CountsAndEnergyPrices)
{
    const UnitPresentationContext kwh;
    EXPECT_EQ(formatCount(kwh, 1234567), "1234567");
    EXPECT_EQ(formatCount(kwh, -5), "-5");
    EXPECT_EQ(formatEnergyPrice(kwh, 0.00012, 6), "0.00012");
    EXPECT_EQ(formatEnergyPrice(kwh, 0.25, 2), "0.25");
    EXPECT_EQ(formatEnergyPrice(kwh, -0.1, 2), "—");
    EXPECT_EQ(formatEnergyPrice(kwh, std::nan(""), 2), "—");

    // A price is per unit of energy, so it converts the opposite way to an energy: 1 kWh is 3.6
    // MJ, and 0.36 per kWh becomes 0.36 / 3.6 = 0.1 per MJ.
    const UnitPresentationContext megajoules(QJsonObject{{"energy", "MJ"}});
    EXPECT_DOUBLE_EQ(*toDisplayForColumn(megajoules, {{}, energy_price_column, {}}, 0.36), 0.1);
    // 0.00012 per kWh is 0.0000333… per MJ: ceil(4.48) + 3 = 8 decimals.
    EXPECT_EQ(formatEnergyPrice(megajoules, 0.00012, 6), "0.00003333");
}

TEST_F(UnitTablePresentationTest, ConvertsCanonicalValuesToTheSelectedUnit)
{
    UnitPresentationContext context(QJsonObject{{"pressure_head", "psi"}, {"length", "ft"}});
    EXPECT_EQ(selectedUnit(context, "length"), "ft");
    EXPECT_EQ(selectedUnit(context, "velocity"), "m/s");
    EXPECT_EQ(selectedUnit(context, "unknown"), "");
    EXPECT_DOUBLE_EQ(*toDisplay(context, "length", 0.3048), 1.0);
    EXPECT_DOUBLE_EQ(*toDisplay(context, "pressure_head", 7.034387260558504), 10.0);
    EXPECT_EQ(*toDisplay(context, "", 42.0), 42.0);
    EXPECT_FALSE(toDisplay(context, "unknown", 1.0));
    // Doubling the gravity halves the head that makes the same pressure, so 3.517 m now gives the
    // 10 psi that took 7.034 m before. The context isn't const because of this call.
    context.setSpecificGravity(2.0);
    EXPECT_DOUBLE_EQ(*toDisplay(context, "pressure_head", 3.517193630279252), 10.0);
    EXPECT_TRUE(usesColumnPrecision(context, "length"));
}

// A bulk unit carries the concentration to the power 1 - order: order 3 gives exponent -2, order
// 0.5 gives 0.5. Whole exponents are written as superscripts, others after a caret, and a negative
// order reads like order zero. Wall reactions know only orders one and zero, with 1e-13 close
// enough to count as zero.
TEST_F(UnitTablePresentationTest, ReactionUnitsDependOnTheOrder)
{
    const UnitPresentationContext perHour(QJsonObject{{"first_order_bulk_reaction_coefficient", "/h"},
        {"first_order_wall_reaction_coefficient", "ft/d"}});
    const UnitPresentationContext perDay;
    const struct {
        // Held by reference, so the contexts have to be named locals that outlive the table.
        const UnitPresentationContext& context;
        ReactionKind kind;
        double order;
        QString expected;
    } cases[] = {
        {perHour, ReactionKind::Bulk, 1, "/h"},
        {perHour, ReactionKind::Bulk, 2, "(mg/L)⁻¹/h"},
        {perHour, ReactionKind::Bulk, 3, "(mg/L)⁻²/h"},
        {perHour, ReactionKind::Bulk, 0.5, "(mg/L)^0.5/h"},
        {perDay, ReactionKind::Bulk, 2, "(mg/L)⁻¹/d"},
        {perDay, ReactionKind::Bulk, 1.5, "(mg/L)^-0.5/d"},
        {perDay, ReactionKind::Bulk, 0, "(mg/L)/d"},
        {perDay, ReactionKind::Bulk, -1, "(mg/L)/d"},
        {perDay, ReactionKind::Bulk, std::nan(""), ""},
        {perHour, ReactionKind::Wall, 1, "ft/d"},
        {perHour, ReactionKind::Wall, 1e-13, "mg/m²/d"},
        {perHour, ReactionKind::Wall, 0.5, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(reactionUnit(c.context, c.kind, c.order), c.expected) << c.order;
}

TEST_F(UnitTablePresentationTest, ReactionCoefficientsAndTheirTooltips)
{
    const UnitPresentationContext perDay;
    EXPECT_EQ(formatReactionCoefficient(perDay, ReactionKind::Bulk, 1, -0.000012, 3), "-0.000012 /d");
    EXPECT_EQ(formatReactionCoefficient(perDay, ReactionKind::Bulk, 1, 0.5, 3), "0.5 /d");
    EXPECT_EQ(formatReactionCoefficient(perDay, ReactionKind::Wall, 0.5, 1.0, 3), "—");
    EXPECT_EQ(formatReactionCoefficient(perDay, ReactionKind::Bulk, std::nan(""), 1.0, 3), "—");
    const UnitPresentationContext perHour(QJsonObject{{"first_order_bulk_reaction_coefficient", "/h"}});
    // The time basis chosen for first order serves the other orders too: 24 per day is 24 / 24 = 1
    // per hour, and the mg/L part stays as it is.
    EXPECT_EQ(formatReactionCoefficient(perHour, ReactionKind::Bulk, 2, 24, 2), "1 (mg/L)⁻¹/h");

    EXPECT_EQ(reactionCellTooltip(perDay, ReactionKind::Bulk, 2), "Reaction order: 2\nDisplay unit: (mg/L)⁻¹/d");
    EXPECT_EQ(reactionCellTooltip(perDay, ReactionKind::Wall, 0.5), "Invalid or unsupported reaction order: 0.5");
    EXPECT_EQ(reactionColumnTooltip(perHour, ReactionKind::Bulk),
        "Bulk reaction coefficient: units depend on reaction order. Concentration basis is mg/L; "
        "selected time basis: /h. Each row displays its own unit.");
    EXPECT_EQ(reactionColumnTooltip(perDay, ReactionKind::Wall),
        "Wall reaction coefficient: units depend on reaction order. First order: m/d; "
        "zero order: mg/m²/d. Each row displays its own unit.");
}

// Only a bracket group at the very end of a title is taken for an old unit and replaced. The one
// inside "Volume [x] y" stays and the unit is added after it, and a column without a quantity
// keeps its title untouched.
TEST_F(UnitTablePresentationTest, TitlesCarryTheDisplayUnitInBrackets)
{
    const UnitPresentationContext context(QJsonObject{{"pressure_head", "psi"}, {"energy", "MJ"}});
    EXPECT_EQ(formattedTitle("Pressure", context, {"pressure_head", 0, {}}), "Pressure [psi]");
    EXPECT_EQ(formattedTitle("Pressure [m]", context, {"pressure_head", 0, {}}), "Pressure [psi]");
    EXPECT_EQ(formattedTitle("Volume [x] y", context, {"volume", 0, {}}), "Volume [x] y [m³]");
    EXPECT_EQ(formattedTitle("Name [id]", context, {}), "Name [id]");
    EXPECT_EQ(formattedTitle("Energy Price [/kWh]", context, {{}, energy_price_column, {}}), "Energy Price [/MJ]");
    EXPECT_EQ(formattedTitle("Energy Price", context, {{}, energy_price_column, "EUR"}), "Energy Price [EUR/MJ]");
}

// The maximum alone decides the switch to the larger unit. 1609.344 m is exactly one mile and
// already switches, while 1600 m is about 5249 ft, short of 5280, and stays in feet.
TEST_F(UnitTablePresentationTest, LegendLengthsSwitchToKilometresAndMiles)
{
    const MapLegendMetrics::Descriptor& length = descriptor(MapLegendMetrics::link_layer, 2);
    const UnitPresentationContext metres;
    const UnitPresentationContext feet(QJsonObject{{"length", "ft"}, {"pressure_head", "psi"}});
    struct Case {
        const UnitPresentationContext& context;
        double maximum;
        double shownMaximum;
        QString unit;
    };
    const Case cases[] = {
        {metres, 2500, 2.5, "km"},
        {metres, 999, 999, "m"},
        {feet, 1609.344, 1, "mi"},
        {feet, 1600, 1600 / 0.3048, "ft"},
    };
    for (const Case& c : cases) {
        const MapLegendUnitPresentation::Range range = MapLegendUnitPresentation::range(c.context, length, 0, c.maximum);
        EXPECT_EQ(range.minimum, 0.0);
        EXPECT_DOUBLE_EQ(range.maximum, c.shownMaximum) << c.maximum;
        EXPECT_EQ(range.unit, c.unit) << c.maximum;
    }
}

TEST_F(UnitTablePresentationTest, LegendRangesWithoutQuantityOrConversionStayCanonical)
{
    UnitPresentationContext context(QJsonObject{{"pressure_head", "psi"}, {"volumetric_flow_rate", "L/s"}});
    const auto roughness = MapLegendUnitPresentation::range(context, descriptor(1, 3, 0), 80, 140);
    EXPECT_EQ(roughness.minimum, 80);
    EXPECT_EQ(roughness.maximum, 140);
    EXPECT_EQ(roughness.unit, "");

    // Both ends are divided by 3.6, since 1 L/s is 3.6 m³/h; the sign of the minimum survives.
    const auto flow = MapLegendUnitPresentation::range(context, descriptor(0, 3), -3.6, 36);
    EXPECT_DOUBLE_EQ(flow.minimum, -1);
    EXPECT_DOUBLE_EQ(flow.maximum, 10);
    EXPECT_EQ(flow.unit, "L/s");

    // One end that can't be converted keeps the whole range canonical. Otherwise 36 would turn
    // into 10 and the two ends would be in different units.
    const auto partial = MapLegendUnitPresentation::range(context, descriptor(0, 3), std::nan(""), 36);
    EXPECT_EQ(partial.maximum, 36);
    EXPECT_EQ(partial.unit, "m³/h");

    // Head can't be converted to psi without a positive specific gravity, so the range stays in
    // metres although psi is selected.
    context.setSpecificGravity(0.0);
    const auto pressure = MapLegendUnitPresentation::range(context, descriptor(2, 8), 10, 20);
    EXPECT_EQ(pressure.minimum, 10);
    EXPECT_EQ(pressure.maximum, 20);
    EXPECT_EQ(pressure.unit, "m");
}

TEST(MapLegendMetrics, DescriptorsListNodesLinksRoughnessVariantsAndHeatMap)
{
    const auto& table = MapLegendMetrics::descriptors;
    // The table is checked by position: 13 entries of layer 0, 12 of layer 1, two more roughness
    // variants, then layer 2 from index 13 + 12 + 2 = 27, repeating the labels and quantities of
    // layer 0. Inserting a row shifts the fixed indices below.
    for (int i = 0; i < 13; ++i) {
        EXPECT_EQ(table[i].layer, 0);
        EXPECT_EQ(table[i].metric, i);
        EXPECT_EQ(table[27 + i].layer, 2);
        EXPECT_EQ(table[27 + i].label, table[i].label);
        EXPECT_EQ(table[27 + i].quantity, table[i].quantity);
    }
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(table[13 + i].layer, 1);
        EXPECT_EQ(table[13 + i].metric, i);
        EXPECT_EQ(table[13 + i].variant, 0);
    }
    EXPECT_EQ(table[25].label, "Absolute Roughness ε");
    EXPECT_EQ(table[25].quantity, "darcy_weisbach_roughness_height");
    EXPECT_EQ(table[26].variant, 2);
    EXPECT_EQ(table[9].label, "Cl₂");
    EXPECT_EQ(table[8].quantity, "pressure_head");
    // A quantity misspelt in the legend table would have no canonical unit, which this catches for
    // each entry that names one.
    for (const MapLegendMetrics::Descriptor& entry : table) {
        if (!entry.quantity.empty()) {
            EXPECT_FALSE(canonicalUnit(entry.quantity).empty()) << entry.quantity;
        }
    }
}
