#pragma once

#include <QDateTime>
#include <QString>

namespace zarvo::test {

// Writes a lock file as this (running) process would, without holding it,
// and dates it as given: a lock of another filler that is busy (recent) or
// forgotten (old).
void writeLiveLockFile(const QString& path, const QDateTime& modified);

} // namespace zarvo::test
