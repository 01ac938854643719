/*
 * Turns one of four provider names into a base URL and a tile path in the form that service
 * expects; the two together address one tile.
 */
#include "map_tile_providers.h"

#include <QRandomGenerator>
#include <QStringList>

namespace map_tile_providers {

bool isKnown(const QString& provider)
{
    return provider == QLatin1String("openstreetmap") || provider == QLatin1String("osmcyclo")
           || provider == QLatin1String("opentopomap") || provider == QLatin1String("arcgis");
}

QString baseUrl(const MapTileServiceUrls& urls, const QString& provider)
{
    if (provider == QLatin1String("openstreetmap"))
        return urls.openStreetMap;
    if (provider == QLatin1String("osmcyclo"))
        return domainRandomizer(urls.cycloTemplate);
    if (provider == QLatin1String("opentopomap"))
        return urls.openTopoMap;
    if (provider == QLatin1String("arcgis"))
        return urls.arcgis;
    return {};
}

QString domainRandomizer(const QString& urlTemplate)
{
    static const QStringList subdomains{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    // The upper bound is exclusive, so with three labels the index is 0, 1 or 2.
    const QString& label = subdomains.at(QRandomGenerator::global()->bounded(int(subdomains.size())));
    return QString(urlTemplate).replace(QLatin1String("%1"), label);
}

QString tilePath(const QString& provider, int zoom, int x, int y)
{
    // This service takes the row before the column: zoom 3, x 5, y 2 gives 3/2/5 here and
    // 3/5/2.png for the others.
    if (provider == QLatin1String("arcgis"))
        return QStringLiteral("%1/%2/%3").arg(zoom).arg(y).arg(x);
    return QStringLiteral("%1/%2/%3.png").arg(zoom).arg(x).arg(y);
}

} // namespace map_tile_providers
