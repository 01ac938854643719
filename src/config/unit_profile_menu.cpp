/*
 * Builds a profile menu from a list of display profiles, placing each under its group. populate()
 * scans the whole list once per group, so an entry keeps its index in the full list wherever it
 * appears. The group comes from the read-only flag and the position among the flow templates, the
 * text from the id or name. Choosing an entry only calls back with the index; making that profile
 * active is left to the callback.
 */
#include "config/unit_profile_menu.h"

#include "config/unit_tables.h"

#include <QAction>
#include <QMenu>

#include <algorithm>
#include <array>
#include <utility>

namespace zarvo::units::UnitProfileMenu {
namespace {

// Positions in flow_template_names: 0 and 1 are primary, 2 to 5 other metric, 6 and above imperial
// or US.
constexpr std::size_t first_other_metric = 2;
// The US-customary units in unit_profile.cpp start at the same position, so the two numbers must
// change together.
constexpr std::size_t first_imperial = 6;

// Keyed by profile id; a read-only profile missing here is still shown, under its plain name.
const std::array<std::pair<QString, QString>, 12> predefined_labels{{
    {QStringLiteral("canonical"), QStringLiteral("ZARVO Canonical \u2014 standard ZARVO units")},
    {QStringLiteral("CMH"), QStringLiteral("CMH \u2014 cubic meters per hour")},
    {QStringLiteral("LPS"), QStringLiteral("LPS \u2014 liters per second")},
    {QStringLiteral("LPM"), QStringLiteral("LPM \u2014 liters per minute")},
    {QStringLiteral("MLD"), QStringLiteral("MLD \u2014 million liters per day")},
    {QStringLiteral("CMD"), QStringLiteral("CMD \u2014 cubic meters per day")},
    {QStringLiteral("CMS"), QStringLiteral("CMS \u2014 cubic meters per second")},
    {QStringLiteral("CFS"), QStringLiteral("CFS \u2014 cubic feet per second")},
    {QStringLiteral("GPM"), QStringLiteral("GPM \u2014 US gallons per minute")},
    {QStringLiteral("MGD"), QStringLiteral("MGD \u2014 million US gallons per day")},
    {QStringLiteral("IMGD"), QStringLiteral("IMGD \u2014 million Imperial gallons per day")},
    {QStringLiteral("AFD"), QStringLiteral("AFD \u2014 acre-feet per day")},
}};

void addEntries(QMenu* target, QObject* context, const QList<UnitProfileManager::Profile>& profiles,
    Group wanted, int activeIndex, const std::function<void(int)>& onProfileChosen)
{
    for (qsizetype i = 0; i < profiles.size(); ++i) {
        if (group(profiles[i]) != wanted)
            continue;
        // This is the position in the full list, not in the sub-menu: after 12 predefined profiles
        // the first custom one carries 12.
        const int index = static_cast<int>(i);
        QAction* action = target->addAction(label(profiles[i]));
        action->setData(index);
        // A negative active index gives plain entries without check marks.
        if (activeIndex >= 0) {
            action->setCheckable(true);
            action->setChecked(index == activeIndex);
        }
        // The callback is copied into the lambda because the reference may be gone by the time the
        // entry is chosen.
        QObject::connect(action, &QAction::triggered, context,
            [onProfileChosen, index] { onProfileChosen(index); });
    }
}

} // namespace

Group group(const UnitProfileManager::Profile& profile)
{
    // Tested before the id, so an editable profile lands under Custom whatever its id is.
    if (!profile.readOnly)
        return Group::Custom;
    const std::string id = profile.id.toStdString();
    if (id == canonicalProfileId)
        return Group::Canonical;
    const auto found = std::find(flow_template_names.begin(), flow_template_names.end(), id);
    // A read-only profile with an unknown id still gets a group, so it does not vanish from the
    // menu.
    if (found == flow_template_names.end())
        return Group::OtherMetric;
    const auto position = static_cast<std::size_t>(found - flow_template_names.begin());
    if (position < first_other_metric)
        return Group::Primary;
    return position < first_imperial ? Group::OtherMetric : Group::ImperialUs;
}

QString label(const UnitProfileManager::Profile& profile)
{
    if (profile.readOnly) {
        for (const auto& [id, text] : predefined_labels) {
            if (profile.id == id)
                return text;
        }
    }
    return profile.name;
}

void populate(QMenu* menu, QObject* context, const QList<UnitProfileManager::Profile>& profiles,
    int activeIndex, const std::function<void(int)>& onProfileChosen,
    const std::function<void()>& onManage)
{
    // This removes the entries but not the sub-menu objects, which are children of the menu and
    // would pile up with each rebuild.
    menu->clear();
    // The menu may be rebuilt from one of its own entries, so old sub-menus
    // go once control is back in the event loop.
    for (QMenu* old : menu->findChildren<QMenu*>(Qt::FindDirectChildrenOnly))
        old->deleteLater();
    // New sub-menus may only be added after the loop above, which would otherwise schedule them
    // for deletion too.
    addEntries(menu, context, profiles, Group::Canonical, activeIndex, onProfileChosen);
    menu->addSeparator();
    addEntries(menu, context, profiles, Group::Primary, activeIndex, onProfileChosen);
    addEntries(menu->addMenu(QStringLiteral("Other metric")), context, profiles, Group::OtherMetric,
        activeIndex, onProfileChosen);
    addEntries(menu->addMenu(QStringLiteral("Imperial / US")), context, profiles, Group::ImperialUs,
        activeIndex, onProfileChosen);
    menu->addSeparator();
    QMenu* custom = menu->addMenu(QStringLiteral("Custom"));
    addEntries(custom, context, profiles, Group::Custom, activeIndex, onProfileChosen);
    // Calling an empty function would throw, so the entry exists only with a callback. Unlike the
    // profile entries it carries no index.
    if (onManage) {
        custom->addSeparator();
        QAction* manage = custom->addAction(QStringLiteral("Manage Units\u2026"));
        QObject::connect(manage, &QAction::triggered, context, [onManage] { onManage(); });
    }
}

} // namespace zarvo::units::UnitProfileMenu
