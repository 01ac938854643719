#pragma once

#include "config/coordinate_utm.h"
#include "config/coordinate_wgs84.h"
#include "config/geo_wgs84_ellipsoid.h"
#include "map/map_globe_screen_ray.h"
#include "map/map_view_state.h"

#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QSize>
#include <QString>

// The view state of one map page: 2D Web Mercator zoom and centre, tile
// provider, 2D map or globe, the globe's orbit camera and two 3D display
// settings. Every change is announced by a signal, and only a real one
// (doubles differing by more than 1e-12).
//
// A size argument is always the asking widget's viewport in pixels; an
// invalid size (negative width or height) skips what depends on it.
class MapModel : public QObject {
    Q_OBJECT

public:
    explicit MapModel(QObject* parent = nullptr);

    double view2dContinuousZoom() const { return view2dContinuousZoom_; }
    // The 2D zoom's ceiling: 19, or as deep as framing the network needed.
    double view2dMaxZoom() const { return view2dMaxZoom_; }
    double centerLon() const { return centerLon_; }
    double centerLat() const { return centerLat_; }
    MapProvider provider() const { return provider_; }
    MapViewMode viewMode() const { return viewMode_; }
    double view3dNetworkGroundOffsetM() const { return view3dNetworkGroundOffsetM_; }
    double view3dVerticalExaggeration() const { return view3dVerticalExaggeration_; }
    MapView3dNavigationState view3dNavigationState() const { return view3dNavigationState_; }
    int view3dRotateInteractionCount() const { return view3dRotateInteractionCount_; }
    double viewGlobeYawDeg() const { return viewGlobeYawDeg_; }
    double viewGlobePitchDeg() const { return viewGlobePitchDeg_; }
    double viewGlobeDistanceM() const { return viewGlobeDistanceM_; }
    double viewGlobeVerticalOffsetM() const { return viewGlobeVerticalOffsetM_; }
    double viewGlobeCameraCollisionLiftM() const { return viewGlobeCameraCollisionLiftM_; }
    bool viewGlobeNorthUpLocked() const { return viewGlobeNorthUpLocked_; }

    MapCameraViewState cameraViewState() const;
    // The centre in Web Mercator world units, both in [0, 1).
    QPointF centerMercator() const;
    // Width of the whole world in pixels at the current zoom.
    double view2dWorldSizePx() const;

    void setProvider(MapProvider provider);
    void setView3dNetworkGroundOffsetM(double meters);
    void setView3dVerticalExaggeration(double factor);

    // Clamped to 19 .. deepest zoom; a view deeper than the new ceiling is
    // brought up to it.
    void setView2dMaxZoom(double zoom, QSize size);

    // The view step: zoom clamped to 1..ceiling, longitude wrapped, latitude
    // limited to the mode's range, then in 2D the centre kept such that the
    // map covers the viewport. Non-finite input changes nothing.
    void setCenter(double lon, double lat, QSize size);
    void setView2dContinuousZoom(double zoom, QSize size);
    void setView(double lon, double lat, double zoom, QSize size);

    // Zooms keeping the world point under the anchor where it is.
    void zoomByAt(double delta, QPointF anchor, QSize size);
    // Moves the content by delta pixels (positive: right and down).
    void panByPixels(QPoint delta, QSize size);
    // Fits the view to the box; on the globe also to the height range
    // (non-finite heights count as no range). The 2D ceiling becomes what
    // the fit needs, at least 19; a box under a millimetre frames as one.
    void fitViewToBounds(const CoordinateWGS84& southWest, const CoordinateWGS84& northEast,
                         QSize size, double minHeightM, double maxHeightM);

    CoordinateWGS84 wgs84FromScreen(QPoint point, QSize size) const;
    // Points are drawn on the world copy nearest the view centre; with a
    // reference longitude, on the copy nearest the reference's drawn copy.
    QPointF screenFromWgs84(const CoordinateWGS84& coordinate, QSize size) const;
    QPointF screenFromWgs84(double lon, double lat, QSize size) const;
    QPointF screenFromWgs84(double lon, double lat, QSize size, double referenceLon) const;
    QPointF screenFromWgs84(const CoordinateWGS84& coordinate, QSize size,
                            double referenceLon) const;

    QString providerPath() const;
    QString tileSourcePath(int zoom) const;
    QString tileCachePrefix(int zoom) const;
    QString tileCacheKey(int x, int y, int zoom) const;
    QString tileEndpoint(int x, int y, int zoom) const;

