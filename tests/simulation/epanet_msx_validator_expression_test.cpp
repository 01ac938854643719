/*
 * Gives term and reaction expressions to the model validator and pins which failures come back,
 * with which details and in which order: scanner errors, unknown symbols, input line limits and
 * cycles among terms. The tests put their expressions into a small network, run it through the
 * fixture's modelFailures or modelMessages and compare the texts exactly. Since whole lists are
 * compared, the wording of the failures and the sequence of the checks are both fixed here.
 */
#include "msx_model_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace msx_test;
using Strings = std::vector<std::string>;

namespace {

// These six texts appear as the last detail of a failure; its message is then the general one
// about an invalid expression.
const char* const kEmpty = "expression must not be empty";
const char* const kNewline = "expression must not contain newlines or MSX comment delimiters";
const char* const kUnbalanced = "expression has unbalanced parentheses";
const char* const kUnmatched = "expression has an unmatched closing parenthesis";
const char* const kNumber = "expression contains an invalid number";
const char* const kExponent = "expression contains an invalid scientific-notation exponent";

// Unlike the texts above, these two are compared with the message itself; the symbol or the path
// of the cycle stands in the details.
const char* const kTermUnknown = "Multi-species term references an unknown expression symbol";
const char* const kCycle = "Multi-species terms contain a cyclic expression dependency";

// Species Cl and the constants a, b and x, so that those symbols resolve.
NetworkHydraulic networkWithSymbols()
{
    NetworkHydraulic network = networkWithChlorine();
    for (const char* id : {"a", "b", "x"})
        network.multiSpecies.constants.append(coefficient(id, 1.0));
    return network;
}

NetworkHydraulic networkWithTerms(const QList<MultiSpeciesTerm>& terms)
{
    NetworkHydraulic network = networkWithSymbols();
    // Replaces the list instead of appending, so the caller alone decides which terms exist and in
    // which order.
    network.multiSpecies.terms = terms;
    return network;
}

// Takes a string and not a QChar because a character beyond U+FFFF fills two UTF-16 units; the
// emoji case expects both units together in one message.
std::string unsupported(const QString& character)
{
    return QStringLiteral("expression contains an unsupported character '%1'").arg(character).toStdString();
}

// Collects the last detail of each failure in a set, which frees the caller from the order in
// which symbols are reported. The set also hides repeats, so the number of failures has to be
// checked separately. Every failure passed in needs at least one detail, since last() must not be
// called on an empty list.
std::set<std::string> symbolDetails(const QList<HydraulicSimulationStatus>& failures)
{
    std::set<std::string> symbols;
    for (const HydraulicSimulationStatus& failure : failures)
        symbols.insert(failure.details.last().toStdString());
    return symbols;
}

} // namespace

TEST(MsxValidatorExpression, ScannerRulesOnATermExpression)
{
    struct Case {
        QString expression;
        // The word "unknown" is a marker too: the expression scans well but holds a symbol that
        // does not resolve. Any other text is the expected second detail.
        std::string error;   // empty: the expression is valid
    };
    // The valid cases show how little is checked: "2x", "a + * b", "()" and a bare "sin" pass, so
    // tokens and brackets are examined but not the grammar. ")(" has as many opening as closing
    // brackets and still fails, because the depth falls below zero at its first character. An "e"
    // straight after a number always begins an exponent, so "2ex" fails where "2x" passes.
    const Case cases[] = {
        {"", kEmpty},
        {"   ", kEmpty},
        {"a;b", kNewline},
        {"a\nb", kNewline},
        {"a\rb", kNewline},
        {"(a", kUnbalanced},
        {"((a) + b", kUnbalanced},
        {"a)", kUnmatched},
        {")(", kUnmatched},
        {"1e", kExponent},
        {"1e+", kExponent},
        {"3E-", kExponent},
        {"2ex", kExponent},
        {".", kNumber},
        {".e5", kNumber},
        {"a,b", unsupported(",")},
        {"a < b", unsupported("<")},
        {"a = b", unsupported("=")},
        {"!a", unsupported("!")},
        {"a # b", unsupported("#")},
        {QString("a") + QChar(0x01), unsupported(QString(QChar(0x01)))},
        {QString::fromUtf8("a * \xC3\xA9"), unsupported(QString::fromUtf8("\xC3\xA9"))},
        {QString::fromUtf8("a \xF0\x9F\x98\x80"), unsupported(QString::fromUtf8("\xF0\x9F\x98\x80"))},
        {"1.5E-3", ""},
        {"5.", ""},
        {".5", ""},
        {"1.e5", ""},
        {"1.2.3", ""},
        {"2x", ""},
        {"a + * b", ""},
        {"()", ""},
        {"sin", ""},
        {"-(a^2)/b * Cl", ""},
        {"_", "unknown"},
        {QString("a\t+\v") + QChar(0x0C) + QChar(0x85) + QChar(0xA0) + QChar(0x2003) + "b", ""},
        {"SQRT(Q) + u * Re - ff / av + kc * len + d + us + exp(log10(abs(sgn(step(x)))))", ""},
        {"cos(sin(tan(cot(asin(acos(atan(acot(sinh(cosh(tanh(coth(log(a)))))))))))))", ""},
    };
    for (const Case& c : cases) {
        const QList<HydraulicSimulationStatus> failures =
            modelFailures(networkWithTerms({term("T", c.expression)}));
        if (c.error.empty()) {
            EXPECT_TRUE(failures.isEmpty()) << c.expression.toStdString();
        } else if (c.error == "unknown") {
            EXPECT_EQ(messagesOf(failures), Strings{kTermUnknown}) << c.expression.toStdString();
        } else {
            // One message only: an expression refused by the scanner yields a single failure, with
            // the first detail naming the term.
            ASSERT_EQ(messagesOf(failures), Strings{"Multi-species term has an invalid expression"})
                << c.expression.toStdString();
            EXPECT_EQ(detailsOf(failures.first()), (Strings{"Term: T", c.error}))
                << c.expression.toStdString();
        }
    }
}

