/*
 * Exercises the manager that loads unit profiles from a settings file, changes them, saves them
 * and informs listeners. Each fixture test works in its own temporary folder, and several build a
 * second manager on the same path to see what reached the disk. An edit made directly on the
 * collection goes through rebuild, persist and notify in that order, while create and
 * createFromUnits do all of it in one call. Unit listeners subscribe to the manager's own context,
 * but profile listeners subscribe to one object shared by the whole process.
 */
#include "config/unit_profile_manager.h"
#include "config/unit_profile_notifications.h"
#include "config/unit_tables.h"

#include "configuration_file_fixture.h"
#include "qstring_printer.h"
#include "scoped_environment.h"
#include "test_support.h"

#include <QFile>
#include <QSettings>
#include <QUuid>
#include <gtest/gtest.h>

#include <filesystem>

using namespace zarvo::units;

namespace {

// Counts the calls of both listener kinds while it lives.
struct ListenerCounter {
    // Both receivers are members, so the subscriptions end when the counter is destroyed. The
    // callbacks capture this, which stays valid because QObject members make the struct impossible
    // to copy.
    ListenerCounter(UnitProfileManager& manager)
    {
        manager.context.subscribe(&contextReceiver, [this](unsigned long long) { ++contextCalls; });
        UnitProfileNotifications::instance().subscribe(&profileReceiver, [this] { ++profileCalls; });
    }
    QObject contextReceiver;
    QObject profileReceiver;
    int contextCalls = 0;
    int profileCalls = 0;
};

class UnitProfileManagerTest : public ::testing::Test {
protected:
    // The settings sit one level below the temporary directory, so that breakTheFile can replace
    // this folder with a file.
    std::filesystem::path folder() const { return directory_.file("zarvo"); }
    QString path() const { return QString::fromStdString((folder() / "settings.ini").string()); }

    void store(const std::vector<UnitProfile>& profiles, const QString& id, const QString& name) const
    {
        // A failed ASSERT leaves only this helper; the calling test records the failure and goes
        // on.
        ASSERT_TRUE(QSettingsUnitProfileStorage(path()).save({profiles, id, name}));
    }

    // Replaces the settings folder by a plain file, so that no write succeeds.
    void breakTheFile() const
    {
        std::filesystem::remove_all(folder());
        zarvo::test::writeTextFile(folder(), "in the way");
    }

    static UnitProfile custom(std::string id, std::string name)
    {
        return UnitProfile{std::move(id), std::move(name), {}, false};
    }

private:
    zarvo::test::TemporaryDirectory directory_;
};

} // namespace

TEST_F(UnitProfileManagerTest, StartsWithThePredefinedProfilesAndCanonicalActive)
{
    const UnitProfileManager manager(path());
    ASSERT_EQ(manager.profileList.size(), 12);
    EXPECT_EQ(manager.collection.activeId, "canonical");
    EXPECT_EQ(manager.activeIndex(), 0);
    EXPECT_EQ(manager.profileList[0].name, "ZARVO Canonical");
    EXPECT_EQ(manager.profileList[8].id, "GPM");
    EXPECT_TRUE(manager.profileList[8].readOnly);
    // Entries of profileList carry a resolved unit for each of 83 quantities, unlike UnitProfile,
    // whose map is empty for the canonical profile.
    for (const UnitProfileManager::Profile& profile : manager.profileList)
        EXPECT_EQ(profile.units.size(), 83);
    EXPECT_EQ(manager.profileList[8].units.value("base_demand_flow_rate"), "US gal/min");
    // The units applied during construction count as the starting state, so the revision is still
    // 1.
    EXPECT_EQ(manager.context.revision(), 1u);
    EXPECT_EQ(manager.context.unit("pressure_head"), "m");
    EXPECT_FALSE(std::filesystem::exists(path().toStdString())) << "construction writes nothing";
}

