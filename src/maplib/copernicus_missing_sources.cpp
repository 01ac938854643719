/*
 * Remembers for a limited time which source tiles are missing, so that they are not requested
 * again meanwhile.
 */
#include "maplib/copernicus_missing_sources.h"

namespace Zarvo::Map {

bool CopernicusMissingSources::isBackedOff(const QString& key)
{
    const QMutexLocker lock(&mutex_);
    // An unknown key yields an invalid time and counts as not backed off.
    const QDateTime until = missingUntil_.value(key);
    if (until.isValid() && QDateTime::currentDateTimeUtc() < until)
        return true;
    missingUntil_.remove(key);
    return false;
}

void CopernicusMissingSources::markMissing(const QString& key)
{
    const QMutexLocker lock(&mutex_);
    // Marking a key again restarts its full back-off.
    missingUntil_.insert(key, QDateTime::currentDateTimeUtc().addSecs(kBackOffSeconds));
}

} // namespace Zarvo::Map
