/*
 * Checks the reading, writing, evaluation and renumbering of rule-based controls. The cases share
 * one small network and differ in the text of their [RULES] section, which goes through the normal
 * input reader. Parsing tests look at the stored records and the reported errors. Evaluation tests
 * wrap the project in RuleRun, set a tank level or the clock, and call checkrules, whose result is
 * the number of actions that changed something.
 */
#include "read_network.h"

#include "engine/lookup.h"
#include "engine/rules.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace zarvo::engine;

namespace {

// US units: heads, levels and flows are stored as read.
const char* const network =
    "[JUNCTIONS]\nJ1 10\nJ2 10\n[TANKS]\nT1 100 5 0 20 30\n[RESERVOIRS]\nR1 200\n"
    "[PIPES]\nP1 R1 J1\nP2 J1 J2\nP3 J2 T1 100 10 100 0 CV\n"
    "[PUMPS]\nPU1 J1 T1 POWER 10\n[VALVES]\nV1 J1 J2 10 FCV 50\nG1 J2 J1 10 GPV C1\n"
    "[CURVES]\nC1 0 0\nC1 10 5\n";

// The inner parentheses make a std::string first; network is a plain pointer and could not be
// added to the literal directly.
std::unique_ptr<ReadNetwork> readRules(const std::string& rules)
{
    return readNetworkText(network + ("[RULES]\n" + rules));
}

// Compares everything exactly except numbers, which pass through text and may lose digits, hence
// the 1e-4. Rules count from 1, premises and actions from 0. The size assertions leave the
// function early, so the loops do not index past the shorter list.
void expectSameRules(const NetworkData& a, const NetworkData& b)
{
    ASSERT_EQ(a.ruleCount, b.ruleCount);
    for (int i = 1; i <= a.ruleCount; ++i) {
        const RuleRecord& x = a.rules[i];
        const RuleRecord& y = b.rules[i];
        EXPECT_STREQ(x.label, y.label);
        EXPECT_EQ(x.priority, y.priority);
        EXPECT_EQ(x.enabled, y.enabled);
        ASSERT_EQ(x.premises.size(), y.premises.size()) << x.label;
        for (size_t k = 0; k < x.premises.size(); ++k) {
            const RulePremise& p = x.premises[k];
            const RulePremise& q = y.premises[k];
            EXPECT_EQ(std::tie(p.logop, p.object, p.index, p.variable, p.relop, p.status),
                      std::tie(q.logop, q.object, q.index, q.variable, q.relop, q.status))
                << x.label << " premise " << k;
            EXPECT_NEAR(p.value, q.value, 1e-4) << x.label << " premise " << k;
        }
        // Runs the same comparison over the THEN lists and then the ELSE lists, without copying
        // them.
        for (auto [xs, ys] : {std::pair{&x.thenActions, &y.thenActions},
                              std::pair{&x.elseActions, &y.elseActions}}) {
            ASSERT_EQ(xs->size(), ys->size()) << x.label;
            for (size_t k = 0; k < xs->size(); ++k) {
                EXPECT_EQ((*xs)[k].link, (*ys)[k].link);
                EXPECT_EQ((*xs)[k].status, (*ys)[k].status);
                EXPECT_NEAR((*xs)[k].setting, (*ys)[k].setting, 1e-4);
            }
        }
    }
}

// A project read with its rules, with the hydraulic state set up for
// evaluation at the given clock.
struct RuleRun {
    std::unique_ptr<ReadNetwork> read;
    // Points into read, which owns the project. It has to stay declared after read, because it is
    // initialised from it.
    EngineProject* project = nullptr;

    explicit RuleRun(const std::string& rules)
        : read(readRules(rules))
        , project(read->project.get())
    {
        HydraulicState& h = project->hydraulics;
        // Opens every link, so that a status a test finds changed must come from a rule.
        for (int k = 1; k <= project->network.linkCount; ++k) {
            h.linkStatus[k] = LinkStatus::Open;
            h.linkSetting[k] = project->network.links[k].initialSetting;
        }
    }
    // The state holds heads, not levels: level 5 in T1, whose elevation is 100, is stored as 105.
    void setLevel(const char* tank, double level)
    {
        const int i = findnode(project, tank);
        project->hydraulics.nodeHead[i] = project->network.nodes[i].elevation + level;
    }
    int status(const char* link) const { return project->hydraulics.linkStatus[findlink(project, link)]; }
};

} // namespace

