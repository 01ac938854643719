#pragma once

#include <cstdint>
#include <string>

// The budgets these runs are measured against are in binary megabytes.
inline constexpr std::int64_t kMiB = 1024 * 1024;

// A reservoir 60 m up feeding a chain of 200 junctions 100 m apart, every
// junction drawing 0.05 L/s, 10 L/s in all at a demand multiplier of 1; the
// multiplier alternates between 1 and 2 every 5 minutes. A 5-minute
// hydraulic and quality step over 6:05 gives 74 stops, of which 7 are
// reporting times. A result of it holds about 50 kB, so a budget of 1 MB
// holds all its reporting times but not all its stops, and 0.2 MB not even
// those. Water age; in longitudes and latitudes. Another duration or
// hydraulic step makes a longer run of it; a reservoir below the junctions
// makes every pressure negative at every step.
inline std::string budgetChainInp(const std::string& duration = "6:05", const std::string& hydraulicStep = "0:05",
                                  const std::string& reservoirHead = "60")
{
    std::string junctions = "[JUNCTIONS]\n";
    std::string pipes = "[PIPES]\n";
    std::string coordinates = "[COORDINATES]\nR1 8.50000 47.37\n";
    for (int i = 1; i <= 200; ++i) {
        const std::string name = "J" + std::to_string(i);
        const std::string from = i == 1 ? std::string("R1") : "J" + std::to_string(i - 1);
        junctions += name + " 0 0.05 Alternating\n";
        pipes += "P" + std::to_string(i) + " " + from + " " + name + " 100 300 120 0 Open\n";
        coordinates += name + " " + std::to_string(8.5 + 0.00132 * i) + " 47.37\n";
    }
    return "[TITLE]\nChain\n" + junctions + "[RESERVOIRS]\nR1 " + reservoirHead + "\n" + pipes
           + "[PATTERNS]\nAlternating 1 2\n"
             "[TIMES]\nDuration " + duration + "\nHydraulic Timestep " + hydraulicStep
           + "\nQuality Timestep 0:05\nPattern Timestep 0:05\nReport Timestep 1:00\nReport Start 0:00\n"
             "[OPTIONS]\nUnits LPS\nHeadloss H-W\nQuality Age\n"
           + coordinates + "[BACKDROP]\nUNITS DEGREES\n[END]\n";
}
