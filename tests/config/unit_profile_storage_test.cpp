/*
 * Checks how custom profiles and the selection are written to an INI file and read back. Loading
 * tests put raw JSON into the file through QSettings, and saving tests read the raw JSON back or
 * load it again. Each load and save makes a new storage object, so a value can pass from one to
 * the other only through the file. Unusable entries are left out or repaired one at a time, and
 * the remaining profiles still load.
 */
#include "config/unit_profile_storage.h"
#include "config/unit_tables.h"

#include "qstring_printer.h"
#include "test_support.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <gtest/gtest.h>

using namespace zarvo::units;

namespace {

class UnitProfileStorageTest : public ::testing::Test {
protected:
    QString path() const { return QString::fromStdString(directory_.file("settings.ini").string()); }

    // Bypasses the storage class, so that a test can store entries which saving would not produce.
    // The QSettings object writes its changes when it is destroyed at the end of the function,
    // before any load opens the file.
    void storeProfiles(const QJsonArray& profiles) const
    {
        QSettings settings(path(), QSettings::IniFormat);
        settings.setValue("units/custom_profiles", QJsonDocument(profiles).toJson(QJsonDocument::Compact));
    }

    // Gives an empty array when the key is absent or its value is not a JSON array.
    QJsonArray storedProfiles() const
    {
        const QSettings settings(path(), QSettings::IniFormat);
        return QJsonDocument::fromJson(settings.value("units/custom_profiles").toByteArray()).array();
    }

    UnitProfileSnapshot load() const { return QSettingsUnitProfileStorage(path()).load(); }
    bool save(const UnitProfileSnapshot& snapshot) const { return QSettingsUnitProfileStorage(path()).save(snapshot); }

private:
    zarvo::test::TemporaryDirectory directory_;
};

// Units are taken unchecked, so tests can pass wrong types and unknown quantities.
QJsonObject stored(const QString& id, const QString& name, const QJsonObject& units = {})
{
    return QJsonObject{{"id", id}, {"name", name}, {"units", units}};
}

UnitProfile custom(std::string id, std::string name)
{
    return UnitProfile{std::move(id), std::move(name), {}, false};
}

// QUuid also parses text with braces, so a successful parse does not prove the bare form; the
// length and first character do.
bool isBareUuid(const std::string& id)
{
    return id.size() == 36 && id.front() != '{' && !QUuid::fromString(QString::fromStdString(id)).isNull();
}

} // namespace

TEST_F(UnitProfileStorageTest, AFileWithoutUnitsLoadsTheDefaults)
{
    {
        // The inner block destroys this object, and so writes the file, before load reads it.
        QSettings settings(path(), QSettings::IniFormat);
        settings.setValue("gui/examples_builtin_enable", true);
    }
    const UnitProfileSnapshot snapshot = load();
    EXPECT_TRUE(snapshot.profiles.empty());
    // The default selection has no id and is expressed by the canonical name alone.
    EXPECT_EQ(snapshot.selectedProfileId, "");
    EXPECT_EQ(snapshot.selectedProfileName, "ZARVO Canonical");
}

TEST_F(UnitProfileStorageTest, MalformedProfileListsLoadAsNoProfiles)
{
    // These are text that is no JSON, valid JSON that is an object instead of an array, and an
    // empty value.
    for (const QByteArray& value : {QByteArray("not json"), QByteArray("{\"id\":\"a\"}"), QByteArray()}) {
        {
            QSettings settings(path(), QSettings::IniFormat);
            settings.setValue("units/custom_profiles", value);
        }
        EXPECT_TRUE(load().profiles.empty()) << value.toStdString();
    }
}

TEST_F(UnitProfileStorageTest, NamesMustBeNonBlankAndUnique)
{
    // Entries a and b use predefined names, c and d are blank, and 42 is no object. The name of e
    // is trimmed to "Mine", which makes f a duplicate, while g differs in case and stays. That
    // leaves e and g.
    storeProfiles({stored("a", "CMH"), stored("b", "ZARVO Canonical"), stored("c", ""),
        stored("d", "   "), QJsonValue(42), stored("e", "  Mine  "), stored("f", "Mine"),
        stored("g", "mine")});
    const UnitProfileSnapshot snapshot = load();
    ASSERT_EQ(snapshot.profiles.size(), 2u);
    EXPECT_EQ(snapshot.profiles[0].id, "e");
    EXPECT_EQ(snapshot.profiles[0].name, "Mine");
    EXPECT_FALSE(snapshot.profiles[0].readOnly);
    EXPECT_EQ(snapshot.profiles[1].id, "g");
}

