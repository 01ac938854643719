#pragma once

// Independent readers of the two binary result files, written from their
// published layouts: little-endian 4-byte integers and floats, fixed text
// fields. Each throws std::runtime_error when the file ends early or holds
// bytes beyond its last item.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace zarvo::engine::test {

struct HydRecord {
    std::int32_t time = 0;
    std::vector<float> demand, head, flow, status, setting; // 0-based
    std::int32_t nextStep = 0;
};

struct HydFileContents {
    std::array<std::int32_t, 8> header = {};
    std::vector<HydRecord> records;
    int endMark = -1; // the byte after the last step
    std::uintmax_t size = 0;
};

HydFileContents readHydFile(const std::filesystem::path& path);

struct OutPeriod {
    std::array<std::vector<float>, 4> node; // demand, head, pressure, quality
    std::array<std::vector<float>, 8> link; // flow, velocity, head loss, quality,
                                            // status, setting, reaction, friction
};

struct OutPumpEnergy {
    std::int32_t link = 0;
    std::array<float, 6> values = {};
};

struct OutFileContents {
    std::array<std::int32_t, 15> prologue = {};
    std::array<std::string, 3> titles;
    std::string inputFile, reportFile, chemName, chemUnits;
    std::vector<std::string> nodeIds, linkIds;
    std::vector<std::int32_t> startNodes, endNodes, linkTypes, tankNodes;
    std::vector<float> tankAreas, elevations, lengths, diameters;
    std::vector<OutPumpEnergy> pumps;
    float demandCharge = 0;
    std::vector<OutPeriod> periods;
    std::array<float, 4> reactionRates = {};
    std::int32_t periodCount = 0, warningFlag = 0, magic = 0;
    std::uintmax_t size = 0;
};

OutFileContents readOutFile(const std::filesystem::path& path);

} // namespace zarvo::engine::test
