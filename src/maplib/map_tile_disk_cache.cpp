#include "map_tile_disk_cache.h"

#include "tile_image_signature.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <optional>

namespace map_tile_disk_cache {

namespace {

// The file name as a base-10 integer, or nothing.
std::optional<qint64> numberOf(const QString& name)
{
    bool ok = false;
    const qint64 value = name.toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// Removes the column's tiles in range; -2 at the first failure.
int removeColumn(const QDir& column, const map_tile_address::TileRange& range)
{
    int removed = 0;
    const QFileInfoList files = column.entryInfoList({QStringLiteral("*.png")}, QDir::Files, QDir::Unsorted);
    for (const QFileInfo& file : files) {
        const std::optional<qint64> y = numberOf(file.completeBaseName());
        if (!y || !range.containsRow(*y))
            continue;
        if (!QFile::remove(file.filePath())) {
            qWarning().noquote() << "Failed to delete cached tile:" << file.filePath();
            return -2;
        }
        ++removed;
    }
    return removed;
}

} // namespace

QString tileFilePath(const QString& providerDirectory, int zoom, int x, int y)
{
    return QDir(providerDirectory).filePath(QStringLiteral("%1/%2/%3.png").arg(zoom).arg(x).arg(y));
}

QByteArray read(const QString& filePath)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray data = file.readAll();
    return isUsableTileImage(data) ? data : QByteArray();
}

bool save(const QByteArray& data, const QString& filePath)
{
    const QString directory = QFileInfo(filePath).path();
    if (!QDir(directory).exists() && !QDir().mkpath(directory)) {
        qWarning().noquote() << "Failed to create tile directory:" << directory;
        return false;
    }
    QSaveFile file(filePath);
    if (!file.open(QIODevice::WriteOnly)) {
        qWarning().noquote() << "Failed to open tile cache file:" << filePath << file.errorString();
        return false;
    }
    const qint64 written = file.write(data);
    if (written != data.size()) {
        qWarning().noquote() << "Failed to write complete tile cache file:" << filePath << written << "of"
                             << data.size() << "bytes" << file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        qWarning().noquote() << "Failed to commit tile cache file:" << filePath << file.errorString();
        return false;
    }
    return true;
}

int remove(const QString& providerDirectory, int zoom, const map_tile_address::TileRange& range)
{
    QDir zoomDirectory(QDir(providerDirectory).filePath(QString::number(zoom)));
    if (!zoomDirectory.exists())
        return 0;
    int removed = 0;
    const QStringList columns = zoomDirectory.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QString& name : columns) {
        const std::optional<qint64> x = numberOf(name);
        if (!x || !range.containsColumn(*x))
            continue;
        const int removedHere = removeColumn(QDir(zoomDirectory.filePath(name)), range);
        if (removedHere < 0)
            return removedHere;
        removed += removedHere;
        zoomDirectory.rmdir(name); // only when empty
    }
    QDir(providerDirectory).rmdir(QString::number(zoom)); // only when empty
    return removed;
}

} // namespace map_tile_disk_cache