TEST_F(UnitProfileStorageTest, TakenOrMissingIdsAreReplacedByNewUuids)
{
    // An id clash does not cost the profile, unlike a name clash. The first id is trimmed to x and
    // kept, which makes the second x taken; canonical and GPM belong to predefined profiles, and
    // the last id is empty. Those four get new ids.
    storeProfiles({stored(" x ", "One"), stored("x", "Two"), stored("canonical", "Three"),
        stored("GPM", "Four"), stored("", "Five")});
    const UnitProfileSnapshot snapshot = load();
    ASSERT_EQ(snapshot.profiles.size(), 5u);
    EXPECT_EQ(snapshot.profiles[0].id, "x");
    for (std::size_t i = 1; i < 5; ++i)
        EXPECT_TRUE(isBareUuid(snapshot.profiles[i].id)) << snapshot.profiles[i].id;
    EXPECT_NE(snapshot.profiles[1].id, snapshot.profiles[2].id);
}

TEST_F(UnitProfileStorageTest, OnlyAllowedUnitsThatChangeSomethingAreLoaded)
{
    // Only three of these entries survive. Elevation and pressure_head merely repeat the default
    // m, psi is not allowed for distance, 3 is not text, and one quantity is unknown. The entries
    // for base demand and minimum tank volume stay, because these quantities have a parent and an
    // entry of their own is not redundant.
    const QJsonObject units{{"length", "ft"}, {"elevation", "m"}, {"distance", "psi"},
        {"velocity", 3}, {"no_such_quantity", "m"}, {"pressure_head", "m"},
        {"base_demand_flow_rate", "m3/h"}, {"tank_minimum_volume", "m3"}};
    QJsonObject marked = stored("b", "Marked", {{"pressure_head", "m"}});
    // The mark tells a head unit of m that was chosen from one that is just the default, so this
    // entry is kept.
    marked.insert("explicit_pressure_head", true);
    QJsonObject wronglyMarked = stored("c", "Psi", {{"pressure_head", "psi"}});
    // The mark is text here instead of true, but psi differs from the default and is loaded
    // without its help.
    wronglyMarked.insert("explicit_pressure_head", "yes");
    storeProfiles({stored("a", "Plain", units), marked, wronglyMarked});

    const UnitProfileSnapshot snapshot = load();
    ASSERT_EQ(snapshot.profiles.size(), 3u);
    const std::map<std::string, std::string, std::less<>> expected{
        {"length", "ft"}, {"base_demand_flow_rate", "m3/h"}, {"tank_minimum_volume", "m3"}};
    EXPECT_EQ(snapshot.profiles[0].units, expected);
    EXPECT_EQ(snapshot.profiles[1].units.at("pressure_head"), "m");
    EXPECT_EQ(snapshot.profiles[2].units.at("pressure_head"), "psi");
}

TEST_F(UnitProfileStorageTest, AnEmptyProfileIsSavedWithEveryPlainQuantity)
{
    // In memory the profile has no entries, yet the file spells out the canonical unit of 77
    // quantities. Those with a parent are left out, because writing them would turn an inherited
    // unit into a chosen one.
    ASSERT_TRUE(save({{custom("e", "Empty")}, "e", "Empty"}));
    const QJsonArray profiles = storedProfiles();
    ASSERT_EQ(profiles.size(), 1);
    const QJsonObject object = profiles[0].toObject();
    EXPECT_EQ(object.value("id"), "e");
    EXPECT_EQ(object.value("name"), "Empty");
    EXPECT_FALSE(object.contains("explicit_pressure_head"));
    const QJsonObject units = object.value("units").toObject();
    EXPECT_EQ(units.size(), 77);
    for (const CanonicalQuantity& row : canonical_quantities) {
        const QString key = QString::fromLatin1(row.quantity.data(), row.quantity.size());
        if (inheritedUnitQuantity(row.quantity).empty())
            EXPECT_EQ(units.value(key).toString().toStdString(), row.unit) << row.quantity;
        else
            EXPECT_FALSE(units.contains(key)) << row.quantity;
    }
    // Loading drops the canonical entries again, so the profile comes back with an empty map.
    const UnitProfileSnapshot snapshot = load();
    ASSERT_EQ(snapshot.profiles.size(), 1u);
    EXPECT_TRUE(snapshot.profiles[0].units.empty());
    EXPECT_EQ(snapshot.selectedProfileId, "e");
    EXPECT_EQ(snapshot.selectedProfileName, "Empty");
}

