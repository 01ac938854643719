/*
 * Reads short network texts and checks what their option, time and report lines leave in the
 * engine project. Two helpers put a section heading in front of the given lines; tests that also
 * need nodes pass a whole text. The returned object holds both outcomes: -> on it gives the error
 * code and messages of the read, while * followed by -> reaches the project. Times are compared in
 * seconds, pressures after conversion back to psi.
 */
#include "read_network.h"

#include "engine/input.h"
#include "engine/reader.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace zarvo::engine;

namespace {

std::unique_ptr<ReadNetwork> readOptions(const std::string& lines)
{
    return readNetworkText("[OPTIONS]\n" + lines);
}

std::unique_ptr<ReadNetwork> readTimes(const std::string& lines)
{
    return readNetworkText("[TIMES]\n" + lines);
}

} // namespace

TEST(Options, TimeStepsFollowThePatternStepAndSetTheQualityStep)
{
    // The shorter pattern step wins: the 7200 s asked for is cut to 3600 s. The quality and rule
    // steps are not given and come out as a tenth of that, 360 s.
    const auto read = readTimes("HYDRAULIC TIMESTEP 2:00\nPATTERN TIMESTEP 1:00\n");
    EXPECT_EQ((*read)->times.hydraulicStep, 3600);
    EXPECT_EQ((*read)->times.qualityStep, 360);
    EXPECT_EQ((*read)->times.ruleStep, 360);

    // With no hydraulic step given, the 1800 s report step holds it down. Time is still shown in
    // hours here, while the 15-minute hydraulic step below switches it to minutes.
    const auto report = readTimes("REPORT TIMESTEP 0:30\n");
    EXPECT_EQ((*report)->times.hydraulicStep, 1800);
    EXPECT_DOUBLE_EQ((*report)->unitFactors[Quantity::Time], 1.0 / 3600);
    EXPECT_STREQ((*report)->report.fields[Quantity::Time].units, "hrs");
    EXPECT_STREQ((*readTimes("HYDRAULIC TIMESTEP 0:15\n"))->report.fields[Quantity::Time].units,
                 "min");
}

TEST(Options, DurationsAndClockTimesInEveryForm)
{
    // A bare 24 counts as hours, so each form comes to 24 x 3600 = 86400 s.
    for (const char* line : {"DURATION 24 HOURS", "DURATION 24:00", "DURATION 24", "DURATION 1 DAY",
                             "DURATION 1440 MIN"})
        EXPECT_EQ((*readTimes(std::string(line) + "\n"))->times.duration, 86400) << line;
    EXPECT_EQ((*readTimes("START CLOCKTIME 6 PM\n"))->times.startTime, 18 * 3600);
    EXPECT_EQ((*readTimes("STATISTIC MAXIMUM\n"))->report.timeStatistic, 3);
}

TEST(Options, NumericOptionLimits)
{
    // Values beyond 1e-5 or 0.1 are moved to that limit, not rejected.
    const auto accurate = readOptions("ACCURACY 0.5\n");
    EXPECT_DOUBLE_EQ((*accurate)->hydraulics.accuracy, 0.1);
    EXPECT_DOUBLE_EQ((*readOptions("ACCURACY 1e-9\n"))->hydraulics.accuracy, 1e-5);
    // The exponent is stored inverted: 1 / 0.5 = 2.
    EXPECT_DOUBLE_EQ((*readOptions("EMITTER EXPONENT 0.5\n"))->hydraulics.emitterHeadExponent, 2.0);

    // Pressures are converted from psi (US units, no PRESSURE given).
    const double psi = 0.4333;
    // The limits are stored in feet: 20 / 0.4333 is about 46.16 ft. The required pressure is not
    // given, so it is raised to stay 0.1 psi above the minimum.
    const auto minimum = readOptions("MINIMUM PRESSURE 20\n");
    EXPECT_DOUBLE_EQ((*minimum)->hydraulics.minimumPressure * psi, 20.0);
    EXPECT_NEAR((*minimum)->hydraulics.requiredPressure * psi, 20.1, 1e-12);
    const auto both = readOptions("REQUIRED PRESSURE 30\nMINIMUM PRESSURE 25\n");
    EXPECT_NEAR((*both)->hydraulics.requiredPressure * psi, 30.0, 1e-12);
    EXPECT_NEAR((*both)->hydraulics.minimumPressure * psi, 25.0, 1e-12);
    // A gap of 0.05 psi is below the 0.1 psi needed. The read ends with the general code 200, and
    // the message carries 208 with the value of the later line.
    const auto narrow = readOptions("REQUIRED PRESSURE 30\nMINIMUM PRESSURE 29.95\n");
    EXPECT_EQ(narrow->code, 200);
    EXPECT_TRUE(narrow->reported("Error 208: illegal PDA pressure limits 29.95"));
    // A step written to one decimal is the step, though 10.1 - 10 is not
    // quite 0.1 in doubles; in either order of the lines.
    for (const char* lines : {"MINIMUM PRESSURE 10\nREQUIRED PRESSURE 10.1\n",
                              "REQUIRED PRESSURE 10.1\nMINIMUM PRESSURE 10\n"}) {
        const auto step = readOptions(lines);
        EXPECT_EQ(step->code, 0) << lines;
        EXPECT_NEAR((*step)->hydraulics.requiredPressure * psi, 10.1, 1e-12) << lines;
    }
    EXPECT_EQ(readOptions("MINIMUM PRESSURE 10\nREQUIRED PRESSURE 10.09\n")->code, 200);
}

