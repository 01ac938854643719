// The input file writer: exact formats of the written lines, and networks
// that come back unchanged when written and read again.

#include "decimal_comma_locale.h"
#include "network_snapshot.h"
#include "toolkit_project.h"

#include "test_support.h"

#include <algorithm>
#include <iterator>
#include <sstream>

namespace {

using zarvo::test::TemporaryDirectory;

// A newline at the end of the text adds no empty last line, so back() gives the last written line.
std::vector<std::string> linesof(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

// Fills with blanks up to the width; longer text is returned whole. The comparison comes first
// because the subtraction is unsigned and would wrap: "0.26" at width 12 gets 8 blanks, a text of
// 13 characters gets none.
std::string pad(const std::string& text, std::size_t width)
{
    return text + std::string(width > text.size() ? width - text.size() : 0, ' ');
}

// A small SI network built by calls with one of each feature the writer
// formats in its own way.
class WrittenNetwork : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Litres per second selects metric units, and Darcy-Weisbach makes the pipe roughness a
        // length, which the writer has to convert back to the user's unit.
        ASSERT_EQ(EN_init(project, "", "", EN_LPS, EN_DW), 0);
        for (const char* id : {"J1", "J2"}) project.addNode(id, EN_JUNCTION);
        project.addNode("R1", EN_RESERVOIR);
        project.addNode("T1", EN_TANK);
        const int pipe = project.addLink("P1", EN_PIPE, "J1", "J2");
        ASSERT_EQ(EN_setlinkvalue(project, pipe, EN_ROUGHNESS, 0.26), 0);
        const int pump = project.addLink("U1", EN_PUMP, "R1", "J1");
        ASSERT_EQ(EN_setlinkvalue(project, pump, EN_PUMP_POWER, 10.0), 0);
        ASSERT_EQ(EN_setlinkvalue(project, pump, EN_PUMP_ECOST, 0.15), 0);
        const int valve = project.addLink("V1", EN_TCV, "J1", "J2");
        int control = 0;
        // The time is given in seconds; the writer turns 3600 into 1 hour.
        ASSERT_EQ(EN_addcontrol(project, EN_TIMER, valve, 2.5, 0, 3600, &control), 0);
        ASSERT_EQ(EN_addpattern(project, "PAT14"), 0);
        std::vector<double> factors(14);
        // Fourteen factors do not fill whole lines of six, so the last pattern line is a short
        // one.
        for (int i = 0; i < 14; ++i) factors[i] = 0.5 + i * 0.1;
        ASSERT_EQ(EN_setpattern(project, 1, factors.data(), 14), 0);
        ASSERT_EQ(EN_setnodevalue(project, project.node("T1"), EN_CANOVERFLOW, 1), 0);
        // This adds a named category to J2 besides the ones without a demand, which lets a test
        // see that those are left out.
        ASSERT_EQ(EN_adddemand(project, project.node("J2"), 5.0, "", "Fire"), 0);
    }

    // Each call overwrites the same written.inp in the test's directory. Several tests open that
    // file by name afterwards, so they depend on written() having run after their last change to
    // the project. The check is an EXPECT because an ASSERT cannot be used in a function that
    // returns a value.
    std::string written()
    {
        const auto file = directory.file("written.inp");
        EXPECT_EQ(EN_saveinpfile(project, file.c_str()), 0);
        return zarvo::test::readTextFile(file);
    }

    // Returns the first line with this prefix, or an empty string if there is none; tests compare
    // with "" to show that a line was not written. Prefixes are padded to the column width so that
    // an ID does not match a longer one that begins with it.
    std::string lineStarting(const std::string& text, const std::string& start)
    {
        for (const std::string& line : linesof(text))
            if (line.rfind(start, 0) == 0) return line;
        return {};
    }