TEST(Rules, ParseWriteParseGivesTheSameRules)
{
    // Mixes the spellings the parser accepts: symbols and words for comparisons, AM/PM, h:mm and
    // decimal hours, a priority and a disabled rule.
    const std::string rules =
        "RULE R1\nIF TANK T1 LEVEL > 10\nAND SYSTEM CLOCKTIME >= 10 PM\nOR JUNCTION J1 PRESSURE <= 30\n"
        "THEN PUMP PU1 STATUS = CLOSED\nAND VALVE V1 SETTING = 12.5\nELSE PIPE P1 STATUS = OPEN\n"
        "PRIORITY 3\n"
        "RULE R2\nIF LINK P1 FLOW BELOW 2\nAND PIPE P2 STATUS IS OPEN\nAND SYSTEM DEMAND ABOVE 100\n"
        "AND TANK T1 FILLTIME < 3.5\nAND SYSTEM TIME = 5:30\nTHEN PIPE P2 STATUS = CLOSED\nDISABLED\n"
        "RULE R3\nIF VALVE V1 SETTING <> 50\nAND NODE T1 DRAINTIME > 200\nTHEN VALVE V1 STATUS = ACTIVE\n";
    const auto first = readRules(rules);
    ASSERT_EQ(first->code, 0);
    ASSERT_EQ((*first)->network.ruleCount, 3);

    std::string written;
    for (int i = 1; i <= 3; ++i) {
        written += std::string("RULE ") + (*first)->network.rules[i].label;
        // ruletext supplies the clauses and the priority, starting with a line break, but neither
        // the label nor the disabled mark. The loop adds those two, or the text could not be read
        // back as the same rules.
        written += ruletext(first->project.get(), i);
        written += (*first)->network.rules[i].enabled ? "\n" : "\nDISABLED\n";
    }
    // The written form is uniform whatever was read: keywords are padded to one width and 10 PM
    // becomes 22:00:00.
    EXPECT_NE(written.find("\nIF   TANK T1 LEVEL > 10\nAND  SYSTEM  CLOCKTIME >= 22:00:00\n"
                           "OR   JUNCTION J1 PRESSURE <= 30"),
              std::string::npos)
        << written;
    EXPECT_NE(written.find("\nTHEN PUMP PU1 STATUS = CLOSED\nAND  VALVE V1 SETTING = 12.5\n"
                           "ELSE PIPE P1 STATUS = OPEN\nPRIORITY 3"),
              std::string::npos)
        << written;
    // The 3.5 of the input is in hours and comes back as 3:30:00.
    EXPECT_NE(written.find("FILLTIME < 3:30:00"), std::string::npos) << written;
    const auto second = readRules(written);
    ASSERT_EQ(second->code, 0) << written;
    expectSameRules((*first)->network, (*second)->network);
}

TEST(Rules, ClauseErrorsAreReportedWithTheRuleLabel)
{
    struct Case {
        const char* text;
        const char* message;
    };
    // Before a rule has a label the message names the section, afterwards the rule. In the time
    // case, 700000 hours are 2,520,000,000 seconds, more than the 2,147,483,647 of a 32-bit signed
    // integer.
    const Case cases[] = {
        {"RULE\n", "Input Error 201: syntax error in following line of [RULES] section:"},
        {"RULE A B\n", "Input Error 201: syntax error in following line of [RULES] section:"},
        {"IF TANK T1 LEVEL > 1\n", "Input Error 221: mis-placed clause in following line of [RULES] section:"},
        {"RULE X\nTHEN PIPE P1 STATUS = OPEN\n", "Input Error 221: mis-placed clause in following line of Rule X:"},
        {"RULE X\nIF TANK T1 LEVEL > 1\nELSE PIPE P1 STATUS = OPEN\n", "Error 221"},
        {"RULE X\nIF TANK T1 LEVEL > 1\nPRIORITY 1\n", "Error 221"},
        {"RULE X\nIF TANK T9 LEVEL > 1\n", "Input Error 203: undefined node in following line of Rule X:"},
        {"RULE X\nIF JUNCTION J1 FILLTIME > 1\n", "Input Error 201"},
        {"RULE X\nIF TANK T1 LEVEL > high\n", "Input Error 202"},
        // Beyond the seconds an engine time holds.
        {"RULE X\nIF SYSTEM TIME > 700000\n", "Input Error 202"},
        {"RULE X\nIF TANK T1 LEVEL > 1\nTHEN PIPE P9 STATUS = OPEN\n", "Input Error 204"},
        {"RULE X\nIF TANK T1 LEVEL > 1\nTHEN PIPE P3 STATUS = OPEN\n", "Input Error 207: attempt to control a CV"},
        {"RULE X\nIF TANK T1 LEVEL > 1\nTHEN VALVE G1 SETTING = 2\n", "Input Error 202"},
    };
    // Besides its own message, a faulty clause must end the whole reading with code 200 and leave
    // no rule behind.
    for (const Case& c : cases) {
        const auto read = readRules(c.text);
        EXPECT_EQ(read->code, 200) << c.text;
        EXPECT_TRUE(read->reported(c.message)) << c.text;
        EXPECT_TRUE(read->reported("Error 200: one or more errors in input file")) << c.text;
        EXPECT_EQ((*read)->network.ruleCount, 0) << c.text;
    }
}