TEST_F(UnitProfileManagerTest, AppliesTheStoredSelection)
{
    UnitProfile feet = custom("feet-id", "Feet");
    feet.units.emplace("length", "ft");
    struct Case {
        QString id;
        QString name;
        std::string active;
    };
    // A stored id takes precedence over the stored name, and the name is used only when the id is
    // empty. An id that matches nothing is not rescued by a valid name: "gone" with "GPM" ends at
    // canonical.
    const Case cases[] = {
        {"feet-id", "ZARVO Canonical", "feet-id"},
        {"", "GPM", "GPM"},
        {"", "Feet", "feet-id"},
        {"gone", "GPM", "canonical"},
        {"", "", "canonical"},
    };
    for (const Case& c : cases) {
        store({feet}, c.id, c.name);
        const UnitProfileManager manager(path());
        ASSERT_EQ(manager.profileList.size(), 13);
        EXPECT_EQ(manager.collection.activeId, c.active) << c.id.toStdString() << "/" << c.name.toStdString();
        EXPECT_EQ(manager.context.revision(), 1u);
    }
    store({feet}, "feet-id", "");
    const UnitProfileManager manager(path());
    // Custom profiles follow the twelve predefined ones, so the first of them has index 12.
    EXPECT_EQ(manager.activeIndex(), 12);
    EXPECT_EQ(manager.context.unit("length"), "ft");
}

TEST_F(UnitProfileManagerTest, CreateCopiesAProfileUnderANewNameAndMakesItActive)
{
    UnitProfileManager manager(path());
    ListenerCounter counter(manager);
    QObject origin;
    int originCalls = 0;
    UnitProfileNotifications::instance().subscribe(&origin, [&] { ++originCalls; });

    // Valid source indexes are 0 to 11 here, so -1 and 12 are refused. So are a name that is blank
    // once trimmed and a name already in use, and no refusal notifies anyone.
    EXPECT_FALSE(manager.create(-1, "A", nullptr));
    EXPECT_FALSE(manager.create(12, "A", nullptr));
    EXPECT_FALSE(manager.create(0, "   ", nullptr));
    EXPECT_FALSE(manager.create(0, "GPM", nullptr));
    EXPECT_EQ(counter.profileCalls, 0);

    // The last argument names the receiver to leave out: origin is subscribed like the counter but
    // hears nothing of a change it started itself.
    ASSERT_TRUE(manager.create(8, "  My GPM  ", &origin));
    ASSERT_EQ(manager.profileList.size(), 13);
    EXPECT_EQ(originCalls, 0);
    // Held as a copy, because the create calls below add to profileList and could leave a
    // reference dangling.
    const UnitProfileManager::Profile created = manager.profileList.last();
    EXPECT_EQ(created.name, "My GPM");
    EXPECT_FALSE(created.readOnly);
    // A UUID has 36 characters without braces and 38 with them, so the size shows that the id is
    // stored bare.
    EXPECT_EQ(created.id.size(), 36);
    EXPECT_FALSE(QUuid::fromString(created.id).isNull());
    EXPECT_EQ(created.units, manager.profileList[8].units);
    EXPECT_EQ(manager.activeIndex(), 12);
    EXPECT_EQ(manager.context.unit("volumetric_flow_rate"), "US gal/min");
    EXPECT_EQ(manager.context.revision(), 2u);
    EXPECT_EQ(counter.contextCalls, 1);
    EXPECT_EQ(counter.profileCalls, 1);

    // Names are compared with case: "My GPM" is taken, but "my gpm" counts as new.
    EXPECT_FALSE(manager.create(0, "My GPM", nullptr));
    EXPECT_TRUE(manager.create(0, "my gpm", nullptr));
    EXPECT_EQ(counter.profileCalls, 2);

    // A second manager on the same path sees only what was saved: twelve predefined profiles plus
    // the two created above, with the newest one active.
    const UnitProfileManager reloaded(path());
    ASSERT_EQ(reloaded.profileList.size(), 14);
    EXPECT_EQ(reloaded.profileList[12].name, "My GPM");
    EXPECT_EQ(reloaded.profileList[12].units, created.units);
    EXPECT_EQ(reloaded.collection.activeId, manager.collection.activeId);
}