TEST(MsxValidatorExpression, SymbolsOutsideTheModelAreReportedOnceEach)
{
    // "kw" occurs three times and is reported once. "len2" is looked up as a whole and does not
    // match the built-in LEN, while Sqrt, LOG10 and LEN are recognised in these spellings.
    const QList<HydraulicSimulationStatus> failures = modelFailures(
        networkWithTerms({term("T", "Sqrt(Q) * kw + LOG10(kw) + len2 * LEN + kw")}));

    ASSERT_EQ(messagesOf(failures), (Strings{kTermUnknown, kTermUnknown}));
    EXPECT_EQ(symbolDetails(failures), (std::set<std::string>{"Symbol: kw", "Symbol: len2"}));
    EXPECT_EQ(detailsOf(failures.first()).front(), "Term: T");
}

TEST(MsxValidatorExpression, SymbolsAreCaseSensitive)
{
    // Only "cl" is reported, as names of model entities must match exactly, in contrast to
    // functions and built-in variables, which are found in either case.
    const QList<HydraulicSimulationStatus> failures =
        modelFailures(networkWithTerms({term("T", "cl * 2 + Cl")}));

    ASSERT_EQ(messagesOf(failures), Strings{kTermUnknown});
    EXPECT_EQ(detailsOf(failures.first()), (Strings{"Term: T", "Symbol: cl"}));
}

TEST(MsxValidatorExpression, EntityNamedLikeAFunctionIsReadAsTheFunction)
{
    // The species is spelled EXP and entity lookup is case-sensitive, so "exp" could not resolve
    // to it. That the term passes shows that function names are tried, and without regard to case.
    NetworkHydraulic network = networkWithTerms({term("T", "exp * 2")});
    network.multiSpecies.species.append(species("EXP"));

    EXPECT_TRUE(modelFailures(network).isEmpty());
}

TEST(MsxValidatorExpression, ReactionRulesNameTheReactionUuid)
{
    NetworkHydraulic network = networkWithSymbols();
    const QUuid chlorine = network.multiSpecies.species.first().uuid;
    // "k" is not defined in this network either, yet only the semicolon is reported: a scanner
    // error ends the symbol check for that expression.
    const MultiSpeciesReaction broken = reaction(chlorine, "-k * Cl;");
    const MultiSpeciesReaction unknown =
        reaction(chlorine, "-kb * Cl * kb", MultiSpeciesReactionLocation::Tank);
    network.multiSpecies.reactions = {broken, unknown};

    const QList<HydraulicSimulationStatus> failures = modelFailures(network);

    ASSERT_EQ(messagesOf(failures),
        (Strings{"Multi-species reaction has an invalid expression",
            "Multi-species reaction references an unknown expression symbol"}));
    // A reaction is identified in the details by its UUID, where a term is identified by its ID.
    EXPECT_EQ(detailsOf(failures.at(0)),
        (Strings{"Reaction UUID: " + uuidText(broken.uuid).toStdString(), kNewline}));
    EXPECT_EQ(detailsOf(failures.at(1)),
        (Strings{"Reaction UUID: " + uuidText(unknown.uuid).toStdString(), "Symbol: kb"}));
}

