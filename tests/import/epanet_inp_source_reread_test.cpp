/*
 * Checks the second look at an INP file's text, which recovers what the file itself says about
 * pump speeds and junction demands. sourceText writes the given text to a temporary file and reads
 * it into an InpSourceText; the re-read functions then fill a hash of speeds or a set of ids from
 * it. One test runs the full import to see the demands arrive in the network, and the last one
 * checks the line numbers, tokens and raw bytes that the other passes build on.
 */
#include "epanet_inp_import_fixture.h"

#include "import/epanet_inp_importer_steps.h"

#include "engine/keywords.h"

using namespace zarvo::test;
using namespace epanet_inp_import;

namespace {

// Keeps the status beside the speeds, so a test can check a failure message as well as the values.
struct PumpSpeeds {
    HydraulicSimulationStatus status;
    ThrowingHash<QString, double> speeds;
};

// A failed read is reported here, and the caller then goes on with an empty text. The check is an
// EXPECT because the function returns a value.
InpSourceText sourceText(const std::string& text)
{
    const TemporaryDirectory directory;
    writeTextFile(directory.file("source.inp"), text);
    QString errorText;
    const std::optional<InpSourceText> read =
        InpSourceText::read(QString::fromStdString(directory.file("source.inp").string()), errorText);
    EXPECT_TRUE(read) << errorText.toStdString();
    return read.value_or(InpSourceText());
}

PumpSpeeds readPumpSpeeds(const std::string& text)
{
    PumpSpeeds result;
    result.status = readSourcePumpSpeeds(sourceText(text), result.speeds);
    return result;
}

} // namespace

// [STATUS] stands before the pumps here, yet its settings must win over SPEED, so they have to be
// applied after the pump lines whatever the order in the file.
TEST(EpanetInpSourceReread, PumpSpeedsFromPumpsAndStatus)
{
    const PumpSpeeds read =
        readPumpSpeeds("[STATUS]\r\n P2 0.5\r\n P3 CLOSED\r\n p1 0.7\r\n V1 0.2\r\n P5 Open\r\n"
                       "[pumps]\r\n P1 N1 N2 HEAD C1 SPEED 0.8 PATTERN PT1\r\n P2 N1 N2 POWER 5\r\n"
                       " P3 N1 N2 speed 1.2 ; comment\r\n P4 N1 N2 SPEED 0\r\n"
                       " P5 N1 N2 HEAD C1 SPEED 0.6\r\n"
                       // The engine makes a pump of three words, none of fewer.
                       " P6 N1 N2\r\n P7 N1\r\n"
                       "[ PUMPS ]\r\n P9 N1 N2 POWER 1\r\n");
    ASSERT_TRUE(read.status.ok) << read.status.message.toStdString();
    // P1 keeps 0.8 because the status line names p1 and ids are case-sensitive. P2 takes 0.5 from
    // its status, CLOSED leaves P3 at 1.2, and Open sets P5 to 1.0 in place of 0.6. P6 has no
    // SPEED and gets 1.0. V1 is no pump, and P9 is missing because a header with blanks inside its
    // brackets does not open [PUMPS].
    EXPECT_EQ(read.speeds, (ThrowingHash<QString, double>{
                               {"P1", 0.8}, {"P2", 0.5}, {"P3", 1.2}, {"P4", 0.0}, {"P5", 1.0}, {"P6", 1.0}}));
}

// The engine reads nothing after [END]; neither do the re-reads.
TEST(EpanetInpSourceReread, NothingAfterEndIsRead)
{
    // The end header counts in lower case and with a comment behind it. P1 stays at 1.0, since
    // both its SPEED 2 and its status 0.5 come later.
    const PumpSpeeds read = readPumpSpeeds("[PUMPS]\n P1 N1 N2 POWER 1\n[end] ; done\n[PUMPS]\n"
                                           " P1 N1 N2 POWER 1 SPEED 2\n P2 N1\n[STATUS]\n P1 0.5\n");
    ASSERT_TRUE(read.status.ok) << read.status.message.toStdString();
    EXPECT_EQ(read.speeds, (ThrowingHash<QString, double>{{"P1", 1.0}}));

    ThrowingSet<QString> ids;
    ASSERT_TRUE(readSourceDemandJunctionIds(sourceText("[JUNCTIONS]\n J1 1 1\n[END]\n[DEMANDS]\n J2 5\n"), ids).ok);
    EXPECT_EQ(ids, ThrowingSet<QString>{"J1"});
}

// A speed must be a finite number of zero or more; SPEED 0 passes in the test above. A bad
// [STATUS] setting has a message of its own.
TEST(EpanetInpSourceReread, InvalidPumpLinesFail)
{
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"[PUMPS]\n P1 N1 N2 SPEED -1\n", "Source INP pump SPEED value is invalid"},
        {"[PUMPS]\n P1 N1 N2 SPEED abc\n", "Source INP pump SPEED value is invalid"},
        {"[PUMPS]\n P1 N1 N2 SPEED inf\n", "Source INP pump SPEED value is invalid"},
        {"[PUMPS]\n P1 N1 N2 POWER 1\n[STATUS]\n P1 -2\n",
         "Source INP pump [STATUS] setting is invalid"},
    };
    for (const auto& c : cases) {
        const PumpSpeeds read = readPumpSpeeds(c.text);
        EXPECT_FALSE(read.status.ok) << c.text;
        EXPECT_EQ(read.status.message, QString::fromLatin1(c.message)) << c.text;
    }
}