TEST_F(UnitProfileManagerTest, CreateFromUnitsChecksEveryEntry)
{
    UnitProfileManager manager(path());
    ListenerCounter counter(manager);
    // One bad entry refuses the whole call. The cases are a unit that is not text, an unknown
    // quantity, a unit not allowed for its quantity, and a name that matches a predefined one
    // after trimming. The settings file is not even created.
    EXPECT_FALSE(manager.createFromUnits("Bad", {{"length", 3}}, true, nullptr));
    EXPECT_FALSE(manager.createFromUnits("Bad", {{"lengths", "ft"}}, true, nullptr));
    EXPECT_FALSE(manager.createFromUnits("Bad", {{"length", "psi"}}, true, nullptr));
    EXPECT_FALSE(manager.createFromUnits(" CMH ", {}, true, nullptr));
    EXPECT_EQ(manager.profileList.size(), 12);
    EXPECT_EQ(counter.profileCalls, 0);
    EXPECT_FALSE(std::filesystem::exists(path().toStdString()));

    // With false as third argument the profile is added without being selected. Profile listeners
    // hear of it, but the active units stay the same, so the context keeps revision 1. The psi
    // given for pressure also shows up for pressure_head, which follows it.
    ASSERT_TRUE(manager.createFromUnits("Project", {{"length", "ft"}, {"pressure", "psi"}}, false, nullptr));
    EXPECT_EQ(manager.profileList.size(), 13);
    EXPECT_EQ(manager.profileList.last().units.value("pressure_head"), "psi");
    EXPECT_EQ(manager.collection.activeId, "canonical");
    EXPECT_EQ(counter.profileCalls, 1);
    EXPECT_EQ(counter.contextCalls, 0);
    EXPECT_EQ(manager.context.revision(), 1u);

    // An empty object is valid input and yields the canonical units. Here true selects the new
    // profile, at index 13 behind "Project".
    ASSERT_TRUE(manager.createFromUnits("Empty", {}, true, nullptr));
    EXPECT_EQ(manager.profileList.last().units, manager.profileList.first().units);
    EXPECT_EQ(manager.activeIndex(), 13);
}

TEST_F(UnitProfileManagerTest, NotifyPublishesUnitsOnlyWhenTheyChanged)
{
    UnitProfileManager manager(path());
    ASSERT_TRUE(manager.create(0, "Mine", nullptr));
    // Created after the first profile, so that its counts cover only the edits below.
    ListenerCounter counter(manager);
    QObject origin;
    int originCalls = 0;
    UnitProfileNotifications::instance().subscribe(&origin, [&] { ++originCalls; });

    // A new name leaves the units of the active profile as they were, so only the profile
    // listeners are called.
    manager.collection.profiles.back().name = "Renamed";
    manager.rebuild();
    ASSERT_TRUE(manager.persist());
    manager.notify(&origin);
    EXPECT_EQ(counter.contextCalls, 0);
    EXPECT_EQ(counter.profileCalls, 1);
    EXPECT_EQ(originCalls, 0);
    const quint64 revision = manager.context.revision();

    // "Mine" became active when it was created, so changing its length unit reaches the context
    // and adds exactly one revision.
    ASSERT_TRUE(setProfileUnit(manager.collection.profiles.back(), "length", "km"));
    manager.rebuild();
    ASSERT_TRUE(manager.persist());
    manager.notify(&origin);
    EXPECT_EQ(manager.context.revision(), revision + 1);
    EXPECT_EQ(manager.context.unit("length"), "km");
    EXPECT_EQ(counter.contextCalls, 1);
    EXPECT_EQ(counter.profileCalls, 2);

    // Only the selection changes here, not the profiles, so the list is not rebuilt. LPS shows
    // length in m, which replaces km in the context.
    ASSERT_TRUE(manager.collection.select("LPS"));
    ASSERT_TRUE(manager.persist());
    // A null origin leaves nobody out, so the origin receiver gets its first call.
    manager.notify(nullptr);
    EXPECT_EQ(manager.context.unit("length"), "m");
    EXPECT_EQ(counter.contextCalls, 2);
    EXPECT_EQ(originCalls, 1);

    const UnitProfileManager reloaded(path());
    EXPECT_EQ(reloaded.collection.activeId, "LPS");
    EXPECT_EQ(reloaded.profileList.last().name, "Renamed");
    EXPECT_EQ(reloaded.profileList.last().units.value("length"), "km");
}