// A faulty rule is dropped alone: the rules before and after it stay.
TEST(Rules, TheRulesAfterABadRuleAreStillRead)
{
    // B lacks the value of its premise and the third rule lacks a label. Clauses that follow
    // either fault have to be skipped up to the next RULE line.
    const auto read = readRules("RULE A\nIF TANK T1 LEVEL > 1\nTHEN PIPE P1 STATUS = OPEN\n"
                                "RULE B\nIF TANK T1 LEVEL >\nTHEN PIPE P1 STATUS = CLOSED\n"
                                "RULE\nIF TANK T1 LEVEL > 2\nTHEN PIPE P1 STATUS = CLOSED\n"
                                "RULE C\nIF TANK T1 LEVEL < 1\nTHEN PIPE P2 STATUS = CLOSED\n");
    EXPECT_EQ(read->code, 200);
    const NetworkData& network = (*read)->network;
    ASSERT_EQ(network.ruleCount, 2);
    EXPECT_STREQ(network.rules[1].label, "A");
    EXPECT_STREQ(network.rules[2].label, "C");
    // A single action shows that nothing of the two dropped rules was attached to C.
    EXPECT_EQ(network.rules[2].thenActions.size(), 1u);
    EXPECT_TRUE(read->reported("Input Error 201: syntax error in following line of Rule B:"));
}

TEST(Rules, AClauseLongerThanTheLineBufferIsRefused)
{
    // The words form a valid clause, so the 1100 blanks behind them, and thus the length, are the
    // sole reason to refuse it.
    const std::string longClause = "AND TANK T1 LEVEL > 1 " + std::string(1100, ' ') + "\n";
    const auto read = readRules("RULE A\nIF TANK T1 LEVEL > 1\n" + longClause
                                + "THEN PIPE P1 STATUS = OPEN\n"
                                  "RULE C\nIF TANK T1 LEVEL < 1\nTHEN PIPE P2 STATUS = CLOSED\n");
    EXPECT_EQ(read->code, 200);
    EXPECT_TRUE(read->reported("too many characters in input line section: [RULES]"));
    // The whole of rule A goes, not just the long clause, and C moves up to number 1.
    ASSERT_EQ((*read)->network.ruleCount, 1);
    EXPECT_STREQ((*read)->network.rules[1].label, "C");
}

// Comparisons work with a small margin instead of the exact limit. With a limit of 10, "> 10"
// already holds at 9.9995, whereas ">= 10" does not hold at 10.0005 but does at 10.001.
TEST(Rules, ComparisonMarginsOnATankLevel)
{
    RuleRun greater("RULE A\nIF TANK T1 LEVEL > 10\nTHEN PUMP PU1 STATUS = CLOSED\n");
    greater.setLevel("T1", 9.9995);
    EXPECT_EQ(checkrules(greater.project, 3600), 1);
    EXPECT_EQ(greater.status("PU1"), LinkStatus::Closed);

    RuleRun atLeast("RULE A\nIF TANK T1 LEVEL >= 10\nTHEN PUMP PU1 STATUS = CLOSED\n");
    atLeast.setLevel("T1", 10.0005);
    EXPECT_EQ(checkrules(atLeast.project, 3600), 0);
    atLeast.setLevel("T1", 10.001);
    EXPECT_EQ(checkrules(atLeast.project, 3600), 1);
}

