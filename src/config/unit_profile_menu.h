#pragma once

#include "config/unit_profile_manager.h"

#include <QList>
#include <QString>

#include <functional>

class QMenu;
class QObject;

namespace zarvo::units::UnitProfileMenu {

// Where a profile appears in a profile menu.
enum class Group {
    Canonical = 0,
    Primary = 1,
    OtherMetric = 2,
    ImperialUs = 3,
    Custom = 4,
};

Group group(const UnitProfileManager::Profile& profile);
// A descriptive text for the predefined profiles, the name for all others.
QString label(const UnitProfileManager::Profile& profile);
// Rebuilds the menu with one entry per profile, grouped into sub-menus. The
// entries carry their index in the list; choosing one calls onProfileChosen
// with it. An empty onManage leaves out the "Manage Units…" entry.
// Connections end with the context object.
void populate(QMenu* menu, QObject* context, const QList<UnitProfileManager::Profile>& profiles,
    int activeIndex, const std::function<void(int)>& onProfileChosen,
    const std::function<void()>& onManage);

} // namespace zarvo::units::UnitProfileMenu
