#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace zarvo::units {

// A choice of display unit per quantity. Quantities without an entry show
// their canonical unit or follow their parent quantity.
struct UnitProfile {
    std::string id;
    std::string name;
    std::map<std::string, std::string, std::less<>> units;
    bool readOnly = false;
};

// The profiles a user can choose from and the id of the active one.
struct UnitProfileCollection {
    std::vector<UnitProfile> profiles;
    std::string activeId;

    bool add(UnitProfile profile);
    bool select(std::string_view id);
};

// The display unit the profile gives the quantity; empty for an unknown one.
std::string_view resolvedUnit(const UnitProfile& profile, std::string_view quantity);
// Sets or removes the quantity's entry; refuses read-only profiles and units
// that are not allowed for the quantity.
bool setProfileUnit(UnitProfile& profile, std::string_view quantity, std::string_view unit);

// The id of the predefined profile of canonical units, selected by default.
inline constexpr std::string_view canonicalProfileId = "canonical";

std::vector<UnitProfile> predefinedProfiles();
// An empty, editable profile for an index above 10.
UnitProfile flowTemplateProfile(std::uint64_t index);

} // namespace zarvo::units
