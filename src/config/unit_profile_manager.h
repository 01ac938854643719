#pragma once

#include "config/unit_presentation_context.h"
#include "config/unit_profile.h"
#include "config/unit_profile_storage.h"

#include <QJsonObject>
#include <QList>
#include <QString>

class QObject;

namespace zarvo::units {

// The one owner of the unit profiles: the predefined ones, the user's custom
// ones kept in the configuration file, the active choice and the
// presentation context that views read.
//
// A component that edits `collection` itself makes its change, calls
// rebuild() when a profile was added, removed, renamed or changed, then
// persist(), then notify() with itself as origin.
class UnitProfileManager {
public:
    // A profile in display form: every quantity with its resolved unit.
    struct Profile {
        QString id;
        QString name;
        QJsonObject units;
        bool readOnly = false;
    };

    // Works on guiConfigurationFilePath(); created on first use.
    static UnitProfileManager& instance();

    // Loads the stored profiles and selection of the given settings file.
    explicit UnitProfileManager(const QString& configurationFilePath);
    UnitProfileManager(const UnitProfileManager&) = delete;
    UnitProfileManager& operator=(const UnitProfileManager&) = delete;

    // Index of the active profile in profileList; 0 when none matches.
    int activeIndex() const;
    // Adds an editable, active copy of profileList[sourceIndex].
    bool create(int sourceIndex, const QString& name, QObject* origin);
    // Adds an editable profile from quantity keys and unit codes.
    bool createFromUnits(const QString& name, const QJsonObject& units, bool activate, QObject* origin);
    void rebuild();
    // Writes the editable profiles and the selection. When the write fails it
    // logs a warning, puts the collection back as it was last stored and
    // returns false, so memory never holds what the file does not.
    bool persist();
    // Publishes the active units and tells the profile listeners, except the
    // origin of the change.
    void notify(QObject* origin);

    QSettingsUnitProfileStorage storage;
    UnitProfileCollection collection;
    QList<Profile> profileList;
    UnitPresentationContext context;

private:
    bool hasProfileNamed(const QString& name) const;
    // Adds an editable profile, then rebuilds, persists and notifies.
    bool addAndPublish(UnitProfile profile, bool activate, QObject* origin);

    UnitProfileCollection storedCollection_;
};

// The context of the active profile, in which every view shows its values.
inline UnitPresentationContext& activeUnitContext()
{
    return UnitProfileManager::instance().context;
}

} // namespace zarvo::units
