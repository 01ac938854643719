/*
 * Checks the conversions that turn epanet-js values and unit texts into cubic metres per hour,
 * metres, millimetres, hours and milligrams per litre. A unit text is reduced to one spelling by
 * normalizedUnit, and the refusals in the flow test follow from that spelling. A text that a
 * conversion does not take gives an empty optional, so a caller has to test the result before
 * reading it. The flow unit also settles the length and pressure units that roughness and emitter
 * coefficients are read in.
 */
#include "import/epanet_js_units.h"

#include "qstring_printer.h"

#include <QList>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace EpanetJsUnits;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

struct Conversion {
    QString unit;
    std::optional<double> expected;
};

// Takes a function pointer, so only conversions with the plain (value, unit) signature fit; those
// needing a flow unit or a gravity are called directly. Values are compared exactly, without the
// tolerance of EXPECT_DOUBLE_EQ, so reordering the arithmetic of a conversion can fail a case by
// its last bit.
void expectConversions(std::optional<double> (*convert)(double, const QString&), double value,
    const QList<Conversion>& cases)
{
    for (const Conversion& conversion : cases) {
        SCOPED_TRACE(conversion.unit.toStdString());
        const std::optional<double> converted = convert(value, conversion.unit);
        // A failed ASSERT returns from this helper alone: the remaining cases of the list are
        // skipped, while the calling test carries on.
        ASSERT_EQ(converted.has_value(), conversion.expected.has_value());
        if (converted) {
            EXPECT_EQ(*converted, *conversion.expected);
        }
    }
}

TEST(EpanetJsUnits, NormalisesTokensCaseAndSpaceBlind)
{
    EXPECT_EQ(normalizedUnit(" m\u00B3 / h "), "m^3/h");
    EXPECT_EQ(normalizedUnit("M3 / H"), "m3/h");
    // Case matters before it is folded: Ml/d becomes mld and MGal/d becomes mgd, but ML/D ends as
    // ml/d, which the flow conversion refuses.
    EXPECT_EQ(normalizedUnit(" Ml/d "), "mld");
    EXPECT_EQ(normalizedUnit("MGal/d"), "mgd");
    EXPECT_EQ(normalizedUnit("ML/D"), "ml/d");
    // Blanks are dropped but a tab is kept, so this text does not turn into m3/h.
    EXPECT_EQ(normalizedUnit("m\t3/h"), "m\t3/h");
}

// Converting 1 makes each expected value the factor itself. For MGD, a million gallons of
// 3.785411784 L are 3785.411784 m3 a day, and dividing by 24 gives 157.725491.
TEST(EpanetJsUnits, ConvertsFlowToCubicMetresPerHour)
{
    // Per unit: 0.3048^3 m3 per cubic foot, 3.785411784 L per US gallon,
    // 4.54609 L per imperial gallon, 43560 cubic feet per acre-foot.
    expectConversions(flowToM3PerH, 1, {
        {"CFS", 101.94064773120002}, {"ft\u00B3/s", 101.94064773120002},
        {"gpm", 0.22712470704}, {"US gal/min", 0.22712470704},
        {"imgd", 189.42041666666668}, {"afd", 51.39507656448001}, {"acre-ft/d", 51.39507656448001},
        {"mgd", 157.725491}, {"Mgal/d", 157.725491}, {"MGD", 157.725491},
        {"Ml/d", 41.666666666666664}, {"ML/d", 41.666666666666664}, {"mLd", 41.666666666666664},
        {" m\u00B3 / h ", 1}, {"cms", 3600}, {"L/s", 3.6}, {"lpm", 0.06}, {"m3/d", 1.0 / 24},
        {"ml/d", std::nullopt}, {"ML/D", std::nullopt}, {"mgal/d", std::nullopt},
        {"", std::nullopt}, {"m3/min", std::nullopt},
    });
}

