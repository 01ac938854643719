/*
 * Checks how a profile yields a unit for a quantity and how a collection accepts and selects
 * profiles. A profile keeps only its own choices; resolvedUnit fills the gaps from a parent
 * quantity or from the canonical table. setProfileUnit refuses units that are not allowed and
 * removes entries that have become redundant. A collection refuses whatever would make an id or
 * name empty or ambiguous.
 */
#include "config/unit_profile.h"
#include "config/unit_tables.h"

#include <gtest/gtest.h>

using namespace zarvo::units;

namespace {

// With no entries, such a profile starts out showing the canonical units.
UnitProfile editable(std::string id, std::string name)
{
    return UnitProfile{std::move(id), std::move(name), {}, false};
}

UnitProfileCollection predefinedCollection()
{
    UnitProfileCollection collection{predefinedProfiles(), "canonical"};
    return collection;
}

} // namespace

TEST(UnitProfile, CanonicalProfileShowsEveryCanonicalUnit)
{
    const UnitProfile canonical = predefinedProfiles().front();
    EXPECT_EQ(canonical.id, "canonical");
    EXPECT_EQ(canonical.name, "ZARVO Canonical");
    EXPECT_TRUE(canonical.readOnly);
    for (const CanonicalQuantity& row : canonical_quantities)
        EXPECT_EQ(resolvedUnit(canonical, row.quantity), row.unit) << row.quantity;
    EXPECT_EQ(resolvedUnit(canonical, "pressure_head"), "m");
    // An unknown quantity gives empty text instead of an error.
    EXPECT_EQ(resolvedUnit(canonical, "no_such_quantity"), "");
}

TEST(UnitProfile, FlowTemplatesGiveTheirUnitsToDerivedQuantities)
{
    const std::vector<UnitProfile> predefined = predefinedProfiles();
    ASSERT_EQ(predefined.size(), 12u);
    const UnitProfile& gpm = predefined[8];
    ASSERT_EQ(gpm.id, "GPM");
    EXPECT_EQ(gpm.name, "GPM");
    EXPECT_TRUE(gpm.readOnly);
    // Only 29 entries are stored. The units checked below may come from an entry, a parent
    // quantity or the canonical table.
    EXPECT_EQ(gpm.units.size(), 29u);
    for (const char* flow : {"volumetric_flow_rate", "base_demand_flow_rate", "customer_demand_flow_rate"})
        EXPECT_EQ(resolvedUnit(gpm, flow), "US gal/min") << flow;
    EXPECT_EQ(resolvedUnit(gpm, "pressure_head"), "psi");
    EXPECT_EQ(resolvedUnit(gpm, "tank_maximum_level"), "ft");
    EXPECT_EQ(resolvedUnit(gpm, "water_age"), "h");

    EXPECT_TRUE(predefined[1].units.empty()) << "CMH shows the canonical flow unit";
    // LPS differs from the canonical units in flow alone, so one entry is enough, and the demand
    // flows take L/s from it.
    EXPECT_EQ(predefined[2].units.size(), 1u);
    EXPECT_EQ(resolvedUnit(predefined[2], "customer_demand_flow_rate"), "L/s");
    EXPECT_EQ(resolvedUnit(predefined[2], "length"), "m");

    // There are eleven templates, numbered 0 to 10, next to the canonical profile. The first
    // number past the end gives an empty, editable profile.
    const UnitProfile beyond = flowTemplateProfile(11);
    EXPECT_TRUE(beyond.id.empty());
    EXPECT_TRUE(beyond.name.empty());
    EXPECT_TRUE(beyond.units.empty());
    EXPECT_FALSE(beyond.readOnly);
}

TEST(UnitProfile, HeadFollowsThePressureUnitUntilItHasItsOwn)
{
    UnitProfile profile = editable("p", "P");
    ASSERT_TRUE(setProfileUnit(profile, "pressure", "psi"));
    EXPECT_EQ(resolvedUnit(profile, "pressure_head"), "psi");
    // The unit m is canonical for the head, yet it has to be stored: without the entry the head
    // would go on showing psi.
    ASSERT_TRUE(setProfileUnit(profile, "pressure_head", "m"));
    EXPECT_EQ(profile.units.at("pressure_head"), "m");
    EXPECT_EQ(resolvedUnit(profile, "pressure_head"), "m");
}

