#pragma once

// A day of a generated k x k looped grid as an input file: daily demand
// patterns, two pumps lifting from a reservoir into headers that feed the
// grid's edge rows, and three tanks, each pump switched on and off by a
// tank level. Shared by the benchmarks that run whole days.

#include "grid_network.h"

#include <cmath>
#include <ostream>
#include <string>

namespace zarvo::bench {

inline constexpr int feedSpacing = 8;     // every 8th junction of an edge row is fed
inline constexpr double baseDemand = 0.05; // LPS per junction

inline void writenodes(std::ostream& out, int k)
{
    out << "[JUNCTIONS]\n";
    for (int r = 0; r < k; ++r) {
        for (int c = 0; c < k; ++c)
            out << junction(r, c) << " " << (r * 7 + c * 3) % 11 << " " << baseDemand << " DAY\n";
    }
    out << "H1 0\nH2 0\n[RESERVOIRS]\nR1 20\n";
    // Tanks big enough to take a few hours to fill or drain.
    const double diameter = 15 * std::sqrt(k * k / 1000.0);
    out << "[TANKS]\n";
    for (int t = 1; t <= 3; ++t) out << "T" << t << " 40 " << 2 + 2 * t << " 0 10 " << diameter << " 0\n";
}

inline void writelinks(std::ostream& out, int k)
{
    out << "[PIPES]\n";
    int pipe = writegridpipes(out, k);
    for (int c = 0; c < k; c += feedSpacing) {
        out << "F" << ++pipe << " H1 " << junction(0, c) << " 50 400 120\n";
        out << "F" << ++pipe << " H2 " << junction(k - 1, c) << " 50 400 120\n";
    }
    const int middle = k / 2;
    out << "TP1 T1 " << junction(middle, 0) << " 50 500 120\n";
    out << "TP2 T2 " << junction(middle, k - 1) << " 50 500 120\n";
    out << "TP3 T3 " << junction(middle, middle) << " 50 500 120\n";
    // Each pump alone can carry the whole day's peak.
    const double designFlow = baseDemand * k * k * 1.5;
    out << "[PUMPS]\nPU1 R1 H1 HEAD C1\nPU2 R1 H2 HEAD C1\n[CURVES]\nC1 " << designFlow << " 35\n";
}

// The whole input file; extraSections (whole sections) go before the end.
inline void writedaynetwork(std::ostream& out, int k, const std::string& extraSections = "")
{
    writenodes(out, k);
    writelinks(out, k);
    out << "[PATTERNS]\nDAY 0.5 0.5 0.5 0.6 0.8 1.0 1.3 1.5 1.4 1.2 1.1 1.0\n"
           "DAY 1.0 1.0 1.1 1.2 1.3 1.5 1.6 1.4 1.1 0.9 0.7 0.6\n"
           "[CONTROLS]\nLINK PU1 CLOSED IF NODE T1 ABOVE 8\nLINK PU1 OPEN IF NODE T1 BELOW 3\n"
           "LINK PU2 CLOSED IF NODE T2 ABOVE 9\nLINK PU2 OPEN IF NODE T2 BELOW 2\n"
           "[TIMES]\nDURATION 24:00\nHYDRAULIC TIMESTEP 1:00\nPATTERN TIMESTEP 1:00\n"
           "[OPTIONS]\nUNITS LPS\nHEADLOSS H-W\n"
        << extraSections << "[END]\n";
}

} // namespace zarvo::bench
