/*
 * Checks how the engine splits input lines into tokens, matches keywords, and converts text to
 * numbers and hours and back. Line tests go through tokenize, which copies what gettokens leaves
 * in its caller's buffers into strings the test owns. Several number tests form round trips: text
 * from exacttext, readbacktext or hourstext goes back through getfloat, so the writers are held to
 * what the reader accepts. The tests share no state, and the decimal comma test keeps its locale
 * object local to its body.
 */
#include "decimal_comma_locale.h"
#include "engine/numtext.h"
#include "engine/tokens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zarvo::engine;

namespace {

struct Tokenized {
    std::vector<std::string> tokens;
    std::string comment;
};

// The line is taken by value because gettokens needs a writable buffer, which a literal is not.
// Tokens are copied into strings before the line and the slots go out of scope, so the result
// stays valid after the return.
Tokenized tokenize(std::string line)
{
    char* slots[maxTokens];
    char comment[maxMessageLength + 1];
    const int count = gettokens(line.data(), slots, maxTokens, comment);
    Tokenized result;
    for (int i = 0; i < count; ++i)
        result.tokens.emplace_back(slots[i]);
    result.comment = comment;
    return result;
}

} // namespace

TEST(Tokens, SplitsAtBlanksAndTakesTheComment)
{
    const Tokenized t = tokenize("J1\t100 ;first\r\n");
    EXPECT_EQ(t.tokens, (std::vector<std::string>{"J1", "100"}));
    EXPECT_EQ(t.comment, "first");
}

TEST(Tokens, QuotedTokenKeepsItsBlanks)
{
    EXPECT_EQ(tokenize("\"Main Pump\" N1 N2 HEAD c1\n").tokens,
              (std::vector<std::string>{"Main Pump", "N1", "N2", "HEAD", "c1"}));
    // A quote that is never closed runs to the end of the line. An empty pair of quotes still
    // counts as a token, so the fields after it keep their positions.
    EXPECT_EQ(tokenize("TAG \"open end").tokens, (std::vector<std::string>{"TAG", "open end"}));
    EXPECT_EQ(tokenize("A \"\" B").tokens, (std::vector<std::string>{"A", "", "B"}));
}

TEST(Tokens, BlankOrCommentLineHasNoTokens)
{
    const Tokenized t = tokenize("   ;  description of P1\r\n");
    EXPECT_TRUE(t.tokens.empty());
    // Blanks after the semicolon belong to the comment; the line ending does not.
    EXPECT_EQ(t.comment, "  description of P1");
    EXPECT_TRUE(tokenize("\r\n").tokens.empty());
}

TEST(Tokens, TakesAtMostFortyTokensAndCutsLongComments)
{
    std::string line;
    for (int i = 0; i < 45; ++i)
        line += "t" + std::to_string(i) + " ";
    // Of t0 to t44, the last five find no slot, yet the comment behind them is still found and cut
    // from 300 to 255 characters.
    const Tokenized t = tokenize(line + ";" + std::string(300, 'c'));
    ASSERT_EQ(t.tokens.size(), 40u);
    EXPECT_EQ(t.tokens.back(), "t39");
    EXPECT_EQ(t.comment.size(), 255u);
}

// The second argument is the keyword and must be matched whole; the text may go on after it. So
// PATTERN matches PATT, but PAT is too short. Leading blanks in the text are skipped, and an empty
// keyword matches nothing.
TEST(Keywords, MatchIsACaseBlindPrefixTest)
{
    EXPECT_TRUE(match("PATTERN", "PATT"));
    EXPECT_TRUE(match("patt", "PATT"));
    EXPECT_TRUE(match("  [junctions]", "[JUNCTIONS]"));
    EXPECT_FALSE(match("PAT", "PATT"));
    EXPECT_FALSE(match("PATTERN", ""));
    EXPECT_FALSE(match("[JUNC]", "[JUNCTIONS]"));
    const char* const table[] = {"", "FIRST", "FIRS", nullptr};
    // The text "first" fits both FIRST and FIRS, so index 1 shows that the earliest match wins.
    // The empty entry at 0 is passed over, and nullptr ends the table.
    EXPECT_EQ(findmatch("first", table), 1);
    EXPECT_EQ(findmatch("other", table), -1);
}

TEST(Numbers, GetfloatReadsWholeNumbersOnly)
{
    struct Case {
        const char* text;
        int ok;
        double value;
    };
    // Range is judged on the whole value, not on the exponent alone: 0.001e312 is 1e309, above the
    // largest double, and is refused, while 0.0000001e-320 is 1e-327 and reads as zero. Empty text
    // also reads as zero.
    const Case cases[] = {
        {"1.5", 1, 1.5},     {"-2", 1, -2.0},    {"+3.25", 1, 3.25}, {"1e3", 1, 1000.0},
        {"-4.5E-2", 1, -0.045}, {".5", 1, 0.5},  {"7.", 1, 7.0},     {"", 1, 0.0},
        {"1,5", 0, 0.0},     {"12abc", 0, 0.0},  {"abc", 0, 0.0},    {"+-1", 0, 0.0},
        {"1e", 0, 0.0},      {"--1", 0, 0.0},    {"1e999", 0, 0.0},  {"12\xC2\xB0", 1, 12.0},
        // Too small to hold: zero, as any reader of decimal numbers takes it.
        {"1e-400", 1, 0.0},  {"-2.5e-999", 1, 0.0}, {"0.0000001e-320", 1, 0.0}, {"1e-99999999999999999999", 1, 0.0},
        {"-1e400", 0, 0.0},  {"123456e999999999999999", 0, 0.0}, {"0.001e312", 0, 0.0},
    };
    for (const Case& c : cases) {
        double value = -99.0;
        EXPECT_EQ(getfloat(c.text, &value), c.ok) << c.text;
        // For refused text the test makes no demand on what is left in value.
        if (c.ok) {
            EXPECT_DOUBLE_EQ(value, c.value) << c.text;
        }
    }
}