// The term's line is its ID, one space and the expression; "T " takes two
// bytes. A no-break space is skipped by the scanner and takes two bytes.
TEST(MsxValidatorExpression, TermLineLimitCountsUtf8Bytes)
{
    const char* const tooLong = "Multi-species term exceeds the EPANET-MSX input line limit";
    const QString noBreakSpace(QChar(0xA0));
    struct Case {
        QString expression;
        bool fits;
    };
    // The limit is 1023 bytes for the whole line: 2 + 1021 fits and 2 + 1022 does not. In the last
    // case the expression has 1021 UTF-16 units but 1022 bytes, so counting units would wrongly
    // let it pass. Digits are used because they form one valid number and need no symbol.
    const Case cases[] = {
        {QString(1021, u'1'), true},
        {QString(1022, u'1'), false},
        {QString(1019, u'1') + noBreakSpace, true},
        {QString(1020, u'1') + noBreakSpace, false},
    };
    for (const Case& c : cases) {
        NetworkHydraulic network = networkWithTerms({term("T", c.expression)});
        const QList<HydraulicSimulationStatus> failures = modelFailures(network);
        if (c.fits) {
            EXPECT_TRUE(failures.isEmpty()) << c.expression.size();
            continue;
        }
        ASSERT_EQ(messagesOf(failures), Strings{tooLong}) << c.expression.size();
        EXPECT_EQ(detailsOf(failures.first()), Strings{"Term: T"});
    }
}

TEST(MsxValidatorExpression, TermLineLimitComesBeforeItsUnknownSymbols)
{
    // Trailing blanks count towards the line: 2 + 4 + 1100 bytes is over the limit. Both failures
    // are reported, the length first; for reactions the order is the reverse.
    const QList<HydraulicSimulationStatus> failures =
        modelFailures(networkWithTerms({term("T", "kw +" + QString(1100, u' '))}));

    EXPECT_EQ(messagesOf(failures),
        (Strings{"Multi-species term exceeds the EPANET-MSX input line limit", kTermUnknown}));
}

// A reaction is measured as "FORMULA <species id> <expression>", whatever
// its kind; without a species the ID is empty.
TEST(MsxValidatorExpression, ReactionLineLimitUsesTheLongestKeyword)
{
    const std::string tooLong = "Multi-species reaction exceeds the EPANET-MSX input line limit";
    struct Case {
        bool speciesResolves;
        int expressionBytes;
        bool fits;
    };
    // "FORMULA Cl " takes 8 + 2 + 1 = 11 bytes, so 1012 more reach 1023 and 1013 go over. With an
    // empty ID the prefix shrinks to 9 bytes, which moves the border to 1014.
    const Case cases[] = {
        {true, 1012, true},
        {true, 1013, false},
        {false, 1014, true},
        {false, 1015, false},
    };
    for (const Case& c : cases) {
        NetworkHydraulic network = networkWithChlorine();
        // A fresh UUID matches no species of the model, so the measured line has an empty ID.
        const QUuid speciesUuid = c.speciesResolves ? network.multiSpecies.species.first().uuid : newUuid();
        const MultiSpeciesReaction rate = reaction(speciesUuid, QString(c.expressionBytes, u'1'),
            MultiSpeciesReactionLocation::Pipe, 0);
        network.multiSpecies.reactions.append(rate);
        // The unresolved species can bring failures of its own, so the test looks for the one
        // message instead of comparing the whole list.
        const Strings messages = modelMessages(network);
        const bool reported = std::find(messages.begin(), messages.end(), tooLong) != messages.end();
        EXPECT_EQ(reported, !c.fits) << c.speciesResolves << ' ' << c.expressionBytes;
    }
}

TEST(MsxValidatorExpression, ReactionUnknownSymbolsComeBeforeItsLineLimit)
{
    NetworkHydraulic network = networkWithChlorine();
    network.multiSpecies.reactions.append(
        reaction(network.multiSpecies.species.first().uuid, "kw" + QString(1100, u' ')));

    // A reaction's symbols are reported before its length, the opposite of what the term test
    // above expects.
    EXPECT_EQ(modelMessages(network),
        (Strings{"Multi-species reaction references an unknown expression symbol",
            "Multi-species reaction exceeds the EPANET-MSX input line limit"}));
}