    // The data lines of one section.
    std::vector<std::string> sectionLines(const std::string& text, const std::string& header)
    {
        std::vector<std::string> lines;
        bool inside = false;
        for (const std::string& line : linesof(text)) {
            // A line that opens with a bracket starts or ends the wanted section, since the flag
            // is set again at each header. Blank lines and the column titles, which begin with two
            // semicolons, are skipped.
            if (!line.empty() && line[0] == '[') inside = line == header;
            else if (inside && !line.empty() && line.rfind(";;", 0) != 0) lines.push_back(line);
        }
        return lines;
    }

    // Members are destroyed in reverse order, so the project goes before the directory that holds
    // its files.
    TemporaryDirectory directory;
    ToolkitProject project;
};

TEST_F(WrittenNetwork, LinesFollowTheFileFormat)
{
    const std::string text = written();
    // Darcy-Weisbach roughness in millimetres, the user's unit.
    EXPECT_NE(lineStarting(text, " " + pad("P1", 31)).find("\t" + pad("0.26", 12) + "\t"),
              std::string::npos);
    // The search starts at the tab, so the keyword must begin its own field, right after the
    // column separator.
    EXPECT_NE(lineStarting(text, " " + pad("U1", 31)).find("\tPOWER 10"), std::string::npos);
    EXPECT_EQ(lineStarting(text, " LINK V1"), " LINK V1 2.5 AT TIME 1 HOURS");

    int patternLines = 0;
    for (const std::string& line : linesof(text)) {
        if (line.rfind(" " + pad("PAT14", 31), 0) != 0) continue;
        ++patternLines;
        // A tab stands before each factor, so counting tabs counts factors: 6 + 6 + 2 = 14.
        const auto factors = std::count(line.begin(), line.end(), '\t');
        EXPECT_EQ(factors, patternLines < 3 ? 6 : 2) << line;
    }
    EXPECT_EQ(patternLines, 3);

    // The star holds the place of an empty field so that YES, the overflow flag, keeps its
    // position on the line.
    EXPECT_NE(lineStarting(text, " " + pad("T1", 31)).find("\t" + pad("*", 31) + "\t" + pad("YES", 12)),
              std::string::npos);
    // Only the category with a demand is written, its name as the comment.
    EXPECT_EQ(sectionLines(text, "[DEMANDS]"),
              std::vector<std::string>{" " + pad("J2", 31) + "\t" + pad("5", 14) + "\t"
                                       + pad(" ", 31) + "\t;Fire"});
    EXPECT_EQ(linesof(text).back(), "[END]");
}

// The demand-driven model keeps pressures of its own for a later switch to
// the pressure-driven one; the reader's defaults, and a pair the reader
// would refuse, are left out, the exponent on its own.
TEST_F(WrittenNetwork, DemandDrivenPressuresComeBackWhereTheReaderTakesThem)
{
    // Before any pressures are set, the whole group of lines is absent.
    EXPECT_EQ(lineStarting(written(), " DEMAND MODEL"), "");
    // Opens the file left by the last written() call, so that call must come before each use. The
    // exponent is expected to be 0.7 in both uses, whether or not the pressures survive.
    const auto readBack = [this](double expectedMinimum, double expectedRequired) {
        ToolkitProject again;
        ASSERT_EQ(EN_open(again, directory.file("written.inp").c_str(), directory.file("again.rpt").c_str(), ""), 0);
        int model = -1;
        double minimum = 0.0;
        double required = 0.0;
        double exponent = 0.0;
        ASSERT_EQ(EN_getdemandmodel(again, &model, &minimum, &required, &exponent), 0);
        EXPECT_EQ(model, EN_DDA);
        EXPECT_DOUBLE_EQ(minimum, expectedMinimum);
        EXPECT_DOUBLE_EQ(required, expectedRequired);
        EXPECT_DOUBLE_EQ(exponent, 0.7);
    };
    ASSERT_EQ(EN_setdemandmodel(project, EN_DDA, 5, 20, 0.7), 0);
    EXPECT_EQ(lineStarting(written(), " DEMAND MODEL"), " DEMAND MODEL        DDA");
    readBack(5.0, 20.0);
    // The toolkit accepts this pair for the demand-driven model, but its gap is only 0.05. The
    // writer drops both pressures and still writes the exponent, so the file read back has the
    // defaults 0 and 0.1 together with 0.7.
    ASSERT_EQ(EN_setdemandmodel(project, EN_DDA, 5, 5.05, 0.7), 0);
    const std::string text = written();
    EXPECT_EQ(lineStarting(text, " DEMAND MODEL"), " DEMAND MODEL        DDA");
    EXPECT_EQ(lineStarting(text, " MINIMUM PRESSURE"), "");
    EXPECT_EQ(lineStarting(text, " PRESSURE EXPONENT"), " PRESSURE EXPONENT   0.7");
    readBack(0.0, 0.1);
    // With the exponent at 0.5 and the pressures left out, nothing remains to be kept, so the
    // model line disappears as well.
    ASSERT_EQ(EN_setdemandmodel(project, EN_DDA, 5, 5.05, 0.5), 0);
    EXPECT_EQ(lineStarting(written(), " DEMAND MODEL"), "");
}

