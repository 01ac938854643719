#pragma once

#include "config/unit_profile.h"

#include <QString>

#include <string>
#include <vector>

namespace zarvo::units {

// The custom profiles and the selection, as exchanged with the storage.
struct UnitProfileSnapshot {
    std::vector<UnitProfile> profiles;
    QString selectedProfileId;
    // Older files name the selection only; used when the id is empty.
    QString selectedProfileName;
};

class UnitProfileStorage {
public:
    virtual ~UnitProfileStorage() = default;
    virtual UnitProfileSnapshot load() const = 0;
    // True when the values were written and synced without a settings error.
    virtual bool save(const UnitProfileSnapshot& snapshot) const = 0;
};

// Keeps the snapshot in the [units] group of the configuration INI file,
// opening its own QSettings for every call like every other writer of it.
class QSettingsUnitProfileStorage : public UnitProfileStorage {
public:
    explicit QSettingsUnitProfileStorage(QString filePath);

    const QString& filePath() const { return filePath_; }
    UnitProfileSnapshot load() const override;
    bool save(const UnitProfileSnapshot& snapshot) const override;

private:
    QString filePath_;
};

// A random UUID without braces, the id of a profile the system creates.
std::string newUnitProfileId();

} // namespace zarvo::units