TEST(EpanetInpSourceReread, DemandJunctionsAreThoseWithADemandInTheText)
{
    ThrowingSet<QString> ids;
    const HydraulicSimulationStatus status = readSourceDemandJunctionIds(
        sourceText("J0 1 2\n[junctions]\n J1 100\n J2 100 0\n;[DEMANDS]\n J3 1 1\n[DEMANDS]\n "
                   "J4\n[PIPES]\n P1 J1 J2\n"),
        ids);
    ASSERT_TRUE(status.ok);
    // J0 stands before any header and is ignored. J1 has an elevation but no demand column, while
    // the written 0 of J2 counts. The commented header leaves J3 in [JUNCTIONS], with a demand of
    // 1. J4 counts by its id alone.
    EXPECT_EQ(ids, (ThrowingSet<QString>{"J2", "J3", "J4"}));
}

// The demand of 5 in the J3 junction line must give way to its two [DEMANDS] lines, 2 and 4, and
// not be added to them. J1 has no demand in the text and gets none, while the zero of J2 is kept
// as a demand.
TEST(EpanetInpSourceReread, JunctionDemandsFollowTheText)
{
    const EpanetResultImport result = importInpText(
        "[JUNCTIONS]\n J1 100\n J2 100 0\n J3 100 5\n\n[RESERVOIRS]\n R1 150\n\n"
        "[PIPES]\n P1 R1 J1 100 100 100\n P2 J1 J2 100 100 100\n P3 J2 J3 100 100 100\n\n"
        "[PATTERNS]\n DEF 1 2\n PAT 0.5 1.5\n\n"
        "[DEMANDS]\n J3 2 PAT ; Domestic\n J3 4 \"\" Industry\n\n"
        "[OPTIONS]\n UNITS CMH\n PATTERN DEF\n[END]\n");
    ASSERT_IMPORTED(result);
    const NetworkHydraulic& network = result.network;
    EXPECT_TRUE(byId(network.junctions, "J1").demands.isEmpty());
    ASSERT_EQ(byId(network.junctions, "J2").demands.size(), 1);
    EXPECT_EQ(byId(network.junctions, "J2").demands[0].baseDemandM3PerH, 0.0);
    const QList<HydraulicDemand>& demands = byId(network.junctions, "J3").demands;
    ASSERT_EQ(demands.size(), 2);
    EXPECT_DOUBLE_EQ(demands[0].baseDemandM3PerH, 2.0);
    EXPECT_EQ(demands[0].patternUuid, byId(network.timePatterns, "PAT").uuid);
    EXPECT_DOUBLE_EQ(demands[1].baseDemandM3PerH, 4.0);
    // A category without a pattern names the file's default pattern.
    EXPECT_EQ(demands[1].patternMode, HydraulicTimePatternMode::TimePattern);
    EXPECT_EQ(demands[1].patternUuid, byId(network.timePatterns, "DEF").uuid);
    EXPECT_EQ(network.defaultDemandPatternUuid, byId(network.timePatterns, "DEF").uuid);
}

// The kept lines are views of the file's bytes, cut where the engine cuts
// them; sections no pass reads are known by their headers alone.
TEST(EpanetInpSourceReread, TheOneReadingKeepsTheEnginesTokens)
{
    // Builds a line of 45 words, V1 and t2 to t45, to pass the limit of 40 tokens per line.
    std::string valve = " V1";
    for (int i = 2; i <= 45; ++i)
        valve += " t" + std::to_string(i);
    // The explicit length of 11 keeps the zero byte inside the string; without it the text would
    // end at N1.
    const InpSourceText text = sourceText("[COORDINATES]\n N1 1 2\n[PUMPS]\n\"Main Pump\" N1 \"N 2\"x ; SPEED 2\n"
                                          " P2\tN1\r\n"
                                          + std::string(" P3 N1\0 N2\n", 11) + "[QUALITY]\n N1 0.5\n[VALVES]\n"
                                          + valve + "\n");
    EXPECT_TRUE(text.hasSection(zarvo::engine::Section::Coordinates));
    EXPECT_TRUE(text.hasSection(zarvo::engine::Section::Quality));
    ASSERT_EQ(text.lines().size(), 4u);
    // A closing quote ends a token, so the x right behind it becomes a token of its own. The raw
    // bytes keep the comment and the words past the fortieth, but not the line ending.
    const struct {
        int lineNumber;
        QStringList tokens;
        QByteArray raw;
    } expected[] = {
        {4, {"Main Pump", "N1", "N 2", "x"}, "\"Main Pump\" N1 \"N 2\"x ; SPEED 2"},
        {5, {"P2", "N1"}, " P2\tN1"},
        {6, {"P3", "N1"}, " P3 N1"}, // the engine's string ends at a zero byte
        {10, QString::fromStdString(valve).split(' ', Qt::SkipEmptyParts).first(40), QByteArray::fromStdString(valve)},
    };
    for (std::size_t i = 0; i < text.lines().size(); ++i) {
        const InpSourceLine& line = text.lines().at(i);
        SCOPED_TRACE(line.lineNumber);
        EXPECT_EQ(line.lineNumber, expected[i].lineNumber);
        EXPECT_EQ(text.tokens(line), expected[i].tokens);
        EXPECT_EQ(line.raw, expected[i].raw);
    }
    EXPECT_EQ(text.section(zarvo::engine::Section::Valves).size(), 1u);
}
