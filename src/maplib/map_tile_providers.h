#pragma once

#include <QString>

// Base URLs of the four tile services. The cycling map's holds "%1" where
// its sub-domain label goes. Deployments and tests may point them elsewhere.
struct MapTileServiceUrls {
    QString openStreetMap = QStringLiteral("https://tile.openstreetmap.org/");
    QString cycloTemplate = QStringLiteral("https://%1.tile-cyclosm.openstreetmap.fr/cyclosm/");
    QString openTopoMap = QStringLiteral("https://tile.opentopomap.org/");
    QString arcgis =
        QStringLiteral("https://server.arcgisonline.com/ArcGIS/rest/services/World_Imagery/MapServer/tile/");
};

namespace map_tile_providers {

// "openstreetmap", "osmcyclo", "opentopomap" or "arcgis", compared exactly.
bool isKnown(const QString& provider);

// The provider's base URL, with a fresh random sub-domain for the cycling
// map; empty for an unknown provider.
QString baseUrl(const MapTileServiceUrls& urls, const QString& provider);

// The template with "%1" replaced by "a", "b" or "c", drawn uniformly.
QString domainRandomizer(const QString& urlTemplate);

// The path the service expects after its base URL.
QString tilePath(const QString& provider, int zoom, int x, int y);

} // namespace map_tile_providers
