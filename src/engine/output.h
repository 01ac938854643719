#pragma once

// The binary result files. Every item is 4 bytes, little-endian: 32-bit
// integers and 32-bit floats; text fields are fixed-size and NUL-padded.
//
// Hydraulics file: the header of openhydfile, then per hydraulic time a
// record (time, node demands, node heads, link flows, link status codes,
// link settings) followed by the length of the next step; a 0 step ends the
// file with one byte 26.
//
// Output file: prologue, network description, pump energy, one block of
// node and link results per reporting period (or one of time statistics),
// epilogue.

#include "project.h"

namespace zarvo::engine {

inline constexpr int outFileMagic = 516114521;
inline constexpr int outFileVersion = 20012;
inline constexpr int hydFileEndMark = 26;
// Result blocks of one reporting period.
inline constexpr int nodeResultCount = 4; // demand, head, pressure, quality
inline constexpr int linkResultCount = 8; // flow, velocity, head loss, quality,
                                          // status, setting, reaction rate, friction factor

// Hydraulics file records: 0, 101 or 308.
int savehyd(EngineProject* project, EngineTime time);
// 0 or 308.
int savehydstep(EngineProject* project, EngineTime step);
// 1 when a whole record was read into the hydraulic arrays, else 0.
int readhyd(EngineProject* project, EngineTime* time);
int readhydstep(EngineProject* project, EngineTime* step);

// Output file: 0 or 304 when it cannot be opened, else the code of the
// network or energy section. Also opens the statistics scratch file when a
// time statistic is asked for.
int openoutfile(EngineProject* project);
void closeoutfile(EngineProject* project);
// Prologue and network description: 0, 101 or 308.
int savenetdata(EngineProject* project);
// Pump energy section, also kept as each pump's reported energy: 0 or 308.
int saveenergy(EngineProject* project);
// The results of the current reporting period: 0, 101 or 308.
int saveoutput(EngineProject* project);
// Time statistics when asked for, then the epilogue: 0, 101 or 308.
int savefinaloutput(EngineProject* project);

} // namespace zarvo::engine
