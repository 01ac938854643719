/*
 * Runs two EPANET projects through the same hydraulic steps and stops at the first difference in
 * return code, time, next step or head. The entry point hands its outcome to a void helper, which
 * pairs the nodes by ID once and then solves, compares and advances both projects in each pass.
 * The loop ends when the first project reports no further step.
 */
#include "lockstep_hydraulics.h"

#include <gtest/gtest.h>

namespace lockstep_hydraulics {

std::vector<int> nodeIndicesById(EN_Project from, EN_Project to)
{
    int count = 0;
    EN_getcount(from, EN_NODECOUNT, &count);
    std::vector<int> indices;
    for (int i = 1; i <= count; ++i) {
        char id[EN_MAXID + 1] = {};
        EN_getnodeid(from, i, id);
        int index = 0;
        // An ID that `to` lacks is a non-fatal failure; its entry is still pushed, so position k
        // keeps meaning node k + 1 of `from`.
        EXPECT_EQ(EN_getnodeindex(to, id, &index), 0) << id;
        indices.push_back(index);
    }
    return indices;
}

namespace {

void expectSameHeads(EN_Project a, EN_Project b, const std::vector<int>& indices, double tolerance,
                     long timeS)
{
    for (std::size_t k = 0; k < indices.size(); ++k) {
        double headA = 0.0;
        double headB = 0.0;
        ASSERT_EQ(EN_getnodevalue(a, int(k) + 1, EN_HEAD, &headA), 0);
        ASSERT_EQ(EN_getnodevalue(b, indices[k], EN_HEAD, &headB), 0);
        ASSERT_NEAR(headB, headA, tolerance) << "node " << k + 1 << " at " << timeS << " s";
    }
}

void runSteps(EN_Project a, EN_Project b, double tolerance, Outcome& outcome)
{
    const std::vector<int> indices = nodeIndicesById(a, b);
    ASSERT_EQ(EN_openH(a), 0);
    ASSERT_EQ(EN_initH(a, EN_NOSAVE), 0);
    ASSERT_EQ(EN_openH(b), 0);
    ASSERT_EQ(EN_initH(b, EN_NOSAVE), 0);
    long stepA = 0;
    do {
        long timeA = 0;
        long timeB = 0;
        const int codeA = EN_runH(a, &timeA);
        // EPANET's codes 1 to 6 are warnings, with which a run may go on; a higher code is an
        // error.
        ASSERT_LE(codeA, 6) << "step " << outcome.steps;
        ASSERT_EQ(EN_runH(b, &timeB), codeA) << "step " << outcome.steps;
        ASSERT_EQ(timeB, timeA) << "step " << outcome.steps;
        expectSameHeads(a, b, indices, tolerance, timeA);
        // A fatal assertion returns only from the function it stands in, so a head mismatch has to
        // be looked for here to end the loop.
        if (testing::Test::HasFatalFailure())
            return;
        long stepB = 0;
        ASSERT_EQ(EN_nextH(a, &stepA), 0);
        ASSERT_EQ(EN_nextH(b, &stepB), 0);
        ASSERT_EQ(stepB, stepA) << "after " << timeA << " s";
        outcome.lastTimeS = timeA;
        ++outcome.steps;
    } while (stepA > 0);
}

} // namespace

Outcome run(EN_Project a, EN_Project b, double tolerance)
{
    Outcome outcome;
    runSteps(a, b, tolerance, outcome);
    return outcome;
}

} // namespace lockstep_hydraulics