// The clock time is the start time plus the elapsed time, taken within one day. 22:00 is stored as
// 22 * 3600 = 79200. Starting at 23:00, one hour on gives 82800 + 3600 = 86400, which wraps to 0
// and fails; at time 0 it is 82800 and holds.
TEST(Rules, ClockTimeFollowsTheStartTimeOfDay)
{
    RuleRun run("RULE A\nIF SYSTEM CLOCKTIME >= 22:00\nTHEN PIPE P1 STATUS = CLOSED\n");
    EXPECT_DOUBLE_EQ(run.project->network.rules[1].premises[0].value, 79200.0);
    run.project->times.startTime = 23 * 3600;
    run.project->times.hydraulicTime = 3600; // clock time 0:00
    EXPECT_EQ(checkrules(run.project, 3600), 0);
    run.project->times.hydraulicTime = 0; // clock time 23:00
    EXPECT_EQ(checkrules(run.project, 3600), 1);
}

TEST(Rules, ActionsFollowPriorityElseAndDisabledRules)
{
    RuleRun run("RULE LOW\nIF TANK T1 LEVEL > 1\nTHEN PUMP PU1 STATUS = CLOSED\n"
                "RULE HIGH\nIF TANK T1 LEVEL > 1\nTHEN PUMP PU1 STATUS = OPEN\nPRIORITY 5\n"
                "RULE OTHER\nIF TANK T1 LEVEL > 50\nTHEN PIPE P2 STATUS = OPEN\n"
                "ELSE PIPE P2 SETTING = 0\nAND VALVE V1 SETTING = 20\n"
                "RULE OFF\nIF TANK T1 LEVEL > 1\nTHEN PIPE P1 STATUS = CLOSED\nDISABLED\n");
    run.setLevel("T1", 5);
    // HIGH keeps the pump open; OTHER's ELSE closes P2 and resets the FCV.
    EXPECT_EQ(checkrules(run.project, 3600), 2);
    EXPECT_EQ(run.status("PU1"), LinkStatus::Open);
    EXPECT_EQ(run.status("P2"), LinkStatus::Closed);
    EXPECT_EQ(run.status("V1"), LinkStatus::Active);
    // The setting is stored in cubic feet per second, and the factor turns it back into the
    // gallons per minute of the rule: 20 / 448.83 = 0.0446.
    EXPECT_NEAR(run.project->hydraulics.linkSetting[findlink(run.project, "V1")] * 448.8311688311688,
                20.0, 1e-9);
    // The premise of OFF holds at level 5, so P1 stays open just because the rule is disabled.
    EXPECT_EQ(run.status("P1"), LinkStatus::Open);
}

// Rule B acts on P2 and is removed; C takes its number 2. In the remaining rules, link numbers
// above that of P2 drop by one, both in premises and in actions.
TEST(Rules, DeletingALinkRemovesTheRulesThatUseIt)
{
    const auto read = readRules("RULE A\nIF TANK T1 LEVEL > 1\nTHEN PIPE P1 STATUS = OPEN\n"
                                "RULE B\nIF TANK T1 LEVEL > 1\nTHEN PIPE P2 STATUS = OPEN\n"
                                "RULE C\nIF LINK V1 FLOW > 1\nTHEN PUMP PU1 STATUS = OPEN\n");
    EngineProject* project = read->project.get();
    const int p2 = findlink(project, "P2");
    adjustrules(project, RuleObject::Link, p2);
    const NetworkData& network = project->network;
    ASSERT_EQ(network.ruleCount, 2);
    EXPECT_STREQ(network.rules[2].label, "C");
    // adjustrules changes the rules and not the links, so findlink still returns the old numbers
    // and the test subtracts 1 itself.
    EXPECT_EQ(network.rules[2].premises[0].index, findlink(project, "V1") - 1);
    EXPECT_EQ(network.rules[2].thenActions[0].link, findlink(project, "PU1") - 1);
    // P1 comes before P2, so its number must stay as it is.
    EXPECT_EQ(network.rules[1].thenActions[0].link, findlink(project, "P1"));
}