// No unit may belong to both families, and a unit in neither leaves the roughness unit empty, so
// nothing is inferred from an unknown flow unit.
TEST(EpanetJsUnits, SortsFlowUnitsIntoMetricAndUsFamilies)
{
    for (const QString metric : {"m3/h", "LPS", "l/min", "Ml/d", "cmd", "m^3/s"}) {
        EXPECT_TRUE(flowUnitUsesMetricLength(metric)) << metric.toStdString();
        EXPECT_FALSE(flowUnitUsesFootLength(metric)) << metric.toStdString();
        EXPECT_EQ(inferredDarcyRoughnessUnit(metric), "mm");
    }
    for (const QString us : {"cfs", "gpm", "MGD", "imgal/d", "acft/d"}) {
        EXPECT_TRUE(flowUnitUsesFootLength(us)) << us.toStdString();
        EXPECT_FALSE(flowUnitUsesMetricLength(us)) << us.toStdString();
        EXPECT_EQ(inferredDarcyRoughnessUnit(us), "millift");
    }
    for (const QString neither : {"", "ml/d", "furlongs/fortnight"}) {
        EXPECT_FALSE(flowUnitUsesMetricLength(neither));
        EXPECT_FALSE(flowUnitUsesFootLength(neither));
        EXPECT_EQ(inferredDarcyRoughnessUnit(neither), QString());
    }
}

TEST(EpanetJsUnits, ConvertsLengthsVolumesAndDiameters)
{
    expectConversions(lengthToM, 1, {{"m", 1}, {"Metre", 1}, {"FT", 0.3048}, {"feet", 0.3048},
        {"in", std::nullopt}, {"km", std::nullopt}});
    expectConversions(volumeToM3, 1, {{"m\u00B3", 1}, {"ft3", 0.028316846592000004},
        {"gal", 0.003785411784}, {"USgal", 0.003785411784}, {"l", std::nullopt}, {"impgal", std::nullopt}});
    // Inches are taken for diameters although lengthToM refuses them: 2 in are 2 * 25.4 = 50.8 mm.
    expectConversions(diameterToMm, 2, {{"mm", 2}, {"cm", 20}, {"m", 2000}, {"in", 50.8}, {"Inches", 50.8},
        {"ft", 609.6}, {"yd", std::nullopt}});
    EXPECT_DOUBLE_EQ(*diameterToMm(1, "ft"), 304.8);
}

TEST(EpanetJsUnits, ConvertsDarcyRoughnessWithTheFlowUnitsLength)
{
    EXPECT_DOUBLE_EQ(*darcyRoughnessToMm(1, "", "gpm"), 0.3048);
    EXPECT_DOUBLE_EQ(*darcyRoughnessToMm(1, "   ", "lps"), 1);
    EXPECT_EQ(darcyRoughnessToMm(1, "", "furlongs"), std::nullopt);
    EXPECT_DOUBLE_EQ(*darcyRoughnessToMm(1, "0.001 ft", "lps"), 0.3048);
    EXPECT_DOUBLE_EQ(*darcyRoughnessToMm(2, "ft", "lps"), 609.6);
    EXPECT_DOUBLE_EQ(*darcyRoughnessToMm(2, "MM", "gpm"), 2);
    EXPECT_EQ(darcyRoughnessToMm(1, "in", "gpm"), std::nullopt);
}

TEST(EpanetJsUnits, ScalesConcentrationsAndWaterAge)
{
    EXPECT_EQ(chemicalConcentrationScaleToMgPerL("mg/L"), 1.0);
    EXPECT_EQ(chemicalConcentrationScaleToMgPerL("MG/L"), 1.0);
    EXPECT_EQ(chemicalConcentrationScaleToMgPerL("ug/l"), 0.001);
    // The micro sign U+00B5 and the Greek letter mu U+03BC look alike but are different
    // characters, so both need to be accepted.
    EXPECT_EQ(chemicalConcentrationScaleToMgPerL("\u00B5g/L"), 0.001);
    EXPECT_EQ(chemicalConcentrationScaleToMgPerL("\u03BCg/L"), 0.001);
    EXPECT_EQ(chemicalConcentrationScaleToMgPerL("g/L"), std::nullopt);

    expectConversions(waterAgeToHours, 90, {{"", 90}, {"  ", 90}, {"hrs", 90}, {"MIN", 1.5}, {"seconds", 0.025},
        {"days", 2160}, {"weeks", std::nullopt}});
}

