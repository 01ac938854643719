#pragma once

#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QString>

namespace Zarvo::Map {

// Source tiles the server reported missing (open sea), by source key, with
// the UTC time until which they are not asked for again. Thread-safe.
class CopernicusMissingSources {
public:
    static constexpr int kBackOffSeconds = 3600;

    // True while the key's back-off lasts; an expired entry is dropped.
    bool isBackedOff(const QString& key);
    void markMissing(const QString& key);

private:
    QMutex mutex_;
    QHash<QString, QDateTime> missingUntil_;
};

} // namespace Zarvo::Map
