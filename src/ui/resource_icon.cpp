/*
 * Shares one QIcon per path through a process-wide hash, which a Qt post routine empties at
 * application shutdown.
 */
#include "ui/resource_icon.h"

#include <QCoreApplication>
#include <QHash>

namespace {

QHash<QString, QIcon>& icons()
{
    static QHash<QString, QIcon> cache;
    return cache;
}

// Pixmaps are let go while the application still exists.
void releaseIcons()
{
    icons().clear();
}

} // namespace

QIcon resourceIcon(const QString& path)
{
    QHash<QString, QIcon>& cache = icons();
    auto found = cache.constFind(path);
    if (found != cache.cend())
        return *found;
    // Registered before the first icon goes in, so a filled cache has its clean-up.
    if (cache.isEmpty())
        qAddPostRoutine(releaseIcons);
    return *cache.insert(path, QIcon(path));
}
