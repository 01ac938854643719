/*
 * Takes a real lock on a scratch file, copies that file to the wanted path and sets its time.
 */
#include "lock_file_fixture.h"

#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>

#include <stdexcept>

namespace zarvo::test {

void writeLiveLockFile(const QString& path, const QDateTime& modified)
{
    QTemporaryDir scratch;
    const QString model = scratch.filePath(QStringLiteral("model.lock"));
    {
        // QLockFile removes its file when it is destroyed, so the copy is made inside this scope.
        QLockFile held(model);
        // QFile::copy does not overwrite an existing file.
        QFile::remove(path);
        if (!held.tryLock(0) || !QFile::copy(model, path))
            throw std::runtime_error("cannot write test lock file");
    }
    QFile lock(path);
    if (!lock.open(QIODevice::ReadWrite)
        || !lock.setFileTime(modified, QFileDevice::FileModificationTime))
        throw std::runtime_error("cannot date test lock file");
}

} // namespace zarvo::test
