#pragma once

// A whole extended-period run of a fixture through the toolkit, recording
// what each solved time looked like.

#include "solved_network.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zarvo::engine::test {

// What one solved time looked like, in the file's units (CMH, m).
struct Solved {
    long time = 0;
    long step = 0; // to the next solved time
    std::vector<double> volume;      // per tank, before and after the step
    std::vector<double> volumeAfter;
    std::vector<double> inflow;      // per tank, m3/h
    std::vector<double> level;       // per tank, head - elevation
    std::vector<int> status;         // per link, EN_STATUS (0 closed, 1 open)
};

class EpsRun : public SolvedNetwork {
public:
    explicit EpsRun(const std::string& name)
        : SolvedNetwork(fixture(name))
    {
        int nodes = 0;
        EN_getcount(handle, EN_NODECOUNT, &nodes);
        for (int i = 1; i <= nodes; ++i) {
            int type = 0;
            EN_getnodetype(handle, i, &type);
            if (type == EN_TANK) tanks.push_back(i);
        }
        EN_getcount(handle, EN_LINKCOUNT, &links);
    }

    // Runs the whole period; inspect(solved) is called after each solve.
    template <class Inspect>
    std::vector<Solved> run(int initFlag, Inspect inspect)
    {
        std::vector<Solved> steps;
        EXPECT_EQ(EN_openH(handle), 0);
        EXPECT_EQ(EN_initH(handle, initFlag), 0);
        long step = 0;
        do {
            Solved solved;
            const int code = EN_runH(handle, &solved.time);
            EXPECT_TRUE(code >= 0 && code <= 6) << code << " at " << solved.time;
            if (code > 6) break;
            observe(solved);
            inspect(solved);
            solved.volume = tankvalues(EN_TANKVOLUME);
            EXPECT_EQ(EN_nextH(handle, &step), 0);
            solved.step = step;
            solved.volumeAfter = tankvalues(EN_TANKVOLUME);
            steps.push_back(std::move(solved));
        } while (step > 0 && steps.size() < 1000);
        EXPECT_EQ(EN_closeH(handle), 0);
        return steps;
    }

    std::vector<Solved> run(int initFlag = EN_NOSAVE)
    {
        return run(initFlag, [](const Solved&) {});
    }

    std::vector<double> tankvalues(int code) const
    {
        std::vector<double> values;
        for (int node : tanks) {
            double value = 0;
            EN_getnodevalue(handle, node, code, &value);
            values.push_back(value);
        }
        return values;
    }

    std::vector<int> tanks;
    int links = 0;

private:
    void observe(Solved& solved) const
    {
        solved.inflow = tankvalues(EN_DEMAND);
        const std::vector<double> heads = tankvalues(EN_HEAD);
        const std::vector<double> elevations = tankvalues(EN_ELEVATION);
        for (std::size_t i = 0; i < tanks.size(); ++i) solved.level.push_back(heads[i] - elevations[i]);
        for (int k = 1; k <= links; ++k) {
            double status = 0;
            EN_getlinkvalue(handle, k, EN_STATUS, &status);
            solved.status.push_back(static_cast<int>(status));
        }
    }
};

} // namespace zarvo::engine::test