    void emitCenterChanged();

    // Globe: orbit distance and 2D zoom of equal ground resolution at the
    // screen centre.
    static double viewGlobeDistanceMForZoomLevel(double zoom, double latitude,
                                                 double viewportHeightPx);
    static double viewGlobeZoomLevelForDistanceM(double distanceM, double latitude,
                                                 double viewportHeightPx);
    double viewGlobeZoomLevel(QSize size) const;
    void setViewGlobeZoomLevel(double zoom, QSize size);

    void setViewMode(MapViewMode mode, QSize size);

    void setViewGlobeYawDeg(double yawDeg);
    void setViewGlobePitchDeg(double pitchDeg);
    void setViewGlobeDistanceM(double distanceM);
    void setViewGlobeCameraCollisionLiftM(double liftM);
    void setViewGlobeTerrainHeightOffsetsM(double offsetM, double liftM);

    // Rotate gestures nest; the state is rotating while any is open.
    void beginView3dRotateInteraction();
    void endView3dRotateInteraction();

    void orbitViewGlobe(double deltaYawDeg, double deltaPitchDeg);
    void orbitViewGlobeByPointerDelta(QPoint delta, bool allowPitch);
    // Rotates the view centre about a unit axis through the Earth's centre.
    void rotateGlobe(const GeoWgs84Ellipsoid::EcefPositionD& axis, double angleRad);
    // Pointer pan: the dragged point follows the pointer on a sphere of the
    // given radius (<= 0: the ellipsoid's radius under the screen centre).
    void panByPixelsGlobe(QPoint delta, QSize size, double sphereRadiusM);
    // Keyboard pan at a constant ground speed.
    void panByPixelsGlobeKeyboard(QPoint delta, QSize size);
    void setViewGlobeFocusAnchor(double lon, double lat, double verticalOffsetM, double yawDeg,
                                 double pitchDeg, double distanceM, double liftM, QSize size);

    bool globeScreenRay(QPointF point, QSize size, MapGlobeScreenRay* ray) const;
    // Writes only longitude and latitude.
    bool globeCoordinateAtScreen(QPoint point, QSize size, CoordinateWGS84* coordinate) const;
    // Beyond the horizon: the sphere point nearest the ray.
    bool globeSpherePointAtScreen(QPointF point, QSize size, double radiusM,
                                  GeoWgs84Ellipsoid::EcefPositionD* point3d) const;

signals:
    void view2dContinuousZoomChanged(double zoom);
    void view2dMaxZoomChanged(double zoom);
    void centerChangedWGS84(CoordinateWGS84 center);
    void centerChangedUTM(CoordinateUTM center);
    void providerChanged(MapProvider provider);
    void viewModeChanged(MapViewMode mode);
    void view3dVerticalExaggerationChanged(double factor);
    void view3dNavigationStateChanged(MapView3dNavigationState state);
    void view3dNetworkGroundOffsetChanged(double meters);
    void viewGlobeCameraChanged();
    void viewGlobeTerrainHeightChanged();

private:
    double latitudeLimit() const;
    bool storeView2dMaxZoom(double zoom);
    double clampedZoom(double zoom) const;
    void clampCenterToViewport(QSize size);
    double viewportHeightForZoomConversion(QSize size) const;
    void setNavigationState(MapView3dNavigationState state);
    MapGlobeScreenRayParameters screenRayParameters() const;
    bool globeRadiusUnderScreenCentre(QSize size, double* radiusM) const;

    double view2dContinuousZoom_ = 18.0;
    double view2dMaxZoom_ = 19.0;
    double centerLon_ = 18.19331;
    double centerLat_ = 11.98119;
    MapProvider provider_ = MapProvider::Satellite;
    MapViewMode viewMode_ = MapViewMode::Map2d;
    double view3dNetworkGroundOffsetM_ = 0.0;
    double view3dVerticalExaggeration_ = 1.0;
    MapView3dNavigationState view3dNavigationState_ = MapView3dNavigationState::Idle;
    int view3dRotateInteractionCount_ = 0;
    double viewGlobeYawDeg_ = 0.0;
    double viewGlobePitchDeg_ = 90.0;
    double viewGlobeDistanceM_ = 11810260.0;
    double viewGlobeVerticalOffsetM_ = 0.0;
    double viewGlobeCameraCollisionLiftM_ = 0.0;
    bool viewGlobeNorthUpLocked_ = true;
};
