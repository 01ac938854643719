/*
 * Checks what the reader stores for an input file: element numbers, defaults and values converted
 * to internal units. The tests on SectionsFixture share one project that is read once for the
 * suite, so they must leave it unchanged. Their expected values are worked out from metric
 * numbers, with lengths divided by ft and flows by lps. The ReaderText tests read their text anew
 * and look at line ends, locale, quoted ids, short lines and id ranges.
 */
#include "decimal_comma_locale.h"
#include "read_network.h"
#include "test_support.h"

#include "engine/lookup.h"
#include "engine_test_files.h"
#include "us_units.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace zarvo::engine;

namespace {

constexpr double lps = 28.316846592;   // litres per second per cfs
constexpr double pi = std::numbers::pi;

// Expects bare line feeds: a carriage return already in the text would be doubled.
std::string withCrlf(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

// Every stored number of the elements, for comparing two reads.
std::vector<double> numbers(const EngineProject& project)
{
    std::vector<double> values;
    const NetworkData& network = project.network;
    // Records are numbered from 1, so the loops start there and include the count itself. The
    // fixed order of the values lets two reads be compared as plain vectors.
    for (int i = 1; i <= network.nodeCount; ++i) {
        const NodeRecord& node = network.nodes[i];
        values.insert(values.end(), {node.elevation, node.x, node.y, node.emitterCoeff,
                                     node.initialQuality});
        for (const DemandCategory& demand : node.demands)
            values.push_back(demand.base);
    }
    for (int k = 1; k <= network.linkCount; ++k) {
        const LinkRecord& link = network.links[k];
        values.insert(values.end(), {link.length, link.diameter, link.roughnessOrSetting,
                                     link.minorLoss, link.bulkCoeff, link.wallCoeff,
                                     link.leakArea});
    }
    for (int t = 1; t <= network.tankCount; ++t) {
        const TankRecord& tank = network.tanks[t];
        values.insert(values.end(), {tank.initialHead, tank.minHead, tank.maxHead, tank.area,
                                     tank.initialVolume, tank.mixFraction, tank.bulkCoeff});
    }
    for (int c = 1; c <= network.controlCount; ++c)
        values.insert(values.end(), {network.controls[c].grade, network.controls[c].setting});
    return values;
}

class SectionsFixture : public ::testing::Test {
protected:
    // release() hands the result to the raw static pointer, and TearDownTestSuite deletes it after
    // the last test of the suite.
    static void SetUpTestSuite() { read_ = readNetworkFile(fixture("sections.inp")).release(); }
    static void TearDownTestSuite() { delete read_; }

    // The star gives the ReadNetwork and its arrow operator the project inside it, so read_->code
    // is the read's code while (*read_)->title belongs to the project.
    const NetworkData& network() const { return (*read_)->network; }
    int node(const char* id) const { return findnode(read_->project.get(), id); }
    int link(const char* id) const { return findlink(read_->project.get(), id); }

    static ReadNetwork* read_;
};

ReadNetwork* SectionsFixture::read_ = nullptr;

} // namespace

TEST_F(SectionsFixture, ReadsWithoutErrorLinesAndStopsAtEnd)
{
    EXPECT_EQ(read_->code, 0);
    EXPECT_TRUE(read_->reportLines.empty());
    EXPECT_STREQ((*read_)->title[0], "Reader fixture: every section once");
    // Title lines are kept as written: leading blanks stay, and a semicolon starts no comment
    // there.
    EXPECT_STREQ((*read_)->title[1], "  second title line ; with its comment");
    EXPECT_EQ(network().junctionCount, 3);
    EXPECT_EQ(network().tankCount, 2);
    EXPECT_EQ(network().pipeCount, 4);
    EXPECT_EQ(network().pumpCount, 2);
    EXPECT_EQ(network().valveCount, 1);
    EXPECT_EQ(network().patternCount, 1);
    EXPECT_EQ(network().curveCount, 2);
    EXPECT_EQ(network().controlCount, 4);
    EXPECT_EQ(network().ruleCount, 1);
    // The blank is part of the id, so the whole name must be found as one. Link numbers start at
    // 1.
    EXPECT_GT(link("Long Pipe"), 0);
}

TEST_F(SectionsFixture, JunctionsTakeDemandsEmittersAndMapData)
{
    const NodeRecord& j1 = network().nodes[node("J1")];
    EXPECT_DOUBLE_EQ(j1.elevation, 100 / ft);
    ASSERT_EQ(j1.demands.size(), 2u); // [DEMANDS] replaces the junction line's 5
    // Demands in L/s are stored in cubic feet per second: 3 / 28.3168 is about 0.106.
    EXPECT_DOUBLE_EQ(j1.demands[0].base, 3 / lps);
    EXPECT_EQ(j1.demands[0].pattern, 1);
    EXPECT_EQ(j1.demands[0].name, "domestic");
    EXPECT_DOUBLE_EQ(j1.demands[1].base, 4 / lps);
    EXPECT_EQ(j1.demands[1].pattern, 0);
    EXPECT_EQ(j1.comment, "first junction");
    EXPECT_EQ(j1.tag, "zone A");
    EXPECT_DOUBLE_EQ(j1.x, 1.5);
    EXPECT_DOUBLE_EQ(j1.initialQuality, 0.5 * lps); // mg/L to mg per cubic foot
    EXPECT_EQ(network().nodes[node("J3")].demands.size(), 1u);
    // An unset coordinate must stay apart from 0, which is a real position.
    EXPECT_DOUBLE_EQ(network().nodes[node("J2")].x, missingValue);
    // K = 1 L/s at 1 m with exponent 0.5: the flow in cfs at 1 ft is K^-2 lps^2 / 0.3048.
    EXPECT_NEAR(network().nodes[node("J2")].emitterCoeff, lps * lps / ft, 1e-9);
}

TEST_F(SectionsFixture, TanksAndReservoirsBecomeHeadsAreasAndVolumes)
{
    // Reservoirs and tanks are numbered after the three junctions, which makes R1 node 4. They
    // share the tank list too, where T1 is record 2.
    EXPECT_EQ(node("R1"), 4);
    EXPECT_EQ(network().nodes[4].type, NodeType::Reservoir);
    ASSERT_TRUE(network().nodes[4].source.has_value());
    EXPECT_DOUBLE_EQ(network().nodes[4].source->baseQuality, 1.0);
    const TankRecord& tank = network().tanks[2];
    ASSERT_EQ(tank.node, node("T1"));
    // Levels become heads by adding the bottom elevation: 120 m with levels of 2, 1 and 5 m gives
    // 122, 121 and 125 m, then feet.
    EXPECT_NEAR(tank.initialHead, 122 / ft, 1e-9);
    EXPECT_NEAR(tank.minHead, 121 / ft, 1e-9);
    EXPECT_NEAR(tank.maxHead, 125 / ft, 1e-9);
    const double areaM2 = pi * 10 * 10 / 4;
    // An area is divided by ft twice and a volume three times. With a diameter of 10 m the area is
    // 78.54 m2, so the initial level of 2 m holds 157.08 m3, about 5547 cubic feet.
    EXPECT_NEAR(tank.area, areaM2 / (ft * ft), 1e-9);
    EXPECT_NEAR(tank.minVolume, 1 * areaM2 / (ft * ft * ft), 1e-6);
    EXPECT_NEAR(tank.initialVolume, 2 * areaM2 / (ft * ft * ft), 1e-6);
    EXPECT_NEAR(tank.maxVolume, 5 * areaM2 / (ft * ft * ft), 1e-6);
    EXPECT_DOUBLE_EQ(tank.volume, tank.initialVolume);
    EXPECT_EQ(tank.canOverflow, 1);
    EXPECT_EQ(tank.mixModel, MixModel::TwoCompartment);
    EXPECT_DOUBLE_EQ(tank.mixFraction, 0.3);
    // Reaction coefficients are given per day and stored per second, hence the 86400.
    EXPECT_DOUBLE_EQ(tank.bulkCoeff, -0.2 / 86400);
}

TEST_F(SectionsFixture, PipesConvertToFeetWithDarcyWeisbachRoughness)
{
    const LinkRecord& p1 = network().links[link("P1")];
    // Millimetres to feet: 300 / 304.8 is about 0.984.
    const double d = 300 / 304.8;
    EXPECT_DOUBLE_EQ(p1.length, 1000 / ft);
    EXPECT_DOUBLE_EQ(p1.diameter, d);
    // Darcy-Weisbach roughness is a length and so is converted like the diameter. A Hazen-Williams
    // coefficient would have no such unit.
    EXPECT_DOUBLE_EQ(p1.roughnessOrSetting, 0.26 / 304.8);
    // The loss coefficient is folded together with the diameter in feet, so that the stored value
    // multiplies the squared flow: 0.02517 x 2 / 0.9385 is about 0.0536.
    EXPECT_DOUBLE_EQ(p1.minorLoss, 0.02517 * 2 / std::pow(d, 4));
    EXPECT_DOUBLE_EQ(p1.bulkCoeff, -0.5 / 86400);
    // This wall coefficient is derived from the roughness: 0.5 over the logarithm of roughness to
    // diameter. Both can stay in millimetres because only their ratio counts. The logarithm of a
    // ratio below 1 is negative, hence fabs: 0.5 / 7.05 is about 0.071 per day.
    EXPECT_DOUBLE_EQ(p1.wallCoeff, 0.5 / std::fabs(std::log(0.26 / 300)) / 86400);
    EXPECT_DOUBLE_EQ(p1.leakArea, 1.5 * ft);
    EXPECT_EQ(p1.vertices.x.size(), 1u);
    EXPECT_EQ(network().links[link("P2")].type, LinkType::CvPipe);
    const LinkRecord& p3 = network().links[link("P3")];
    EXPECT_EQ(p3.initialStatus, LinkStatus::Closed);
    EXPECT_DOUBLE_EQ(p3.length, 100 / ft);
    EXPECT_DOUBLE_EQ(p3.diameter, 254 / 304.8);
}

TEST_F(SectionsFixture, PumpsValvesPatternsAndCurves)
{
    const PumpRecord& pu1 = network().pumps[1];
    EXPECT_EQ(pu1.link, link("PU1"));
    EXPECT_EQ(pu1.headCurve, 1);
    EXPECT_EQ(pu1.speedPattern, 1);
    EXPECT_EQ(pu1.efficiencyCurve, 2);
    EXPECT_DOUBLE_EQ(network().links[pu1.link].initialSetting, 1.2);
    EXPECT_EQ(network().pumps[2].pumpType, PumpType::ConstantPower);
    // A constant power pump has its power in the link's minorLoss field.
    EXPECT_DOUBLE_EQ(network().links[link("PU2")].minorLoss, 10.0); // kW, kept
    const LinkRecord& v1 = network().links[link("V1")];
    EXPECT_DOUBLE_EQ(v1.roughnessOrSetting, 30 / ft); // metres of pressure head to feet
    EXPECT_DOUBLE_EQ(v1.minorLoss, 0.02517 * 0.5 / std::pow(150 / 304.8, 4));
    EXPECT_EQ(network().patterns[1].factors, (std::vector<double>{1.0, 1.2, 0.8}));
    EXPECT_EQ(network().patterns[1].comment, "morning peak");
    EXPECT_EQ(network().curves[1].comment, "pump head");
    EXPECT_EQ(network().curves[2].curveType, CurveType::Efficiency);
}

TEST_F(SectionsFixture, ControlsAndRules)
{
    // Points at record 1, so c[0] to c[3] are controls 1 to 4.
    const SimpleControl* c = &network().controls[1];
    EXPECT_EQ(c[0].controlType, ControlType::TimeOfDay);
    EXPECT_EQ(c[0].time, 3600); // 25 hours taken modulo a day
    EXPECT_EQ(c[0].status, LinkStatus::Open);
    EXPECT_EQ(c[1].controlType, ControlType::Timer);
    EXPECT_EQ(c[1].time, 5400);
    // The setting is in metres of pressure here, so it is converted to feet like the valve's own
    // setting.
    EXPECT_DOUBLE_EQ(c[1].setting, 25 / ft);
    EXPECT_EQ(c[2].controlType, ControlType::HighLevel);
    // The trigger level is stored as a head: 4.5 m above the tank bottom at 120 m is 124.5 m,
    // about 408.5 ft. The junction control below does the same with a pressure of 20 m over an
    // elevation of 90 m.
    EXPECT_NEAR(c[2].grade, (120 + 4.5) / ft, 1e-9);
    // A disabled control is still stored in full, with its grade converted.
    EXPECT_EQ(c[3].enabled, 0);
    EXPECT_NEAR(c[3].grade, (90 + 20) / ft, 1e-9);
    const RuleRecord& rule = network().rules[1];
    EXPECT_STREQ(rule.label, "R1");
    EXPECT_DOUBLE_EQ(rule.priority, 2.0);
    ASSERT_EQ(rule.premises.size(), 1u);
    EXPECT_EQ(rule.premises[0].index, node("T1"));
    ASSERT_EQ(rule.thenActions.size(), 1u);
    EXPECT_EQ(rule.thenActions[0].link, link("PU1"));
}

TEST_F(SectionsFixture, OptionsTimesReportAndEnergy)
{
    const EngineProject& p = *read_->project;
    EXPECT_EQ(p.reader.unitSystem, UnitSystem::Si);
    EXPECT_EQ(p.reader.pressureUnits, PressureUnits::Meters);
    EXPECT_DOUBLE_EQ(p.unitFactors[Quantity::Flow], lps);
    EXPECT_DOUBLE_EQ(p.unitFactors[Quantity::Pressure], ft);
    EXPECT_EQ(p.quality.qualityType, QualityType::Chemical);
    EXPECT_STREQ(p.quality.chemName, "Chlorine");
    EXPECT_EQ(p.times.duration, 86400);
    EXPECT_EQ(p.times.hydraulicStep, 3600);
    EXPECT_EQ(p.times.qualityStep, 360);
    EXPECT_EQ(p.times.startTime, 18 * 3600);
    EXPECT_EQ(p.report.nodeSelection, 2);
    // The selection mode alone marks no node; the chosen one must carry its own flag.
    EXPECT_EQ(p.network.nodes[2].reportFlag, 1);
    EXPECT_EQ(p.report.fields[Quantity::Pressure].precision, 3);
    EXPECT_DOUBLE_EQ(p.hydraulics.globalPrice, 0.1);
    EXPECT_STREQ(p.report.fields[Quantity::Flow].units, "L/s");
}

TEST(ReaderText, CrlfLineEndsAndADecimalCommaLocaleReadTheSameNumbers)
{
    const std::string text = zarvo::test::readTextFile(fixture("sections.inp"));
    const auto plain = readNetworkText(text);
    const auto crlf = readNetworkText(withCrlf(text));
    EXPECT_EQ(crlf->code, 0);
    // Compared for exact equality: both reads parse the same digits, so not even the last bit may
    // differ.
    EXPECT_EQ(numbers(*crlf->project), numbers(*plain->project));
    EXPECT_STREQ((*crlf)->title[0], (*plain)->title[0]);

    // Created only now, so that the plain read above was made with the usual decimal point. It
    // stays in force to the end of the test, and a reader that follows the locale would stop at
    // the point of a number such as 0.26.
    DecimalCommaLocale locale;
    const auto comma = readNetworkText(text);
    EXPECT_EQ(comma->code, 0);
    EXPECT_EQ(numbers(*comma->project), numbers(*plain->project));
}

// Both ids are used before the sections that define them, so the references must resolve whatever
// the order of sections. The quotes hold an id with a blank together as one token and are not part
// of the stored id.
TEST(ReaderText, QuotedPatternAndCurveIdsWithBlanksAreRegistered)
{
    const auto read = readNetworkText("[JUNCTIONS]\nJ1 0 5 \"Day Pattern\"\n[RESERVOIRS]\nR1 10\n"
                                      "[PUMPS]\nPU1 R1 J1 HEAD \"Main Curve\"\n"
                                      "[PATTERNS]\n\"Day Pattern\" 1 2\n"
                                      "[CURVES]\n\"Main Curve\" 100 50\n");
    EXPECT_EQ(read->code, 0);
    EXPECT_TRUE(read->reportLines.empty());
    const NetworkData& network = (*read)->network;
    ASSERT_EQ(network.patternCount, 1);
    EXPECT_STREQ(network.patterns[1].id, "Day Pattern");
    EXPECT_EQ(network.patterns[1].factors.size(), 2u);
    EXPECT_EQ(network.nodes[1].demands[0].pattern, 1);
    EXPECT_STREQ(network.curves[1].id, "Main Curve");
    EXPECT_EQ(network.pumps[1].headCurve, 1);
}

TEST(ReaderText, ElementEdgeCases)
{
    const auto read = readNetworkText(
        "[JUNCTIONS]\nJ1\nJ2 0\n[RESERVOIRS]\nR1 10\n[PIPES]\nP1 R1 J1\nP2 R1\n"
        "P3 J1 J2 100 10 100 CLOSED\n[VALVES]\nV1 J1 J2 10 PCV 150 0 C1\nV2 J2 J1 10 GPV C1\n"
        "[CURVES]\nC1 0 0\nC1 100 1\n[STATUS]\n10 20 CLOSED\n[CONTROLS]\nLINK P1 OPEN AT TIME 2\n");
    // Neither the short pipe line nor a status range that names no numeric link is an error.
    EXPECT_EQ(read->code, 0);
    const NetworkData& network = (*read)->network;
    // A junction line without a demand still gets one category, with a base of 0.
    ASSERT_EQ(network.nodes[1].demands.size(), 1u);
    EXPECT_EQ(network.nodes[1].demands[0].base, 0.0);
    EXPECT_EQ(network.pipeCount, 2); // P2 with two tokens is skipped
    // P1 gives only its end nodes, so length and roughness are the defaults. No flow unit is set,
    // and the length is stored unconverted.
    EXPECT_DOUBLE_EQ(network.links[1].length, 330.0);
    EXPECT_DOUBLE_EQ(network.links[1].roughnessOrSetting, 130.0);
    // The skipped P2 takes no number, so P3 is link 2 and V1 is link 3.
    EXPECT_EQ(network.links[2].initialStatus, LinkStatus::Closed);
    EXPECT_DOUBLE_EQ(network.links[3].roughnessOrSetting, 100.0); // PCV setting capped
    EXPECT_EQ(network.curves[1].curveType, CurveType::HeadLoss);   // the GPV came last
    // A bare number in a control's time counts as hours: 2 becomes 7200 s.
    EXPECT_EQ(network.controls[1].time, 7200);
}

// Compared as text, "100" lies between "10" and "20" and would be closed as well, and numeric
// comparison keeps it out. Both ends of the range belong to it.
TEST(ReaderText, StatusRangesCompareNumericIdsAsNumbers)
{
    std::string text = "[JUNCTIONS]\nJ1 0\nJ2 0\n[PIPES]\n";
    for (const char* id : {"9", "10", "15", "20", "100"})
        text += std::string(id) + " J1 J2\n";
    const auto read = readNetworkText(text + "[STATUS]\n10 20 CLOSED\n");
    const NetworkData& network = (*read)->network;
    std::string closed;
    for (int k = 1; k <= network.linkCount; ++k) {
        if (network.links[k].initialStatus == LinkStatus::Closed)
            closed += std::string(network.links[k].id) + " ";
    }
    // The closed ids are joined into one string in link order, so one comparison shows a link
    // missing as well as one too many.
    EXPECT_EQ(closed, "10 15 20 ");
}
