/*
 * Stores the editable profiles as one compact JSON array in an INI file, beside the selected id
 * and name, and reads them back. The written units are fuller than a profile's own map: plain
 * quantities get their resolved unit, while quantities that follow another are left out, so that
 * load() can tell a choice from a fallback. A marker covers the case the unit alone cannot settle,
 * a head explicitly set to its canonical unit. load() and save() share nothing but the path.
 */
#include "config/unit_profile_storage.h"

#include "config/gui_configuration_settings.h"
#include "config/unit_tables.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QSettings>
#include <QUuid>

namespace zarvo::units {
namespace {

const QString selected_id_key = QStringLiteral("units/selected_profile_id");
const QString selected_name_key = QStringLiteral("units/selected_profile");
const QString custom_profiles_key = QStringLiteral("units/custom_profiles");
// Must equal the name of the canonical profile in predefinedProfiles(), so that a file without any
// selection leads to that profile.
const QString default_selected_name = QStringLiteral("ZARVO Canonical");
const QString explicit_head_member = QStringLiteral("explicit_pressure_head");

bool isDerived(std::string_view quantity)
{
    return !inheritedUnitQuantity(quantity).empty();
}

// An entry equal to the canonical unit of a plain quantity resolves like no
// entry, so only derived quantities and a marked head keep it.
void readUnits(UnitProfile& profile, const QJsonObject& units, bool explicitHead)
{
    // Looping over the known fields drops unknown keys found in the file.
    for (const UnitField& field : unit_fields) {
        const std::string unit = units.value(QString::fromUtf8(field.quantity)).toString().toStdString();
        // Only the unfit entry is skipped here; left in, it would make
        // UnitProfileCollection::add() refuse the whole profile.
        if (!isAllowedUnit(field.quantity, unit))
            continue;
        // A head that was canonical merely by default is stored without the marker and dropped
        // here, so it can still follow a pressure unit chosen later.
        const bool keepCanonical = isDerived(field.quantity)
            || (field.quantity == pressure_head_quantity && explicitHead);
        if (unit == canonicalUnit(field.quantity) && !keepCanonical)
            continue;
        profile.units.emplace(field.quantity, unit);
    }
}

// Every plain quantity is written with its resolved unit; derived ones only
// when the profile chose them, and a head that follows the pressure unit not
// at all, so that reading back keeps them following.
QJsonObject writtenUnits(const UnitProfile& profile)
{
    QJsonObject units;
    const bool followsPressure = profile.units.contains("pressure")
        && !profile.units.contains(pressure_head_quantity);
    for (const UnitField& field : unit_fields) {
        const std::string_view quantity = field.quantity;
        const auto own = profile.units.find(quantity);
        if (isDerived(quantity) && own == profile.units.end())
            continue;
        // With pressure in psi and no head entry, writing psi for head would turn it into a choice
        // on loading, and head would no longer move when pressure changes.
        if (quantity == pressure_head_quantity && followsPressure)
            continue;
        // resolvedUnit() would answer with the volume's unit for this quantity, so its own choice
        // is written straight from the entry.
        const std::string_view unit = quantity == "tank_minimum_volume"
            ? std::string_view(own->second)
            : resolvedUnit(profile, quantity);
        units.insert(QString::fromUtf8(quantity), QString::fromUtf8(unit));
    }
    return units;
}

QJsonObject profileObject(const UnitProfile& profile)
{
    QJsonObject object{
        {QStringLiteral("id"), QString::fromStdString(profile.id)},
        {QStringLiteral("name"), QString::fromStdString(profile.name)},
        {QStringLiteral("units"), writtenUnits(profile)},
    };
    // Set for any head entry of the profile's own, though readUnits() needs it only when the unit
    // is the canonical one.
    if (profile.units.contains(pressure_head_quantity))
        object.insert(explicit_head_member, true);
    return object;
}

} // namespace

std::string newUnitProfileId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
}

QSettingsUnitProfileStorage::QSettingsUnitProfileStorage(QString filePath)
    : filePath_(std::move(filePath))
{
}

UnitProfileSnapshot QSettingsUnitProfileStorage::load() const
{
    const QSettings settings(filePath_, QSettings::IniFormat);
    UnitProfileSnapshot snapshot;
    snapshot.selectedProfileId = settings.value(selected_id_key).toString();
    snapshot.selectedProfileName = settings.value(selected_name_key, default_selected_name).toString();
    const QJsonDocument document = QJsonDocument::fromJson(settings.value(custom_profiles_key).toByteArray());
    // A missing key and malformed JSON both end here, returning the selection without custom
    // profiles.
    if (!document.isArray())
        return snapshot;

    // Stored profiles never take the name or id of a predefined one.
    QSet<QString> takenNames, takenIds;
    for (const UnitProfile& predefined : predefinedProfiles()) {
        takenNames.insert(QString::fromStdString(predefined.name));
        takenIds.insert(QString::fromStdString(predefined.id));
    }
    for (const QJsonValue& element : document.array()) {
        if (!element.isObject())
            continue;
        const QJsonObject object = element.toObject();
        const QString name = object.value(QStringLiteral("name")).toString().trimmed();
        // A taken name drops the stored profile, so of two with the same name the first one stays.
        if (name.isEmpty() || takenNames.contains(name))
            continue;
        QString id = object.value(QStringLiteral("id")).toString().trimmed();
        // A missing or taken id costs only the id: the profile is kept under a new one, and the
        // first holder keeps the old.
        if (id.isEmpty() || takenIds.contains(id))
            id = QString::fromStdString(newUnitProfileId());
        UnitProfile profile{id.toStdString(), name.toStdString(), {}, false};
        readUnits(profile, object.value(QStringLiteral("units")).toObject(),
            object.value(explicit_head_member).toBool(false));
        // Recorded after each accepted profile, so later elements are checked against earlier
        // stored ones as well as the predefined ones.
        takenNames.insert(name);
        takenIds.insert(id);
        snapshot.profiles.push_back(std::move(profile));
    }
    return snapshot;
}

bool QSettingsUnitProfileStorage::save(const UnitProfileSnapshot& snapshot) const
{
    QJsonArray profiles;
    for (const UnitProfile& profile : snapshot.profiles) {
        if (!profile.readOnly)
            profiles.append(profileObject(profile));
    }
    QSettings settings(filePath_, QSettings::IniFormat);
    // The array replaces the stored one as a whole, so a profile absent from the snapshot is gone
    // from the file.
    settings.setValue(custom_profiles_key, QJsonDocument(profiles).toJson(QJsonDocument::Compact));
    settings.setValue(selected_id_key, snapshot.selectedProfileId);
    // The name is stored beside the id, but loading a selection uses it only when the id is empty.
    settings.setValue(selected_name_key, snapshot.selectedProfileName);
    // setValue() reports no failure, so the result of the save has to come from this sync.
    return syncGuiConfigurationSettings(settings);
}

} // namespace zarvo::units