TEST(EpanetJsUnits, ConvertsPressureToHeadWithTheSpecificGravity)
{
    // 0.4333 psi and 2.9876035 kPa per foot of water head.
    EXPECT_DOUBLE_EQ(*pressureToHeadM(10, "PSI", 1), 7.034387260558504);
    EXPECT_DOUBLE_EQ(*pressureToHeadM(100, "kPa", 1), 10.202157013137787);
    // Head is inversely proportional to the specific gravity, so doubling the gravity halves the
    // head.
    EXPECT_DOUBLE_EQ(*pressureToHeadM(10, "psi", 2), 7.034387260558504 / 2);
    EXPECT_DOUBLE_EQ(*pressureToHeadM(1, "bar", 1), 0.3048 / 0.0298751684);
    EXPECT_EQ(pressureToHeadM(10, "psi", 0), std::nullopt);
    EXPECT_EQ(pressureToHeadM(10, "kpa", nan), std::nullopt);
    EXPECT_EQ(pressureToHeadM(nan, "psi", 1), std::nullopt);
    // Units that already state a head do not use the gravity, so zero, NaN or a negative one does
    // no harm here, while psi and kPa are refused with it.
    EXPECT_DOUBLE_EQ(*pressureToHeadM(10, "m", 0), 10);
    EXPECT_DOUBLE_EQ(*pressureToHeadM(10, "ft", nan), 3.048);
    EXPECT_DOUBLE_EQ(*pressureToHeadM(10, "mH2O", -1), 10);
    for (const QString unit : {"", "pa", "MPa", "foot", "meter"})
        EXPECT_EQ(pressureToHeadM(10, unit, 1), std::nullopt) << unit.toStdString();
}

// The coefficient is a flow per pressure raised to the exponent, so both parts are converted.
// Under lps the pressure is already in metres and only the flow factor 3.6 remains.
TEST(EpanetJsUnits, ConvertsEmitterCoefficientsToCubicMetresPerHourAndMetres)
{
    EXPECT_DOUBLE_EQ(*emitterCoefficientToCanonical(1, 0.5, "lps", 1), 3.6);
    // 0.22712470704 m3/h per gpm over the square root of 0.3048 / 0.4333 m per psi.
    EXPECT_DOUBLE_EQ(*emitterCoefficientToCanonical(1, 0.5, "gpm", 1), 0.2708016107994641);
    // A zero coefficient stays zero in any unit, so the flow unit is not needed; the exponent is
    // still checked, as the next case shows.
    EXPECT_EQ(emitterCoefficientToCanonical(0, 0.5, "furlongs", 1), 0.0);
    EXPECT_EQ(emitterCoefficientToCanonical(0, 0, "lps", 1), std::nullopt);
    EXPECT_EQ(emitterCoefficientToCanonical(-1, 0.5, "lps", 1), std::nullopt);
    EXPECT_EQ(emitterCoefficientToCanonical(nan, 0.5, "lps", 1), std::nullopt);
    EXPECT_EQ(emitterCoefficientToCanonical(1, nan, "lps", 1), std::nullopt);
    EXPECT_EQ(emitterCoefficientToCanonical(1, 0.5, "furlongs", 1), std::nullopt);
    // Under gpm the pressure is in psi and needs a usable gravity; the lps case below works in
    // metres and passes with gravity 0.
    EXPECT_EQ(emitterCoefficientToCanonical(1, 0.5, "gpm", 0), std::nullopt);
    EXPECT_DOUBLE_EQ(*emitterCoefficientToCanonical(1, 0.5, "lps", 0), 3.6);
}

} // namespace
