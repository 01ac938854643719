#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace zarvo::units {

// One quantity: its group label, its key and its allowed units joined by ";".
// The first allowed unit is the canonical one, the unit the model stores.
struct UnitField {
    std::string_view group;
    std::string_view quantity;
    std::string_view units;
};

struct CanonicalQuantity {
    std::string_view quantity;
    std::string_view unit;
};

// Size of one unit expressed in the SI base unit of its dimension.
struct UnitScale {
    std::string_view unit;
    double factor;
};

inline constexpr std::size_t quantity_count = 83;
// The one quantity whose conversion needs a specific gravity.
inline constexpr std::string_view pressure_head_quantity = "pressure_head";
inline constexpr std::size_t unit_count = 92;
inline constexpr std::size_t flow_template_count = 11;

extern const std::array<UnitField, quantity_count> unit_fields;
extern const std::array<CanonicalQuantity, quantity_count> canonical_quantities;
extern const std::array<UnitScale, unit_count> unit_scales;

// EPANET flow-unit choices; indexes 6 to 10 are the US-customary ones.
inline constexpr std::array<std::string_view, flow_template_count> flow_template_names{
    "CMH", "LPS", "LPM", "MLD", "CMD", "CMS", "CFS", "GPM", "MGD", "IMGD", "AFD"};
inline constexpr std::array<std::string_view, flow_template_count> flow_template_units{
    "m3/h", "L/s", "L/min", "ML/d", "m3/d", "m3/s",
    "ft3/s", "US gal/min", "MUSgal/d", "MImpgal/d", "acre.ft/d"};

// Empty for a quantity that is not in the table.
std::string_view canonicalUnit(std::string_view quantity);
bool isAllowedUnit(std::string_view quantity, std::string_view unit);
// The quantity whose display unit a derived quantity follows; empty otherwise.
std::string_view inheritedUnitQuantity(std::string_view quantity);
// EPANET's pressure per foot of water head, for "psi", "kPa", "bar" and "Pa".
std::optional<double> epanetPressureUnitsPerFoot(std::string_view unit);

} // namespace zarvo::units
