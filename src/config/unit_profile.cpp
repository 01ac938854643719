/*
 * Resolves and edits the display unit of each quantity in a profile, and builds the predefined
 * profiles. Profiles are sparse: a quantity without a usable entry falls back in resolvedUnit(),
 * possibly to another quantity's unit, so setProfileUnit() has to know when removing an entry
 * would change what is shown. Predefined profiles are read-only and filled directly, while add()
 * takes only editable ones and checks them. A refused call returns false and changes nothing.
 */
#include "config/unit_profile.h"

#include "config/unit_tables.h"

#include <algorithm>
#include <array>
#include <utility>

namespace zarvo::units {
namespace {

constexpr std::string_view pressure = "pressure";

// What the US-customary flow templates show besides their flow unit.
constexpr std::array<std::pair<std::string_view, std::string_view>, 28> us_customary_units{{
    {"length", "ft"},
    {"elevation", "ft"},
    {"altitude", "ft"},
    {"distance", "ft"},
    {"vertical_offset", "ft"},
    {"link_diameter", "in"},
    {"tank_diameter", "ft"},
    {"darcy_weisbach_roughness_height", "millift"},
    {"area", "ft2"},
    {"volume", "ft3"},
    {"tank_minimum_volume", "ft3"},
    {"velocity", "ft/s"},
    {"leak_area_per_100m_pipe_length", "mm2/(100.ft)"},
    {"leak_area_expansion_per_pressure_head", "mm2/ft"},
    {"hydraulic_head", "ft"},
    {"pressure_head", "psi"},
    {"water_level", "ft"},
    {"tank_initial_level", "ft"},
    {"tank_minimum_level", "ft"},
    {"tank_maximum_level", "ft"},
    {"head_gain", "ft"},
    {"head_loss", "ft"},
    {"head_loss_gradient", "ft/1000ft"},
    {"pressure", "psi"},
    {"stress", "psi"},
    {"first_order_wall_reaction_coefficient", "ft/d"},
    {"power", "hp"},
    {"energy_intensity", "kW.h/ft3"},
}};

// Templates from this index on also take the table above; 0 to 5 differ from the canonical units
// in the flow unit at most.
constexpr std::uint64_t first_us_customary_template = 6;

// The profile's own entry when it is allowed for the quantity.
std::string_view allowedEntry(const UnitProfile& profile, std::string_view quantity)
{
    // An entry that is present but not allowed counts as absent, so the caller goes on to its
    // fallbacks.
    const auto entry = profile.units.find(quantity);
    if (entry == profile.units.end() || !isAllowedUnit(quantity, entry->second))
        return {};
    return entry->second;
}

} // namespace

// Tries the own entry, then for a head the pressure entry, then the parent quantity, and last the
// canonical unit. The result can point into the profile's map, so it is valid only while that
// entry stays unchanged.
std::string_view resolvedUnit(const UnitProfile& profile, std::string_view quantity)
{
    // An entry stored for this quantity has no effect here; the volume's unit decides, with the
    // volume's own fallbacks.
    if (quantity == "tank_minimum_volume")
        return resolvedUnit(profile, "volume");
    if (const std::string_view own = allowedEntry(profile, quantity); !own.empty())
        return own;
    if (quantity == pressure_head_quantity) {
        // Without its own entry, head is shown in the profile's pressure unit.
        const auto entry = profile.units.find(pressure);
        // The pressure unit is tested against the units allowed for head, so one that head cannot
        // show is passed over.
        if (entry != profile.units.end() && isAllowedUnit(pressure_head_quantity, entry->second))
            return entry->second;
    }
    // The parent goes through the same steps, so the parent relation must not contain a loop.
    if (const std::string_view parent = inheritedUnitQuantity(quantity); !parent.empty())
        return resolvedUnit(profile, parent);
    return canonicalUnit(quantity);
}

// For a head the outcome depends on whether a pressure entry exists at the time of the call, so
// set pressure first when setting both.
bool setProfileUnit(UnitProfile& profile, std::string_view quantity, std::string_view unit)
{
    if (profile.readOnly || !isAllowedUnit(quantity, unit))
        return false;
    // A derived quantity or a head shown beside a pressure entry keeps an
    // explicit canonical unit: removing it would make it follow another unit.
    const bool followsOther = !inheritedUnitQuantity(quantity).empty()
        || (quantity == pressure_head_quantity && profile.units.contains(pressure));
    // Success is reported even when there was no entry to erase, since the quantity then already
    // has no choice of its own.
    if (unit == canonicalUnit(quantity) && !followsOther) {
        if (const auto entry = profile.units.find(quantity); entry != profile.units.end())
            profile.units.erase(entry);
        return true;
    }
    profile.units.insert_or_assign(std::string(quantity), std::string(unit));
    return true;
}

std::vector<UnitProfile> predefinedProfiles()
{
    std::vector<UnitProfile> profiles;
    profiles.reserve(flow_template_count + 1);
    // With no entries, every quantity falls through to its fallbacks. It comes first because
    // UnitProfileManager::activeIndex() returns 0 when nothing matches.
    profiles.push_back(UnitProfile{std::string(canonicalProfileId), "ZARVO Canonical", {}, true});
    for (std::uint64_t index = 0; index < flow_template_count; ++index)
        profiles.push_back(flowTemplateProfile(index));
    return profiles;
}

UnitProfile flowTemplateProfile(std::uint64_t index)
{
    if (index >= flow_template_count)
        return {};
    const std::string name(flow_template_names[index]);
    // The template name serves as both id and name; the profile menu finds the template's position
    // by this id.
    UnitProfile profile{name, name, {}, true};
    const std::string_view flowUnit = flow_template_units[index];
    if (flowUnit != canonicalUnit("volumetric_flow_rate"))
        profile.units.emplace("volumetric_flow_rate", flowUnit);
    if (index >= first_us_customary_template) {
        for (const auto& [quantity, unit] : us_customary_units)
            profile.units.emplace(quantity, unit);
    }
    return profile;
}

bool UnitProfileCollection::add(UnitProfile profile)
{
    if (profile.readOnly || profile.id.empty() || profile.name.empty())
        return false;
    // Either a taken id or a taken name is enough to refuse; names are compared exactly, including
    // case.
    const bool taken = std::any_of(profiles.begin(), profiles.end(), [&](const UnitProfile& other) {
        return other.id == profile.id || other.name == profile.name;
    });
    if (taken)
        return false;
    // One entry that is not allowed refuses the whole profile, while a profile without entries
    // passes.
    const bool allAllowed = std::all_of(profile.units.begin(), profile.units.end(),
        [](const auto& entry) { return isAllowedUnit(entry.first, entry.second); });
    if (!allAllowed)
        return false;
    profiles.push_back(std::move(profile));
    return true;
}

bool UnitProfileCollection::select(std::string_view id)
{
    const bool exists = std::any_of(profiles.begin(), profiles.end(),
        [&](const UnitProfile& profile) { return profile.id == id; });
    if (!exists)
        return false;
    activeId = std::string(id);
    return true;
}

} // namespace zarvo::units
