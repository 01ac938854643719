/*
 * Answers terrain requests, unless a subclass overrides them, by emitting the failure signal
 * inside the call itself, so a directly connected slot runs before the request returns.
 */
#include "map/interface_server_map.h"

InterfaceServerMap::InterfaceServerMap(QObject* parent) : QObject(parent) {}

InterfaceServerMap::~InterfaceServerMap() = default;

void InterfaceServerMap::requestTerrainTile(const QString&, const QString& key)
{
    emit signalTerrainTileFailed(
        key, QStringLiteral("Terrain transport is not available in this map-server mode"));
}

void InterfaceServerMap::requestTerrainElevation(const QString&)
{
    emit signalTerrainElevationFailed(
        QStringLiteral("Terrain elevation transport is not available in this map-server mode"));
}
