#pragma once

namespace zarvo::msx::test {

// Two reservoirs of different water feed one junction, which feeds J2.
inline constexpr const char* twoSourcesInp = R"([JUNCTIONS]
 J1  0  0
 J2  0  90
[RESERVOIRS]
 R1  100
 R2  100
[PIPES]
 P1  R1  J1  800   300  130
 P2  R2  J1  1500  250  130
 P3  J1  J2  500   400  130
[TIMES]
 DURATION  24:00
[OPTIONS]
 UNITS  CMH
[END]
)";

} // namespace zarvo::msx::test