// A report limit on pressures is kept in the pressure units, as rule values
// are: it follows a change of them, and one not set stays unset.
TEST_F(WrittenNetwork, APressureLimitFollowsThePressureUnits)
{
    // The limit is set while pressures are in metres, and the unit changes only afterwards, so the
    // stored number itself must be converted.
    ASSERT_EQ(EN_setreport(project, "PRESSURE BELOW 20"), 0);
    ASSERT_EQ(EN_setoption(project, EN_PRESS_UNITS, EN_KPA), 0);
    const std::string text = written();
    const std::string below = lineStarting(text, " " + pad("Pressure", 20) + "BELOW ");
    ASSERT_FALSE(below.empty()) << text;
    // The number follows the last blank of the line. 20 m is divided by 0.3048 to get feet and
    // multiplied by the kPa factor, about 196.04.
    EXPECT_NEAR(std::stod(below.substr(below.rfind(' ') + 1)), 20 / 0.3048 * 2.9876035, 1e-9);
    // Converting a limit that was not set would turn its marker into an ordinary number and
    // produce an ABOVE line here.
    EXPECT_EQ(lineStarting(text, " " + pad("Pressure", 20) + "ABOVE "), "");
}

TEST_F(WrittenNetwork, SelectionLinesNeverStartWithAnIdReadAsNoneOrAll)
{
    // These IDs begin with ALL or NONE in mixed case. At the start of a selection they could be
    // taken for the keyword, which would select all nodes or none.
    for (const char* id : {"ALLEY", "Nonesuch", "all3", "ALL4", "NONE5", "aLL6"})
        project.addNode(id, EN_JUNCTION);
    ASSERT_EQ(EN_setreport(project, "NODES T1 ALLEY Nonesuch all3 ALL4 NONE5 aLL6"), 0);
    const std::string text = written();
    const auto selection = [this](const std::string& written) {
        std::vector<std::string> lines;
        for (const std::string& line : sectionLines(written, "[REPORT]"))
            if (line.rfind(" NODES", 0) == 0) lines.push_back(line);
        return lines;
    };
    const std::string head = " " + pad("NODES", 20);
    // Five IDs go on a line. Both lines would begin with a risky ID, so T1, which is also
    // selected, is put in front of each. It still appears in its own turn at the end, and the
    // repetition does no harm because it marks the same node again.
    EXPECT_EQ(selection(text),
              (std::vector<std::string>{head + "T1 ALLEY Nonesuch all3 ALL4 ", head + "T1 NONE5 aLL6 T1 "}));

    // Read back, the same nodes are marked: writing again gives the same lines.
    const auto file = directory.file("selection.inp");
    // Comparing the second writing with the first checks the marks without needing a getter for
    // them. Had an ID been read as a keyword, the second list would differ.
    ASSERT_EQ(EN_saveinpfile(project, file.c_str()), 0);
    ToolkitProject again;
    ASSERT_EQ(EN_open(again, file.c_str(), directory.file("selection.rpt").c_str(), ""), 0);
    const auto rewritten = directory.file("rewritten.inp");
    ASSERT_EQ(EN_saveinpfile(again, rewritten.c_str()), 0);
    EXPECT_EQ(selection(zarvo::test::readTextFile(rewritten)), selection(text));
}