TEST(MsxValidatorTermCycles, CyclesOfLengthOneTwoAndThree)
{
    struct Case {
        QList<MultiSpeciesTerm> terms;
        std::string cycle;
    };
    // The path begins at the first term that belongs to the cycle, not where the search began:
    // from T1 the fourth case walks T1, T2, T3 and back to T2, and reports "T2 -> T3 -> T2"
    // without T1. In the last case T0 is used by both members but leads nowhere, so it stays out
    // of the path.
    const Case cases[] = {
        {{term("T1", "T1 + 1")}, "Cycle: T1 -> T1"},
        {{term("T1", "a * T2"), term("T2", "T1 / 2")}, "Cycle: T1 -> T2 -> T1"},
        {{term("T1", "T2"), term("T2", "T3 + Cl"), term("T3", "T1 * x")}, "Cycle: T1 -> T2 -> T3 -> T1"},
        {{term("T1", "T2"), term("T2", "T3"), term("T3", "T2")}, "Cycle: T2 -> T3 -> T2"},
        {{term("T0", "a"), term("T1", "T0 + T2"), term("T2", "T0 * T1")}, "Cycle: T1 -> T2 -> T1"},
    };
    for (const Case& c : cases) {
        const QList<HydraulicSimulationStatus> failures = modelFailures(networkWithTerms(c.terms));
        ASSERT_EQ(messagesOf(failures), Strings{kCycle}) << c.cycle;
        EXPECT_EQ(detailsOf(failures.first()), Strings{c.cycle});
    }
}

TEST(MsxValidatorTermCycles, TermsWithoutCyclesPass)
{
    // T3 is reached twice; species, constants and terms used by several
    // others are no cycle.
    const QList<MultiSpeciesTerm> terms{term("T1", "T2 + T3 + Cl"), term("T2", "T3 * a"),
        term("T3", "b + x"), term("T4", "T1 + T3 + T2")};

    // Passing needs a search that tells finished terms from those on the current path; one that
    // merely remembered visited terms would take the second arrival at T3 for a cycle.
    EXPECT_TRUE(modelFailures(networkWithTerms(terms)).isEmpty());
}

TEST(MsxValidatorTermCycles, OnlyOneCycleIsReported)
{
    // Two separate cycles; the one whose terms come first in the list is reported and the other is
    // not mentioned.
    const QList<MultiSpeciesTerm> terms{
        term("A1", "A2"), term("A2", "A1"), term("B1", "B2"), term("B2", "B1")};

    const QList<HydraulicSimulationStatus> failures = modelFailures(networkWithTerms(terms));

    ASSERT_EQ(messagesOf(failures), Strings{kCycle});
    EXPECT_EQ(detailsOf(failures.first()), Strings{"Cycle: A1 -> A2 -> A1"});
}

TEST(MsxValidatorTermCycles, TermWithInvalidExpressionTakesNoPart)
{
    // If the symbols of the broken "(T1" were still followed, T1 and T2 would form a cycle. T1's
    // own reference to T2 still resolves, so no unknown symbol is reported either.
    const QList<MultiSpeciesTerm> terms{term("T1", "T2 * 2"), term("T2", "(T1")};

    EXPECT_EQ(modelMessages(networkWithTerms(terms)),
        Strings{"Multi-species term has an invalid expression"});
}

TEST(MsxValidatorTermCycles, LongChainIsSearchedWithoutExhaustingTheStack)
{
    // Large enough that a search using one nested call per term would need 200000 frames at once.
    constexpr int count = 200000;
    QList<MultiSpeciesTerm> terms;
    terms.reserve(count);
    // The modulo closes the ring: T0 refers to T1, and so on until T199999 refers back to T0.
    for (int i = 0; i < count; ++i)
        terms.append(term(QStringLiteral("T%1").arg(i), QStringLiteral("T%1").arg((i + 1) % count)));

    const QList<HydraulicSimulationStatus> failures = modelFailures(networkWithTerms(terms));

    ASSERT_EQ(messagesOf(failures), Strings{kCycle});
    // Skips the 7 characters of "Cycle: " so that the rest splits into bare term IDs.
    const QStringList cycle = failures.first().details.first().mid(7).split(" -> ");
    // T0 stands at both ends of the path, hence one entry more than there are terms.
    ASSERT_EQ(cycle.size(), count + 1);
    EXPECT_EQ(cycle.first(), "T0");
    EXPECT_EQ(cycle.at(count - 1), QStringLiteral("T%1").arg(count - 1));
    EXPECT_EQ(cycle.last(), "T0");
}