TEST(Numbers, ExactTextReadsBackAsTheSameDouble)
{
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.29924835, "0.29924835"}, {0.394754892857143, "0.394754892857143"}, {130.0, "130"},
        {-0.5, "-0.5"}, {0.0, "0"}, {100000.0, "100000"}, {0.1 + 0.2, "0.30000000000000004"},
        {1.0 / 3.0, "0.3333333333333333"}, {1.3e-8, "1.3e-08"}, {2.5e20, "2.5e+20"},
    };
    for (const auto& c : cases) {
        const std::string text = exacttext(c.value);
        EXPECT_EQ(text, c.text);
        double back = -1.0;
        ASSERT_EQ(getfloat(text.c_str(), &back), 1) << text;
        // Compared exactly, not within a few last places: the sum 0.1 + 0.2 needs all 17 digits to
        // stay distinct from 0.3.
        EXPECT_EQ(back, c.value) << text;
    }
}

// A level the reader takes as text / 0.3048 + elevation comes back from the
// writer as the text it was read from, not as the product's last-bit noise.
TEST(Numbers, ReadBackTextGivesTheReadersValueBack)
{
    const double feet = 0.3048;
    const double elevation = 71.5 / feet;
    for (const char* text : {"6.3", "5.2", "0.1", "72.4549266", "0.3333", "1e-07", "-4.25"}) {
        double user = 0.0;
        ASSERT_EQ(getfloat(text, &user), 1);
        // Must keep the reader's order of operations, since another order could round to a
        // different last bit and break the exact comparisons below.
        const double internal = user / feet + elevation;
        const std::string written = readbacktext(internal, feet, elevation);
        EXPECT_EQ(written, exacttext(user)) << text;
        double back = 0.0;
        ASSERT_EQ(getfloat(written.c_str(), &back), 1);
        EXPECT_EQ(back / feet + elevation, internal) << text;
    }
    EXPECT_EQ(readbacktext(130.0, 1.0), "130");
}

// A timer control reads hours and truncates hours * 3600 to whole seconds.
TEST(Numbers, HoursTextGivesEveryWholeSecondBack)
{
    int wrong = 0;
    // Covers two days second by second; stopping after five misses keeps a broken conversion from
    // flooding the output.
    for (long seconds = 0; seconds <= 2 * 86400 && wrong < 5; ++seconds) {
        double hours = -1.0;
        ASSERT_EQ(getfloat(hourstext(double(seconds)).c_str(), &hours), 1);
        // The cast cuts off the fraction, so an hours text even slightly too small would come back
        // one second short.
        const long back = static_cast<long>(hours * 3600.0);
        EXPECT_EQ(back, seconds);
        wrong += back != seconds;
    }
    EXPECT_EQ(hourstext(5400.0), "1.5");
}

TEST(Numbers, DecimalPointIsADotUnderADecimalCommaLocale)
{
    DecimalCommaLocale locale;
    double value = 0.0;
    EXPECT_EQ(getfloat("1.5", &value), 1);
    EXPECT_DOUBLE_EQ(value, 1.5);
    EXPECT_EQ(getfloat("1,5", &value), 0);
    EXPECT_EQ(exacttext(1.5), "1.5");
    EXPECT_DOUBLE_EQ(hour("7:30", "PM"), 19.5);
}

TEST(Times, HourReadsClockTimesAndUnits)
{
    struct Case {
        const char* time;
        const char* units;
        double hours;
    };
    // An expected -1 marks refused input. Colon fields add up as hours, minutes and seconds:
    // 1:30:36 is 1 + 0.5 + 0.01 = 1.51. With AM or PM, 12 counts as hour 0 of its half day, so
    // 12:30 PM is 12.5, and 13 PM is refused.
    const Case cases[] = {
        {"7:30", "PM", 19.5}, {"12", "AM", 0.0},    {"13", "PM", -1.0},  {"90", "MIN", 1.5},
        {"2", "DAYS", 48.0},  {"1:30", "HOURS", -1.0}, {"abc", "", -1.0}, {"", "", 0.0},
        {"1:30", "", 1.5},    {"1:30:36", "", 1.51}, {"7200", "SEC", 2.0}, {"24", "HOURS", 24.0},
        {"12:30", "PM", 12.5}, {"11", "am", 11.0},  {"6", "PM", 18.0},   {"5", "WEEKS", -1.0},
        {"1:2:3:4", "", -1.0}, {"1:x", "", -1.0},
        // Empty fields count 0 and keep the place of the fields after them.
        {":30", "", 0.5},     {"7::30", "", 7 + 30 / 3600.0}, {"7:", "", 7.0}, {"::36", "", 0.01},
        {":30", "PM", 12.5},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(hour(c.time, c.units), c.hours, 1e-12) << c.time << " " << c.units;
}