// The link quality field shares the node quality's name, so a line of it
// would overwrite the node quality's settings when read back.
TEST_F(WrittenNetwork, NodeQualityReportSettingsComeBack)
{
    ASSERT_EQ(EN_setqualtype(project, EN_CHEM, "Chlorine", "mg/L", ""), 0);
    ASSERT_EQ(EN_setreport(project, "Quality PRECISION 4"), 0);
    const std::string text = written();
    const auto qualityLines = [this](const std::string& written) {
        std::vector<std::string> lines;
        for (const std::string& line : sectionLines(written, "[REPORT]"))
            if (line.rfind(" Quality", 0) == 0) lines.push_back(line);
        return lines;
    };
    // Comparing the whole list, not just its first line, also proves that no second line with the
    // same name was written for the links.
    EXPECT_EQ(qualityLines(text), std::vector<std::string>{" " + pad("Quality", 20) + "PRECISION 4"});

    const auto file = directory.file("quality.inp");
    ASSERT_EQ(EN_saveinpfile(project, file.c_str()), 0);
    ToolkitProject again;
    ASSERT_EQ(EN_open(again, file.c_str(), directory.file("quality.rpt").c_str(), ""), 0);
    const auto rewritten = directory.file("rewritten.inp");
    ASSERT_EQ(EN_saveinpfile(again, rewritten.c_str()), 0);
    // If a later line had reset the precision on reading, the rewritten file would lack the
    // PRECISION 4 line or show another value.
    EXPECT_EQ(qualityLines(zarvo::test::readTextFile(rewritten)), qualityLines(text));
}

TEST_F(WrittenNetwork, AChemicalNameWithBlanksComesBackWhole)
{
    // The name has two words. Split at the blank, the second word would be taken for the units, so
    // name and units are both checked after reading.
    ASSERT_EQ(EN_setqualtype(project, EN_CHEM, "Free Chlorine", "mg/L", ""), 0);
    const auto file = directory.file("chemical.inp");
    ASSERT_EQ(EN_saveinpfile(project, file.c_str()), 0);
    ToolkitProject again;
    ASSERT_EQ(EN_open(again, file.c_str(), directory.file("chemical.rpt").c_str(), ""), 0);
    int type = 0;
    int trace = 0;
    // The toolkit copies text into these buffers without being told their size; 32 bytes hold 31
    // characters and the terminator.
    char name[32] = {};
    char units[32] = {};
    ASSERT_EQ(EN_getqualinfo(again, &type, name, units, &trace), 0);
    EXPECT_EQ(type, EN_CHEM);
    EXPECT_STREQ(name, "Free Chlorine");
    EXPECT_STREQ(units, "mg/L");
}

