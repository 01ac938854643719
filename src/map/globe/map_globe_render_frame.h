#pragma once

#include "config/geo_wgs84_ellipsoid.h"
#include "config/network_symbology_settings.h"
#include "map/globe/map_globe_network_vertices.h"
#include "map/map_globe_camera.h"

#include <QList>
#include <QMatrix4x4>
#include <QSize>
#include <QVector2D>
#include <QtGlobal>

class MapGlobeNetworkScene;
struct MapNetworkRenderSymbology;

// The scene's streams for one frame, by address: valid while the scene is
// alive and unchanged.
struct MapGlobeRenderResources {
    const QList<MapNetworkLinkVertex>* linkVertices = nullptr;
    const QList<MapNetworkNodeVertex>* nodeVertices = nullptr;
    const QList<MapNetworkLinkVertex>* selectedLinkVertices = nullptr;
    const QList<MapNetworkNodeVertex>* selectedNodeVertices = nullptr;
    const QList<MapNetworkLinkVertex>* diagnosticLinkVertices = nullptr;
    const QList<MapNetworkNodeVertex>* diagnosticNodeVertices = nullptr;
    const QList<MapNetworkLinkVertex>* flowDirectionVertices = nullptr;
    const QList<MapNetworkIconVertex>* iconVertices = nullptr;
    const QList<MapNetworkLinkVertex>* undergroundLinkVertices = nullptr;
    const QList<MapGlobeJunctionInstance>* undergroundJunctionInstances = nullptr;
    const QList<MapGlobeJunctionInstance>* junctionInstances = nullptr;
    const QList<MapGlobeTankInstance>* tankInstances = nullptr;
    const QList<MapGlobeReservoirInstance>* reservoirInstances = nullptr;

    bool isValid() const;
};

// Everything the network scene contributes to one drawn globe frame. Built
// and consumed within one render call; it owns nothing.
struct MapGlobeRenderFrame {
    QSize viewportSize;    // logical pixels
    QSize framebufferSize; // device pixels
    QMatrix4x4 viewProjection; // for positions relative to renderOriginEcef
    MapGlobeCameraBasis cameraBasis;
    GeoWgs84Ellipsoid::EcefPositionD renderOriginEcef;
    double orbitDistanceM = 0.0;
    QVector2D pixelRatio {1.0f, 1.0f}; // frame buffer pixels per viewport pixel, never below 1
    MapGlobeRenderResources resources;
    NetworkSymbologySizeUnit nodeSizeUnit = NetworkSymbologySizeUnit::Pixels;
    int nodeSizePx = 0;
    double nodeSizeM = 0.0;
    NetworkSymbologySizeUnit iconSizeUnit = NetworkSymbologySizeUnit::Pixels;
    int iconSizePx = 0;
    double iconSizeM = 0.0;
    NetworkSymbologySizeUnit linkThicknessUnit = NetworkSymbologySizeUnit::Pixels;
    int linkThicknessPx = 0;
    double linkThicknessM = 0.0;
    bool nodesVisible = true;
    quint64 geometryRevision = 0;

    bool isValid() const;
};

// Sizes come from the symbology the scene last applied; only nodesVisible
// is taken from the record passed in.
MapGlobeRenderFrame mapGlobeBuildRenderFrame(const MapGlobeCamera& camera,
                                             const MapGlobeNetworkScene& scene,
                                             const MapNetworkRenderSymbology& symbology,
                                             const QSize& viewportSize,
                                             const QSize& framebufferSize);
