/*
 * Checks how unit codes and quantity keys are turned into text for display. Every code in the unit
 * table is run through the conversion, followed by codes outside it that show where the
 * replacement rules stop. Quantity keys get readable labels, with a few names and phrases spelled
 * in a special way.
 */
#include "config/unit_display_text.h"
#include "config/unit_tables.h"

#include "qstring_printer.h"

#include <QMap>
#include <gtest/gtest.h>

using namespace zarvo::units;

TEST(UnitDisplayText, ShowsEveryUnitCodeOfTheTables)
{
    // Lists only the codes whose display text differs from the code itself.
    const QMap<QString, QString> changed{
        {"millift", "0.001 ft"}, {"deg", "°"}, {"m2", "m²"}, {"ft2", "ft²"}, {"m3", "m³"},
        {"ft3", "ft³"}, {"m3/h", "m³/h"}, {"m3/d", "m³/d"}, {"m3/s", "m³/s"},
        {"ft3/s", "ft³/s"}, {"MUSgal/d", "10⁶ US gal/d"}, {"MImpgal/d", "10⁶ Imp gal/d"},
        {"acre.ft/d", "acre·ft/d"}, {"m2/s", "m²/s"}, {"cm2/s", "cm²/s"},
        {"ft/1000ft", "ft/1000 ft"}, {"mg/m2/d", "mg/m²/d"}, {"mg/m2/h", "mg/m²/h"},
        {"mg/m2/s", "mg/m²/s"}, {"g/m2/d", "g/m²/d"}, {"mm2/(100.m)", "mm²/(100 m)"},
        {"mm2/(100.ft)", "mm²/(100 ft)"}, {"in2/(100.ft)", "in²/(100 ft)"},
        {"mm2/m", "mm²/m"}, {"mm2/ft", "mm²/ft"}, {"in2/ft", "in²/ft"}, {"g/m3", "g/m³"},
        {"ug/L", "µg/L"}, {"mol/m3", "mol/m³"}, {"mg/m2", "mg/m²"}, {"g/m2", "g/m²"},
        {"mmol/m2", "mmol/m²"}, {"mol/m2", "mol/m²"}, {"kW.h", "kWh"},
        {"kW.h/m3", "kWh/m³"}, {"kW.h/ft3", "kWh/ft³"}, {"Ohm", "Ω"}, {"kOhm", "kΩ"},
        {"uF", "µF"},
    };
    for (const UnitScale& row : unit_scales) {
        // The length is passed along, so the text in the table need not end with a zero.
        const QString code = QString::fromLatin1(row.unit.data(), row.unit.size());
        // A code missing from the map is expected unchanged. A new table row that is displayed
        // differently therefore fails here until it is added above.
        EXPECT_EQ(UnitDisplayText::symbol(code), changed.value(code, code)) << code.toStdString();
    }
    // The micro sign and the Greek letter mu look alike, so the code point is compared. The next
    // line does the same for the capital omega, which has a twin in the ohm sign.
    EXPECT_EQ(UnitDisplayText::symbol("ug/L").at(0), QChar(0x00B5)) << "micro sign, not mu";
    EXPECT_EQ(UnitDisplayText::symbol("Ohm").at(0), QChar(0x03A9));
}

TEST(UnitDisplayText, SpecialCodesOnlyMatchWhole)
{
    // "deg" alone becomes a degree sign, but not as part of a longer code. The exponent in "m2",
    // by contrast, is replaced wherever it occurs, even twice in a row.
    EXPECT_EQ(UnitDisplayText::symbol("deg/s"), "deg/s");
    EXPECT_EQ(UnitDisplayText::symbol("millift/s"), "millift/s");
    EXPECT_EQ(UnitDisplayText::symbol("m2m2"), "m²m²");
    EXPECT_EQ(UnitDisplayText::symbol(""), "");
}

TEST(UnitDisplayText, IntegerExponentsBecomeSuperscripts)
{
    // A caret is replaced only before a whole number, with or without a minus, that ends at a
    // slash or at the end of the text. Each exponent is judged by itself: in "m^2.5/s^2" the first
    // stays and the second becomes a superscript.
    const std::pair<QString, QString> cases[] = {
        {"(mg/L)^-1/d", "(mg/L)⁻¹/d"},
        {"s^-1", "s⁻¹"},
        {"m^3/h", "m³/h"},
        {"^2/^3", "²/³"},
        {"x^10", "x¹⁰"},
        {"m^2.5", "m^2.5"},
        {"m^", "m^"},
        {"x^-", "x^-"},
        {"m^3 s", "m^3 s"},
        {"m^2.5/s^2", "m^2.5/s²"},
    };
    for (const auto& [code, expected] : cases)
        EXPECT_EQ(UnitDisplayText::symbol(code), expected) << code.toStdString();
}

TEST(UnitDisplayText, QuantityLabels)
{
    // Underscores become spaces and the first letter a capital. "pressure_head" has a label of its
    // own only as a whole key; at the end of a longer key it is plain words. "100m" is split into
    // number and unit.
    const std::pair<const char*, QString> cases[] = {
        {"pressure_head", "Pressure / pressure head"},
        {"head_loss", "Head loss"},
        {"leak_area_expansion_per_pressure_head", "Leak area expansion per pressure head"},
        {"darcy_weisbach_roughness_height", "Darcy–Weisbach roughness height"},
        {"hazen_williams_roughness_coefficient", "Hazen–Williams roughness coefficient"},
        {"chezy_manning_roughness_coefficient", "Chézy–Manning roughness coefficient"},
        {"first_order_bulk_reaction_coefficient", "First-order bulk reaction coefficient"},
        {"zero_order_wall_reaction_coefficient", "Zero-order wall reaction coefficient"},
        {"leak_area_per_100m_pipe_length", "Leak area per 100 m pipe length"},
        {"", ""},
    };
    for (const auto& [key, expected] : cases)
        EXPECT_EQ(UnitDisplayText::quantity(key), expected) << key;
    // A default-constructed argument is treated like the empty key.
    EXPECT_EQ(UnitDisplayText::quantity({}), "");
}