TEST(Options, UnitsAndPressureUnitsSetTheFactors)
{
    const auto lps = readOptions("UNITS LPS\n");
    EXPECT_EQ((*lps)->reader.flowUnits, FlowUnits::Lps);
    EXPECT_EQ((*lps)->reader.pressureUnits, PressureUnits::Meters);
    EXPECT_DOUBLE_EQ((*lps)->unitFactors[Quantity::Pressure], 0.3048);
    EXPECT_DOUBLE_EQ((*lps)->unitFactors[Quantity::Flow], 28.316846592);
    EXPECT_EQ((*readOptions("UNITS SI\n"))->reader.flowUnits, FlowUnits::Lps);

    // 0.4333 psi per foot x 6.895 kPa per psi x gravity 1.2 = 3.5851242.
    const auto kpa = readOptions("UNITS GPM\nPRESSURE KPA\nSPECIFIC GRAVITY 1.2\n");
    EXPECT_NEAR((*kpa)->unitFactors[Quantity::Pressure], 3.5851242, 1e-12);
    EXPECT_DOUBLE_EQ((*readOptions("PRESSURE EXPONENT 0.7\n"))->hydraulics.pressureExponent, 0.7);
}

TEST(Options, ViscosityIsRelativeOrAbsolute)
{
    // 1 is a multiple of the base value 1.1e-5 ft2/s. 1e-6 is taken as m2/s and divided by 0.3048
    // squared, about 1.0764e-5 ft2/s.
    EXPECT_DOUBLE_EQ((*readOptions("VISCOSITY 1\n"))->hydraulics.viscosity, 1.1e-5);
    EXPECT_NEAR((*readOptions("UNITS LPS\nVISCOSITY 1e-6\n"))->hydraulics.viscosity, 1.0764e-5,
                1e-9);
}

TEST(Options, QualityAndTraceNode)
{
    const auto chlorine = readOptions("QUALITY Chlorine mg/L\n");
    EXPECT_EQ((*chlorine)->quality.qualityType, QualityType::Chemical);
    EXPECT_STREQ((*chlorine)->quality.chemUnits, "mg/L");
    const auto age = readOptions("QUALITY AGE\n");
    EXPECT_STREQ((*age)->report.fields[Quantity::Quality].units, "hrs");
    const auto trace = readNetworkText("[JUNCTIONS]\nN1 0\n[OPTIONS]\nQUALITY TRACE N1\n");
    EXPECT_EQ((*trace)->quality.traceNode, 1);
    EXPECT_EQ((*readOptions("QUALITY NONE\n"))->report.fields[Quantity::Quality].enabled, 0);
}

TEST(Options, ReportSection)
{
    const auto read = readNetworkText("[JUNCTIONS]\nN1 0\nN2 0\n[REPORT]\nNODES N1 N2\n"
                                      "Headloss YES\nPressure PRECISION 2.5\nVelocity BELOW 0.1\n"
                                      "PAGESIZE 60\nSTATUS FULL\n");
    const ReportSettings& report = (*read)->report;
    EXPECT_EQ(read->code, 0);
    EXPECT_EQ((*read)->network.nodes[1].reportFlag + (*read)->network.nodes[2].reportFlag, 2);
    EXPECT_EQ(report.fields[Quantity::HeadLoss].enabled, 1);
    // The precision is a whole number of decimals, so 2.5 is rounded to 3.
    EXPECT_EQ(report.fields[Quantity::Pressure].precision, 3);
    EXPECT_DOUBLE_EQ(report.fields[Quantity::Velocity].belowLimit, 0.1);
    EXPECT_EQ(report.pageSize, 60);
    EXPECT_EQ(report.statusLevel, 2);

    // The toolkit passes single [REPORT] lines.
    EngineProject& project = *read->project;
    // A direct call returns the code of the line itself, where a whole read with a bad line gives
    // 200.
    EXPECT_EQ(setreport(&project, "PAGESIZE 300"), 213);
    EXPECT_EQ(setreport(&project, "SUMMARY NO"), 0);
    EXPECT_EQ(project.report.summaryOn, 0);
}