TEST_F(UnitProfileStorageTest, HeadThatFollowsThePressureUnitKeepsFollowingIt)
{
    // Both profiles show pressure in psi, but only the second has a head unit of its own. Since
    // that unit is the default m, the file needs the explicit mark; without it the head would show
    // psi after loading.
    UnitProfile follows = custom("f", "Follows");
    follows.units.emplace("pressure", "psi");
    UnitProfile metres = custom("m", "Metres");
    metres.units.emplace("pressure", "psi");
    metres.units.emplace("pressure_head", "m");
    ASSERT_TRUE(save({{follows, metres}, "f", "Follows"}));

    const QJsonArray profiles = storedProfiles();
    ASSERT_EQ(profiles.size(), 2);
    EXPECT_FALSE(profiles[0].toObject().value("units").toObject().contains("pressure_head"));
    EXPECT_FALSE(profiles[0].toObject().contains("explicit_pressure_head"));
    EXPECT_EQ(profiles[1].toObject().value("explicit_pressure_head"), true);

    const UnitProfileSnapshot snapshot = load();
    ASSERT_EQ(snapshot.profiles.size(), 2u);
    EXPECT_EQ(resolvedUnit(snapshot.profiles[0], "pressure_head"), "psi");
    EXPECT_EQ(resolvedUnit(snapshot.profiles[1], "pressure_head"), "m");
}

TEST_F(UnitProfileStorageTest, SavingAndLoadingKeepsEveryResolvedUnit)
{
    UnitProfile us = flowTemplateProfile(7);
    // The copy needs its own id and name, because predefined ones are replaced or refused on
    // loading, and it must be editable to be stored at all.
    us.id = "us";
    us.name = "US copy";
    us.readOnly = false;
    UnitProfile mixed = custom("mixed", "Mixed");
    // Mixes quantities that differ from their parent with plain ones, including several that share
    // a parent. Each setting is asserted, so a pair that is not allowed stops the test here.
    for (const auto& [quantity, unit] : {std::pair{"volumetric_flow_rate", "L/s"},
             {"base_demand_flow_rate", "m3/h"}, {"tank_minimum_volume", "L"}, {"volume", "US gal"},
             {"water_level", "ft"}, {"tank_initial_level", "m"}, {"pressure", "bar"},
             {"water_age", "d"}, {"efficiency", "1"}, {"energy", "MJ"}})
        ASSERT_TRUE(setProfileUnit(mixed, quantity, unit)) << quantity;
    ASSERT_TRUE(save({{us, mixed}, "mixed", "Mixed"}));

    const UnitProfileSnapshot snapshot = load();
    ASSERT_EQ(snapshot.profiles.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const UnitProfile& before = i == 0 ? us : mixed;
        // Compares resolved units instead of the raw maps, as a round trip may drop entries that
        // only repeat a default.
        for (const UnitField& field : unit_fields) {
            EXPECT_EQ(resolvedUnit(snapshot.profiles[i], field.quantity), resolvedUnit(before, field.quantity))
                << before.name << " " << field.quantity;
        }
    }
    // The raw entry is checked because resolving this quantity gives the unit of volume, US gal,
    // and would hide a lost L.
    EXPECT_EQ(snapshot.profiles[1].units.at("tank_minimum_volume"), "L");
}

TEST_F(UnitProfileStorageTest, ReadOnlyProfilesAreNeverStored)
{
    // None of these profiles is editable, so the stored list is empty, but the selection is still
    // saved and may name a predefined profile.
    ASSERT_TRUE(save({predefinedProfiles(), "GPM", "GPM"}));
    const QSettings settings(path(), QSettings::IniFormat);
    EXPECT_EQ(settings.value("units/custom_profiles").toByteArray(), "[]");
    EXPECT_EQ(settings.value("units/selected_profile_id").toString(), "GPM");
    EXPECT_EQ(settings.value("units/selected_profile").toString(), "GPM");
}

TEST(UnitProfileStorage, AFileThatCannotBeWrittenFailsTheSave)
{
    zarvo::test::TemporaryDirectory directory;
    zarvo::test::writeTextFile(directory.file("plain-file"), "x");
    // The path treats a plain file as a folder, so settings.ini cannot be created there.
    const QString path = QString::fromStdString(directory.file("plain-file").string()) + "/settings.ini";
    EXPECT_FALSE(QSettingsUnitProfileStorage(path).save({{custom("a", "A")}, "a", "A"}));
}