// A tag is one word of its line: one with a blank or a tab stands between
// double quotes and comes back whole; one without stays as it is.
TEST_F(WrittenNetwork, TagsWithBlanksAndTabsComeBackWhole)
{
    const struct {
        int object;
        const char* id;
        const char* tag;
    } tags[] = {{EN_NODE, "J1", "zone A"}, {EN_NODE, "J2", "zone\tB"}, {EN_LINK, "P1", "a\"b"}};
    // Nodes and links are numbered separately, so the lookup depends on the object type. It takes
    // the project as an argument because the indices are looked up anew in the project read back.
    const auto index = [](const ToolkitProject& p, int object, const char* id) {
        return object == EN_NODE ? p.node(id) : p.link(id);
    };
    for (const auto& t : tags) ASSERT_EQ(EN_settag(project, t.object, index(project, t.object, t.id), t.tag), 0);
    // Besides giving the lines to compare, this call leaves the written.inp that is opened below.
    const std::vector<std::string> lines = sectionLines(written(), "[TAGS]");
    // The quote inside a"b does not cause quoting, as the tag has no blank or tab; the tab in the
    // second tag is written as it is, between the quotes.
    EXPECT_EQ(lines, (std::vector<std::string>{" " + pad("NODE", 8) + "\t" + pad("J1", 31) + "\t\"zone A\"",
                                               " " + pad("NODE", 8) + "\t" + pad("J2", 31) + "\t\"zone\tB\"",
                                               " " + pad("LINK", 8) + "\t" + pad("P1", 31) + "\ta\"b"}));
    ToolkitProject again;
    ASSERT_EQ(EN_open(again, directory.file("written.inp").c_str(), directory.file("tags.rpt").c_str(), ""), 0);
    for (const auto& t : tags) {
        char tag[256] = {};
        ASSERT_EQ(EN_gettag(again, t.object, index(again, t.object, t.id), tag), 0);
        EXPECT_STREQ(tag, t.tag);
    }
}

TEST_F(WrittenNetwork, NumbersUseAPointUnderADecimalCommaLocale)
{
    // The locale has to be in force before the file is written and stay so until the end of the
    // test, hence a named local object.
    DecimalCommaLocale locale;
    const std::string text = written();
    EXPECT_NE(text.find("\t" + pad("0.26", 12)), std::string::npos);
    EXPECT_EQ(text.find("0,26"), std::string::npos);
}

TEST_F(WrittenNetwork, ComesBackThroughTheReader)
{
    // The snapshot is taken before saving, so it describes the network as it was built and not as
    // the writer may have left it.
    const NetworkSnapshot before = takesnapshot(project);
    const auto file = directory.file("again.inp");
    ASSERT_EQ(EN_saveinpfile(project, file.c_str()), 0);
    ToolkitProject again;
    ASSERT_EQ(EN_open(again, file.c_str(), directory.file("again.rpt").c_str(), ""), 0);
    expectsamenetwork(before, takesnapshot(again));
}

// A week of hourly factors with every digit a double holds, a curve and
// controls of such values: the file read back holds the same doubles.
TEST_F(WrittenNetwork, NumbersComeBackAsTheSameDoubles)
{
    ASSERT_EQ(EN_addpattern(project, "WEEK"), 0);
    std::vector<double> factors(168);
    // Sevenths have no finite binary or decimal form, so these factors need up to 17 significant
    // digits to come back exactly.
    for (int i = 0; i < 168; ++i) factors[i] = 0.29924835 + i / 7.0;
    ASSERT_EQ(EN_setpattern(project, 2, factors.data(), 168), 0);
    ASSERT_EQ(EN_addcurve(project, "C1"), 0);
    const double x[] = {0.0, 1.0 / 3.0, 2.0 / 3.0};
    // 0.1 + 0.2 is not the double nearest to 0.3, so a writer that rounds to fewer digits would
    // return a different value. The tiny 1e-9 would be lost with a fixed number of decimals.
    const double y[] = {0.1 + 0.2, 0.394754892857143, 1e-9};
    ASSERT_EQ(EN_setcurve(project, 1, x, y, 3), 0);
    // If the reader cut such a time to whole seconds instead of rounding it, 115 would come back
    // as 114.
    int control = 0;
    // 115 s is one of the times whose hours times 3600 falls just short.
    ASSERT_EQ(EN_addcontrol(project, EN_TIMER, project.link("V1"), 1.0 / 3.0, 0, 115, &control), 0);
    ASSERT_EQ(EN_addcontrol(project, EN_LOWLEVEL, project.link("V1"), 0.1 + 0.2, project.node("T1"), 2.0 / 3.0,
                            &control),
              0);
    const NetworkSnapshot before = takesnapshot(project);
    const std::string text = written();
    // Full-length numbers make long lines. They must stay below the length the reader can take, or
    // values at the end would be lost.
    for (const std::string& line : linesof(text)) EXPECT_LT(line.size(), 1023u);
    ToolkitProject again;
    ASSERT_EQ(EN_open(again, directory.file("written.inp").c_str(), directory.file("again.rpt").c_str(), ""), 0);
    expectsamenetwork(before, takesnapshot(again));
}

