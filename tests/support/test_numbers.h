#pragma once

#include <limits>
#include <numbers>

// Numbers many tests feed in or compare against.
namespace zarvo::test {

inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr double kPi = std::numbers::pi;

} // namespace zarvo::test
