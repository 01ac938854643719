#pragma once

#include "config/unit_profile_manager.h"

#include "private_configuration.h"

// The process-wide unit profiles, read from a private settings folder so
// that tests never touch the user's configuration. Call before the first
// use of UnitProfileManager::instance().
inline zarvo::units::UnitProfileManager& testUnitProfiles()
{
    zarvo::test::usePrivateConfigurationFolder();
    return zarvo::units::UnitProfileManager::instance();
}

// Makes a built-in profile active while it lives, then the canonical one.
class ActiveUnitProfile {
public:
    explicit ActiveUnitProfile(const char* id) { activate(id); }
    ~ActiveUnitProfile() { activate("canonical"); }
    ActiveUnitProfile(const ActiveUnitProfile&) = delete;
    ActiveUnitProfile& operator=(const ActiveUnitProfile&) = delete;

private:
    static void activate(const char* id)
    {
        zarvo::units::UnitProfileManager& manager = testUnitProfiles();
        manager.collection.select(id);
        manager.notify(nullptr);
    }
};