// Reads a fixture, writes it, reads what was written and compares the two
// networks through the getters.
void expectroundtrip(const std::filesystem::path& fixture)
{
    // An ASSERT that fails here leaves only this function, so a caller's loop goes on with its
    // next file. The directory is declared before both projects and is therefore destroyed after
    // them.
    TemporaryDirectory directory;
    ToolkitProject first;
    ASSERT_EQ(EN_open(first, fixture.c_str(), directory.file("first.rpt").c_str(), ""), 0) << fixture;
    const auto written = directory.file("written.inp");
    ASSERT_EQ(EN_saveinpfile(first, written.c_str()), 0);
    ToolkitProject second;
    // A failed second reading prints its report, which tells which written lines the reader
    // refused.
    ASSERT_EQ(EN_open(second, written.c_str(), directory.file("second.rpt").c_str(), ""), 0)
        << zarvo::test::readTextFile(directory.file("second.rpt"));
    expectsamenetwork(takesnapshot(first), takesnapshot(second));
}

TEST(InputFileRoundTrip, FixturesComeBackUnchanged)
{
    // Each name is joined to the test data directory, and the helper makes a new temporary
    // directory per network, so files of one run cannot be mistaken for those of another.
    for (const char* name : {"4tanks.inp", "features.inp"})
        expectroundtrip(std::filesystem::path(ZARVO_TEST_DATA_DIR) / name);
}

TEST(InputFileRoundTrip, PublicNetworksComeBackUnchanged)
{
    for (const char* name : {"ky4.inp", "c-town.inp"}) expectroundtrip(zarvo::test::networkFile(name));
}

TEST(InputFileRoundTrip, LabelsAndBackdropAreCopiedFromTheFileRead)
{
    TemporaryDirectory directory;
    ToolkitProject project;
    const auto fixture = std::filesystem::path(ZARVO_TEST_DATA_DIR) / "features.inp";
    ASSERT_EQ(EN_open(project, fixture.c_str(), directory.file("r.rpt").c_str(), ""), 0);
    const auto written = directory.file("written.inp");
    ASSERT_EQ(EN_saveinpfile(project, written.c_str()), 0);
    const std::string text = zarvo::test::readTextFile(written);
    const auto labels = text.find("[LABELS]");
    const auto backdrop = text.find("[BACKDROP]");
    ASSERT_NE(labels, std::string::npos);
    ASSERT_NE(backdrop, std::string::npos);
    // The search starts at the section header, so the same text earlier in the file does not
    // count. This matters most for UNITS, which is also an option's name.
    EXPECT_NE(text.find("\"Source\"", labels), std::string::npos);
    EXPECT_NE(text.find("UNITS", backdrop), std::string::npos);
    // The copied section has to stand before the end marker, as the reader stops there.
    EXPECT_LT(backdrop, text.find("[END]"));
}

