#pragma once

#include <QString>

#include <string_view>

namespace zarvo::units::UnitDisplayText {

// The text the user reads for a unit code: superscripts, micro and omega
// signs, spaced multiples ("m3/h" -> "m³/h", "kW.h" -> "kWh").
QString symbol(QString unit);
// A human label for a quantity key ("head_loss" -> "Head loss").
QString quantity(std::string_view key);

} // namespace zarvo::units::UnitDisplayText