TEST_F(UnitProfileManagerTest, AFailedWriteIsReportedAndUndoneInMemory)
{
    UnitProfileManager manager(path());
    // Saved while the folder still works, so this is the state that the failed writes below must
    // return to.
    ASSERT_TRUE(manager.create(0, "Kept", nullptr));
    breakTheFile();
    ListenerCounter counter(manager);
    const std::string activeBefore = manager.collection.activeId;

    // Creation adds the profile in memory as well as on disk, so a failed write has to take it out
    // again. List and collection both stay at 13, the active id is unchanged, and no listener
    // hears of a profile that does not exist.
    EXPECT_FALSE(manager.create(0, "Lost", nullptr));
    EXPECT_FALSE(manager.createFromUnits("Lost", {{"length", "ft"}}, true, nullptr));
    EXPECT_EQ(manager.profileList.size(), 13);
    EXPECT_EQ(manager.collection.profiles.size(), 13u);
    EXPECT_EQ(manager.collection.activeId, activeBefore);
    EXPECT_EQ(counter.profileCalls, 0);
    EXPECT_EQ(counter.contextCalls, 0);

    // Here the collection is edited directly, so persist itself has to restore the last saved
    // state. The rebuild has already copied "Renamed" into profileList, which is why the list is
    // checked along with the collection and the active id.
    manager.collection.profiles.back().name = "Renamed";
    ASSERT_TRUE(manager.collection.select("GPM"));
    manager.rebuild();
    // Starts capturing before persist, so that the message about the failed save is caught.
    const zarvo::test::MessageCapture log;
    EXPECT_FALSE(manager.persist());
    EXPECT_TRUE(log.contains("Failed to save unit profiles: " + path()));
    EXPECT_EQ(manager.collection.profiles.back().name, "Kept");
    EXPECT_EQ(manager.profileList.last().name, "Kept");
    EXPECT_EQ(manager.collection.activeId, activeBefore);
}

TEST_F(UnitProfileManagerTest, ReceiversThatDieAreForgotten)
{
    UnitProfileNotifications& notifications = UnitProfileNotifications::instance();
    // The notification object is shared by the process and may already have other receivers, so
    // counts are compared with this starting value.
    const qsizetype before = notifications.listeners().size();
    int calls = 0;
    {
        QObject receiver;
        notifications.subscribe(&receiver, [&] { ++calls; });
        // The notification object cannot be its own receiver, so only one of these two
        // subscriptions is added.
        notifications.subscribe(&notifications, [&] { ++calls; });
        EXPECT_EQ(notifications.listeners().size(), before + 1);
    }
    EXPECT_EQ(notifications.listeners().size(), before);
    notifications.notify(nullptr);
    EXPECT_EQ(calls, 0);
}

// The process-wide manager is made once, on first use, and lives as long as
// the process: its folder must too, so that every run of this test in one
// process finds the same configuration, whichever run made the manager.
TEST(UnitProfileManagerInstance, UsesTheConfigurationFile)
{
    static const zarvo::test::TemporaryDirectory processFolder;
    const std::filesystem::path folder = processFolder.file("zarvo");
    const zarvo::test::ScopedEnvironment appData("APPDATA", QFile::encodeName(QString::fromStdString(folder.string())));
    UnitProfile feet{"feet-id", "Feet", {}, false};
    feet.units.emplace("length", "ft");
    const QString configuration = QString::fromStdString(
        (folder / "zarvo-server-gui" / "zarvo-server-gui.ini").string());
    // The environment variable and the file must both be in place before the first call of
    // instance, because the manager takes its path and profiles when it is made.
    ASSERT_TRUE(QSettingsUnitProfileStorage(configuration).save({{feet}, "feet-id", "Feet"}));

    UnitProfileManager& manager = UnitProfileManager::instance();
    EXPECT_EQ(&manager, &UnitProfileManager::instance());
    EXPECT_EQ(manager.storage.filePath(), configuration);
    EXPECT_EQ(manager.context.unit("length"), "ft");
}
