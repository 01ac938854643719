#pragma once

// A network read from an input file and solved for one instant through the
// toolkit; values are read back by ID in the file's units.

#include "toolkit_project.h"

#include "test_support.h"

#include <filesystem>
#include <string>

namespace zarvo::engine::test {

inline std::filesystem::path fixture(const std::string& name)
{
    return std::filesystem::path(ZARVO_TEST_DATA_DIR) / name;
}

class SolvedNetwork : public ToolkitProject {
public:
    explicit SolvedNetwork(const std::filesystem::path& input)
    {
        const std::string report = directory_.file("report.txt").string();
        EXPECT_EQ(EN_open(handle, input.string().c_str(), report.c_str(), ""), 0) << input;
    }

    // Opens, initialises and solves at time 0; the code of the first call
    // that failed, or of the solve.
    int solve()
    {
        if (const int error = EN_openH(handle)) return error;
        if (const int error = EN_initH(handle, EN_NOSAVE)) return error;
        long time = 0;
        return EN_runH(handle, &time);
    }

private:
    zarvo::test::TemporaryDirectory directory_;
};

} // namespace zarvo::engine::test