TEST(UnitProfile, ChoosingTheCanonicalUnitRemovesOnlyPlainEntries)
{
    UnitProfile profile = editable("p", "P");
    ASSERT_TRUE(setProfileUnit(profile, "length", "ft"));
    // Going back to the canonical m erases the ft entry instead of storing m.
    ASSERT_TRUE(setProfileUnit(profile, "length", "m"));
    EXPECT_FALSE(profile.units.contains("length"));

    ASSERT_TRUE(setProfileUnit(profile, "volumetric_flow_rate", "L/s"));
    // This unit is canonical too, but the quantity has a parent set to L/s, so the entry is kept.
    // Removing it would switch the base demand to L/s, as seen for the customer demand.
    ASSERT_TRUE(setProfileUnit(profile, "base_demand_flow_rate", "m3/h"));
    EXPECT_EQ(resolvedUnit(profile, "base_demand_flow_rate"), "m3/h");
    EXPECT_EQ(resolvedUnit(profile, "customer_demand_flow_rate"), "L/s");

    EXPECT_FALSE(setProfileUnit(profile, "length", "psi"));
    EXPECT_FALSE(setProfileUnit(profile, "unknown", "m"));
    // A unit that is allowed for length is still refused on a read-only profile, and its map stays
    // untouched.
    UnitProfile readOnly = predefinedProfiles().front();
    EXPECT_FALSE(setProfileUnit(readOnly, "length", "ft"));
    EXPECT_TRUE(readOnly.units.empty());
}

TEST(UnitProfile, MinimumTankVolumeAlwaysShowsTheVolumeUnit)
{
    UnitProfile profile = editable("p", "P");
    // The call succeeds, but the entry has no effect on what is shown: volume decides, so the
    // result is ft3 and not L.
    ASSERT_TRUE(setProfileUnit(profile, "tank_minimum_volume", "L"));
    ASSERT_TRUE(setProfileUnit(profile, "volume", "ft3"));
    EXPECT_EQ(resolvedUnit(profile, "tank_minimum_volume"), "ft3");
}

TEST(UnitProfileCollection, AddRefusesProfilesThatWouldClash)
{
    UnitProfile badUnit = editable("x", "X");
    badUnit.units.emplace("length", "psi");
    UnitProfile readOnly = editable("r", "R");
    readOnly.readOnly = true;
    // In order: a name in use, an id in use, a unit not allowed for length, a read-only profile,
    // an empty id and an empty name.
    const UnitProfile refused[] = {
        editable("new", "CMH"), editable("canonical", "Mine"), badUnit, readOnly,
        editable("", "Mine"), editable("mine", ""),
    };
    for (const UnitProfile& profile : refused) {
        // Each case gets a new collection, so a profile accepted by mistake cannot influence the
        // next one.
        UnitProfileCollection collection = predefinedCollection();
        EXPECT_FALSE(collection.add(profile)) << profile.id << " / " << profile.name;
        EXPECT_EQ(collection.profiles.size(), 12u);
    }
    UnitProfileCollection collection = predefinedCollection();
    // Names are compared with case, so "cmh" does not clash with the predefined CMH.
    UnitProfile good = editable("mine", "cmh");
    good.units.emplace("length", "ft");
    EXPECT_TRUE(collection.add(good));
    ASSERT_EQ(collection.profiles.size(), 13u);
    EXPECT_EQ(collection.profiles.back().units.at("length"), "ft");
}

TEST(UnitProfileCollection, SelectNeedsAnExistingId)
{
    UnitProfileCollection collection = predefinedCollection();
    // Ids must match exactly, case included, and a refused selection leaves the active id as it
    // was.
    EXPECT_FALSE(collection.select(""));
    EXPECT_FALSE(collection.select("gpm"));
    EXPECT_EQ(collection.activeId, "canonical");
    EXPECT_TRUE(collection.select("GPM"));
    EXPECT_EQ(collection.activeId, "GPM");
}
