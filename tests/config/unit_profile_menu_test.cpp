/*
 * Checks how a list of profiles becomes a menu: the labels, the grouping into sub-menus, the check
 * mark and the callbacks. Small helpers turn a QMenu into a list of texts or actions, so a test
 * can compare a whole menu at once. The index given to populate and the one reported to its
 * callback are positions in the profile list, not in a menu.
 */
#include "config/unit_profile_menu.h"

#include "qstring_printer.h"

#include <QAction>
#include <QMenu>
#include <gtest/gtest.h>

using namespace zarvo::units;
using Profile = UnitProfileManager::Profile;

namespace {

// Puts the predefined profiles first and the custom ones behind them. Units stay empty, as these
// tests look only at texts, indexes and check marks.
QList<Profile> profiles(QList<Profile> custom = {})
{
    QList<Profile> list;
    for (const UnitProfile& profile : predefinedProfiles())
        list.append(Profile{QString::fromStdString(profile.id), QString::fromStdString(profile.name), {}, true});
    list.append(custom);
    return list;
}

// The texts of a menu's entries, "-" for separators and "name>" for sub-menus.
QStringList entries(const QMenu* menu)
{
    QStringList texts;
    for (const QAction* action : menu->actions()) {
        // A separator is an action too, so it is tested first; otherwise it would be listed by its
        // text.
        if (action->isSeparator())
            texts << "-";
        else if (action->menu())
            texts << action->text() + ">";
        else
            texts << action->text();
    }
    return texts;
}

// Searches only the direct entries of the menu and returns null when no sub-menu has this title.
QMenu* subMenu(const QMenu& menu, const QString& title)
{
    for (const QAction* action : menu.actions()) {
        if (action->menu() && action->text() == title)
            return action->menu();
    }
    return nullptr;
}

// Collects the entries depth first, in the order shown. Only profile entries carry data, which
// keeps separators and "Manage Units…" out of the result.
QList<QAction*> profileEntries(const QMenu& menu)
{
    QList<QAction*> found;
    for (QAction* action : menu.actions()) {
        if (action->menu())
            found.append(profileEntries(*action->menu()));
        else if (action->data().isValid())
            found.append(action);
    }
    return found;
}

} // namespace

TEST(UnitProfileMenu, LabelsPredefinedProfilesByIdAndOthersByName)
{
    // Fixed labels apply only to read-only profiles with a known id, whatever their name is. An
    // editable profile is shown by name even if its id is GPM, and so is a read-only one with an
    // unknown id.
    EXPECT_EQ(UnitProfileMenu::label({"canonical", "Whatever", {}, true}), "ZARVO Canonical — standard ZARVO units");
    EXPECT_EQ(UnitProfileMenu::label({"AFD", "AFD", {}, true}), "AFD — acre-feet per day");
    EXPECT_EQ(UnitProfileMenu::label({"GPM", "My GPM", {}, false}), "My GPM");
    EXPECT_EQ(UnitProfileMenu::label({"other", "Other", {}, true}), "Other");
    using G = UnitProfileMenu::Group;
    // Being editable decides the group before the id is considered.
    EXPECT_EQ(UnitProfileMenu::group({"canonical", "", {}, false}), G::Custom);
    EXPECT_EQ(UnitProfileMenu::group({"other", "", {}, true}), G::OtherMetric);
    EXPECT_EQ(UnitProfileMenu::group({"LPS", "", {}, true}), G::Primary);
    EXPECT_EQ(UnitProfileMenu::group({"CMS", "", {}, true}), G::OtherMetric);
    EXPECT_EQ(UnitProfileMenu::group({"CFS", "", {}, true}), G::ImperialUs);
}

TEST(UnitProfileMenu, GroupsTheProfilesIntoSubMenus)
{
    QMenu menu;
    QObject context;
    UnitProfileMenu::populate(&menu, &context, profiles({{"u", "Mine", {}, false}}), 0, [](int) {}, [] {});
    EXPECT_EQ(entries(&menu), (QStringList{"ZARVO Canonical — standard ZARVO units", "-",
        "CMH — cubic meters per hour", "LPS — liters per second", "Other metric>", "Imperial / US>",
        "-", "Custom>"}));
    EXPECT_EQ(entries(subMenu(menu, "Other metric")), (QStringList{"LPM — liters per minute",
        "MLD — million liters per day", "CMD — cubic meters per day", "CMS — cubic meters per second"}));
    EXPECT_EQ(entries(subMenu(menu, "Imperial / US")), (QStringList{"CFS — cubic feet per second",
        "GPM — US gallons per minute", "MGD — million US gallons per day",
        "IMGD — million Imperial gallons per day", "AFD — acre-feet per day"}));
    EXPECT_EQ(entries(subMenu(menu, "Custom")), (QStringList{"Mine", "-", "Manage Units…"}));

    // Populating again replaces the old entries, so there are 8 and not 16. Without a manage
    // callback and without custom profiles, the Custom sub-menu is still there but empty.
    UnitProfileMenu::populate(&menu, &context, profiles(), 0, [](int) {}, {});
    EXPECT_EQ(entries(&menu).size(), 8);
    EXPECT_TRUE(entries(subMenu(menu, "Custom")).isEmpty());
}

TEST(UnitProfileMenu, ChecksTheActiveProfileAndReportsListIndexes)
{
    QMenu menu;
    QObject context;
    QList<int> chosen;
    int manageCalls = 0;
    UnitProfileMenu::populate(&menu, &context, profiles(), 3,
        [&](int index) { chosen.append(index); }, [&] { ++manageCalls; });
    const QList<QAction*> actions = profileEntries(menu);
    ASSERT_EQ(actions.size(), 12);
    for (const QAction* action : actions) {
        EXPECT_TRUE(action->isCheckable());
        EXPECT_EQ(action->isChecked(), action->data().toInt() == 3) << action->text().toStdString();
    }
    // The list runs canonical 0, CMH 1, LPS 2, LPM 3, MLD 4, so the second entry of this sub-menu
    // reports 4. CFS, the first imperial entry, reports 7.
    subMenu(menu, "Other metric")->actions().at(1)->trigger();
    subMenu(menu, "Imperial / US")->actions().at(0)->trigger();
    EXPECT_EQ(chosen, (QList<int>{4, 7}));
    subMenu(menu, "Custom")->actions().last()->trigger();
    EXPECT_EQ(manageCalls, 1);

    // With no active profile the entries are plain ones, not merely unchecked.
    UnitProfileMenu::populate(&menu, &context, profiles(), -1, [](int) {}, {});
    for (const QAction* action : profileEntries(menu))
        EXPECT_FALSE(action->isCheckable()) << action->text().toStdString();
}
