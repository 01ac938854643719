#pragma once

#include <optional>
#include <string_view>

namespace zarvo::units {

// Converts between two allowed units of one quantity. No value when a unit is
// not allowed, the input or the result is not finite. Never converts
// "pressure_head", which needs a specific gravity.
std::optional<double> convert(std::string_view quantity, double value, std::string_view from,
    std::string_view to);
// As above; "pressure_head" turns pressures into water head with the given
// specific gravity, which must be finite and positive.
std::optional<double> convert(std::string_view quantity, double value, std::string_view from,
    std::string_view to, double specificGravity);

} // namespace zarvo::units