// Values the reader converts with a factor, a power or a circle's area: in
// every flow unit the writer prints the file's own number again, and the
// file read back holds the same internal values.
TEST(InputFileRoundTrip, ConvertedValuesAreWrittenAsTheNumbersRead)
{
    // The text ends in the middle of the UNITS option; the loop appends a unit name and the end
    // marker, so the same numbers are read in each flow unit.
    const std::string network = R"([JUNCTIONS]
 J1 10
 J2 12
[RESERVOIRS]
 R1 60
[TANKS]
 T1 101.5 5.2 0.3 5.5 13.73 12.3
[PIPES]
 P1 R1 J1 100 150 120 0.35
 P2 J1 J2 100 200 120 0
 P3 J2 T1 100 200 120 0
[VALVES]
 V1 J1 J2 100 TCV 2.5 0.45
[EMITTERS]
 J2 0.8
[REACTIONS]
 GLOBAL BULK -0.37
 GLOBAL WALL -0.11
 BULK P2 -0.3
 TANK T1 -0.7
[OPTIONS]
 QUALITY AGE
 UNITS )";
    // A key is the first word of a line or its first two words joined by a blank. T1 needs both
    // its diameter and its minimum volume, and "TANK T1" finds its reaction coefficient on another
    // line.
    const std::pair<const char*, const char*> expected[] = {
        {"T1", "13.73"}, {"T1", "12.3"}, {"P1", "0.35"}, {"V1", "0.45"}, {"J2", "0.8"},
        {"GLOBAL BULK", "-0.37"}, {"GLOBAL WALL", "-0.11"}, {"BULK P2", "-0.3"}, {"TANK T1", "-0.7"}};
    // The first five units go with US customary lengths and the last six with metric ones, so both
    // sets of conversion factors are covered.
    for (const char* units : {"CFS", "GPM", "MGD", "IMGD", "AFD", "LPS", "LPM", "MLD", "CMH", "CMD", "CMS"}) {
        SCOPED_TRACE(units);
        TemporaryDirectory directory;
        const auto source = directory.file("source.inp");
        zarvo::test::writeTextFile(source, network + units + "\n[END]\n");
        ToolkitProject first;
        ASSERT_EQ(EN_open(first, source.c_str(), directory.file("first.rpt").c_str(), ""), 0);
        const auto written = directory.file("written.inp");
        ASSERT_EQ(EN_saveinpfile(first, written.c_str()), 0);
        const std::vector<std::string> lines = linesof(zarvo::test::readTextFile(written));
        for (const auto& [key, number] : expected) {
            // An ID can begin lines in several sections, so one line with the key and the number
            // is enough. Words are compared as text: 13.73 written as 13.729999999999999 would
            // fail, although the two are almost the same value.
            const bool found = std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
                std::istringstream tokens(line);
                std::vector<std::string> words{std::istream_iterator<std::string>(tokens), {}};
                // A line of a single word gets an empty joined text, which matches no key.
                const std::string joined = words.size() > 1 ? words[0] + " " + words[1] : "";
                return (words.size() > 0 && (words[0] == key || joined == key))
                       && std::find(words.begin(), words.end(), number) != words.end();
            });
            EXPECT_TRUE(found) << key << " " << number;
        }
        ToolkitProject second;
        ASSERT_EQ(EN_open(second, written.c_str(), directory.file("second.rpt").c_str(), ""), 0);
        // The first element is spelled out as a pair so that the type of the list can be deduced;
        // the others convert to it. EXPECT_EQ asks for identical doubles, with no tolerance for a
        // conversion that drifts in the last digit.
        for (const auto& [id, code] : {std::pair{"T1", EN_TANKDIAM}, {"T1", EN_MINVOLUME}, {"T1", EN_TANKLEVEL},
                                       {"J2", EN_EMITTER}, {"T1", EN_TANK_KBULK}})
            EXPECT_EQ(second.nodeValue(id, code), first.nodeValue(id, code)) << id << " " << code;
        // P2 has a bulk coefficient of its own, -0.3, but takes its wall coefficient from the
        // global -0.11, so a pipe's own value and an inherited one are both compared.
        for (const auto& [id, code] : {std::pair{"P1", EN_MINORLOSS}, {"V1", EN_MINORLOSS}, {"P2", EN_KBULK},
                                       {"P2", EN_KWALL}})
            EXPECT_EQ(second.linkValue(id, code), first.linkValue(id, code)) << id << " " << code;
    }
}

} // namespace
