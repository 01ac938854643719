#pragma once

#include <cmath>
#include <string>

// Two tanks at their top level, each filled through a flow control valve
// (10 L/s) and drawn on by a demand (4 and 5 L/s): a full tank closes its
// inlet pipe, and the two take turns at their limit in ever shorter steps,
// one second from about 0:25 on, tens of thousands of steps in 12 h, at each
// of which the engine warns that a valve cannot deliver its flow. Junction
// N, 90 m up and the seventh junction, hangs on the 100 m reservoir through
// PN, 1000 m of 100 mm pipe (C 130); it draws 1 L/s, 20 L/s in hour 6. By
// Hazen-Williams PN loses 0.27 m at 1 L/s and 68.8 m at 20 L/s: N's
// pressure is +9.73 m, but -58.8 m in hour 6, and the engine warns of
// negative pressures at each of that hour's steps.
inline std::string tanksOnALimitInp()
{
    return "[TITLE]\nTanks on a limit\n"
           "[JUNCTIONS]\nA1 0 0\nA2 0 0\nAD 0 4\nB1 0 0\nB2 0 0\nBD 0 5\nN 90 1 Hour6\n"
           "[RESERVOIRS]\nR1 100\nRA 40\nRB 40\n"
           "[TANKS]\nTA 50 5 1 5 11.2838 0\nTB 50 4.985 1 5 11.2838 0\n"
           "[PIPES]\nPA1 R1 A1 100 200 130 0\nPA2 A2 TA 100 200 130 0\nPA3 TA AD 100 200 130 0\n"
           "PA4 RA AD 100 200 130 0 CV\nPB1 R1 B1 100 200 130 0\nPB2 B2 TB 100 200 130 0\n"
           "PB3 TB BD 100 200 130 0\nPB4 RB BD 100 200 130 0 CV\nPN R1 N 1000 100 130 0\n"
           "[VALVES]\nVA A1 A2 200 FCV 10 0\nVB B1 B2 200 FCV 10 0\n"
           "[PATTERNS]\nHour6 1 1 1 1 1 1 20 1 1 1 1 1\n"
           "[TIMES]\nDuration 12:00\nHydraulic Timestep 1:00\nPattern Timestep 1:00\nReport Timestep 1:00\n"
           "[OPTIONS]\nUnits LPS\nHeadloss H-W\n"
           "[COORDINATES]\nR1 0 0\nA1 1 0\nA2 2 0\nTA 3 0\nAD 4 0\nRA 5 0\nB1 1 1\nB2 2 1\nTB 3 1\nBD 4 1\n"
           "RB 5 1\nN 0 1\n[BACKDROP]\nUNITS METERS\n[END]\n";
}

// N's pressure in m while it draws the flow in L/s: the reservoir's 10 m
// above it less PN's Hazen-Williams loss.
inline double tanksOnALimitPressureAtN(double litresPerSecond)
{
    return 10 - 10.667 * 1000 * std::pow(litresPerSecond / 1000, 1.852) / (std::pow(130, 1.852) * std::pow(0.1, 4.871));
}
