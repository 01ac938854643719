/*
 * Keeps the profile collection, its display copy in profileList, the units in the context and the
 * last stored copy in step. A new profile is added, optionally selected, and then goes through
 * rebuild(), persist() and notify() in that order. persist() takes the selected name from
 * profileList, so it needs the rebuild first, and listeners are told only after a successful
 * write. A failed write restores the last stored collection.
 */
#include "config/unit_profile_manager.h"

#include "config/gui_configuration_path.h"
#include "config/unit_profile_notifications.h"
#include "config/unit_tables.h"

#include <QDebug>
#include <QJsonValue>

#include <algorithm>

namespace zarvo::units {
namespace {

// The pointer leads into the collection's vector, so it must not be kept across adding or removing
// profiles. Null means no match.
const UnitProfile* findProfile(const UnitProfileCollection& collection, auto matches)
{
    const auto found = std::find_if(collection.profiles.begin(), collection.profiles.end(), matches);
    return found == collection.profiles.end() ? nullptr : &*found;
}

// The predefined profiles, the stored ones that fit beside them, and the
// stored selection: by id, or by the older name key when no id was stored.
UnitProfileCollection loadedCollection(const UnitProfileStorage& storage)
{
    UnitProfileCollection collection{predefinedProfiles(), std::string(canonicalProfileId)};
    UnitProfileSnapshot snapshot = storage.load();
    // add() checks each stored profile again and its refusal is ignored, so one unfit profile does
    // not stop the others.
    for (UnitProfile& profile : snapshot.profiles)
        collection.add(std::move(profile));
    const std::string id = snapshot.selectedProfileId.toStdString();
    const std::string name = snapshot.selectedProfileName.toStdString();
    const UnitProfile* selected = nullptr;
    // A stored id that matches nothing does not fall back to the name; the canonical profile then
    // stays active.
    if (!id.empty())
        selected = findProfile(collection, [&](const UnitProfile& p) { return p.id == id; });
    else if (!name.empty())
        selected = findProfile(collection, [&](const UnitProfile& p) { return p.name == name; });
    if (selected)
        collection.activeId = selected->id;
    return collection;
}

UnitProfileManager::Profile displayProfile(const UnitProfile& profile)
{
    UnitProfileManager::Profile display{QString::fromStdString(profile.id),
        QString::fromStdString(profile.name), {}, profile.readOnly};
    // Walks the field table and not the profile's entries, so even a profile with an empty map
    // yields a unit for each listed quantity.
    for (const UnitField& field : unit_fields)
        display.units.insert(QString::fromUtf8(field.quantity),
            QString::fromUtf8(resolvedUnit(profile, field.quantity)));
    return display;
}

QList<UnitProfileManager::Profile> displayProfiles(const UnitProfileCollection& collection)
{
    // The order of the collection is kept, so right after a rebuild an index means the same
    // profile in both lists.
    QList<UnitProfileManager::Profile> profiles;
    profiles.reserve(static_cast<qsizetype>(collection.profiles.size()));
    for (const UnitProfile& profile : collection.profiles)
        profiles.append(displayProfile(profile));
    return profiles;
}

} // namespace

UnitProfileManager& UnitProfileManager::instance()
{
    static UnitProfileManager manager(guiConfigurationFilePath());
    return manager;
}

// Members are initialised in the order the class declares them, and each reads earlier ones: the
// collection needs the storage, profileList needs the collection, and activeIndex() needs both.
// Reordering the declarations would read members before they exist. The final copy is the first
// state persist() can roll back to.
UnitProfileManager::UnitProfileManager(const QString& configurationFilePath)
    : storage(configurationFilePath),
      collection(loadedCollection(storage)),
      profileList(displayProfiles(collection)),
      context(profileList.value(activeIndex()).units),
      storedCollection_(collection)
{
}

int UnitProfileManager::activeIndex() const
{
    const QString activeId = QString::fromStdString(collection.activeId);
    for (qsizetype i = 0; i < profileList.size(); ++i) {
        if (profileList[i].id == activeId)
            return static_cast<int>(i);
    }
    // An empty list gives 0 as well, which is why callers read profileList with value(), which
    // returns a default profile when out of range.
    return 0;
}

void UnitProfileManager::rebuild()
{
    profileList = displayProfiles(collection);
}

bool UnitProfileManager::persist()
{
    UnitProfileSnapshot snapshot;
    // Read-only profiles are built anew on each load, so only editable ones go to the file.
    std::copy_if(collection.profiles.begin(), collection.profiles.end(),
        std::back_inserter(snapshot.profiles), [](const UnitProfile& p) { return !p.readOnly; });
    snapshot.selectedProfileId = QString::fromStdString(collection.activeId);
    snapshot.selectedProfileName = profileList.value(activeIndex()).name;
    if (storage.save(snapshot)) {
        storedCollection_ = collection;
        return true;
    }
    qWarning().noquote() << "Failed to save unit profiles:" << storage.filePath();
    // This undoes all edits since the last successful write, including a changed selection,
    // because activeId is part of the collection.
    collection = storedCollection_;
    rebuild();
    return false;
}

void UnitProfileManager::notify(QObject* origin)
{
    // The context comes first, so a profile listener that reads it finds the new units. After a
    // mere rename the units are equal and the context publishes nothing.
    context.setUnits(profileList.value(activeIndex()).units);
    UnitProfileNotifications::instance().notify(origin);
}

bool UnitProfileManager::create(int sourceIndex, const QString& name, QObject* origin)
{
    if (sourceIndex < 0 || sourceIndex >= profileList.size())
        return false;
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty() || hasProfileNamed(trimmed))
        return false;
    // The index belongs to profileList, which can lag behind an edited collection, so the source
    // is looked up by id.
    const std::string sourceId = profileList[sourceIndex].id.toStdString();
    const UnitProfile* source = findProfile(collection, [&](const UnitProfile& p) { return p.id == sourceId; });
    if (!source)
        return false;
    // Only the explicit entries are copied; quantities that followed another unit in the source
    // still follow it in the copy.
    UnitProfile copy = *source;
    copy.id = newUnitProfileId();
    copy.name = trimmed.toStdString();
    copy.readOnly = false;
    return addAndPublish(std::move(copy), true, origin);
}

bool UnitProfileManager::createFromUnits(const QString& name, const QJsonObject& units,
    bool activate, QObject* origin)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty() || hasProfileNamed(trimmed))
        return false;
    UnitProfile profile{newUnitProfileId(), trimmed.toStdString(), {}, false};
    // The object iterates in key order, so "pressure" is set before "pressure_head", as
    // setProfileUnit() needs. One bad entry ends the call before the collection is touched.
    for (auto entry = units.begin(); entry != units.end(); ++entry) {
        if (!entry.value().isString())
            return false;
        if (!setProfileUnit(profile, entry.key().toStdString(), entry.value().toString().toStdString()))
            return false;
    }
    return addAndPublish(std::move(profile), activate, origin);
}

bool UnitProfileManager::hasProfileNamed(const QString& name) const
{
    return std::any_of(profileList.begin(), profileList.end(),
        [&](const Profile& profile) { return profile.name == name; });
}

bool UnitProfileManager::addAndPublish(UnitProfile profile, bool activate, QObject* origin)
{
    // Saved now because the profile is moved from on the next line.
    const std::string id = profile.id;
    if (!collection.add(std::move(profile)))
        return false;
    if (activate)
        collection.select(id);
    rebuild();
    // On failure persist() has already taken the new profile and selection back, so there is
    // nothing to announce.
    if (!persist())
        return false;
    notify(origin);
    return true;
}

} // namespace zarvo::units
