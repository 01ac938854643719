#pragma once

// Runs a multi-species model over hydraulics the engine solved and saved:
// both texts are written to a scratch directory, the engine saves the
// hydraulics of the network, and the model is stepped to the end.

#include "test_support.h"

#include "engine/epanet2.h"
#include "engine/msx/epanetmsx.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace zarvo::msx::test {

class MsxNetwork {
public:
    MsxNetwork(const std::string& inp, const std::string& msx)
        : inp_(directory_.file("net.inp").string()), msx_(directory_.file("net.msx").string()),
          rpt_(directory_.file("net.rpt").string()), out_(directory_.file("net.out").string()),
          hyd_(directory_.file("net.hyd").string())
    {
        zarvo::test::writeTextFile(inp_, inp);
        zarvo::test::writeTextFile(msx_, msx);
    }

    ~MsxNetwork()
    {
        MSXclose();
        MSXENclose();
    }

    // Solves and saves the hydraulics of the whole duration.
    void solveHydraulics()
    {
        ASSERT_EQ(ENopen(inp_.c_str(), rpt_.c_str(), ""), 0);
        ASSERT_EQ(ENsolveH(), 0);
        ASSERT_EQ(ENsavehydfile(hyd_.c_str()), 0);
        ASSERT_EQ(ENclose(), 0);
    }

    // Flow of a link after a steady solve of the network.
    double steadyFlow(const char* link)
    {
        EXPECT_EQ(ENopen(inp_.c_str(), rpt_.c_str(), ""), 0);
        EXPECT_EQ(ENsolveH(), 0);
        int index = 0;
        EXPECT_EQ(ENgetlinkindex(link, &index), 0);
        float flow = 0;
        EXPECT_EQ(ENgetlinkvalue(index, EN_FLOW, &flow), 0);
        EXPECT_EQ(ENclose(), 0);
        return flow;
    }

    // Opens the model over the saved hydraulics; the first failing code.
    int open()
    {
        if (const int error = MSXENopen(inp_.c_str(), rpt_.c_str(), out_.c_str())) return error;
        if (const int error = MSXopen(msx_.c_str())) return error;
        if (const int error = MSXusehydfile(hyd_.c_str())) return error;
        return MSXinit(1);
    }

    // Steps to the end; visit sees the time after every step.
    void run(const std::function<void(double)>& visit = {})
    {
        double time = 0;
        double left = 1;
        while (left > 0) {
            ASSERT_EQ(MSXstep(&time, &left), 0);
            if (visit) visit(time);
        }
    }

    static double node(const char* id, int species)
    {
        int index = 0;
        EXPECT_EQ(ENgetnodeindex(id, &index), 0);
        double value = -1;
        EXPECT_EQ(MSXgetqual(MSX_NODE, index, species, &value), 0);
        return value;
    }

    static double link(const char* id, int species)
    {
        int index = 0;
        EXPECT_EQ(ENgetlinkindex(id, &index), 0);
        double value = -1;
        EXPECT_EQ(MSXgetqual(MSX_LINK, index, species, &value), 0);
        return value;
    }

    static double ratio(int species)
    {
        double value = -1;
        EXPECT_EQ(zarvoMsxGetMassBalanceRatio(species, &value), 0);
        return value;
    }

private:
    zarvo::test::TemporaryDirectory directory_;
    std::string inp_;
    std::string msx_;
    std::string rpt_;
    std::string out_;
    std::string hyd_;
};

} // namespace zarvo::msx::test
