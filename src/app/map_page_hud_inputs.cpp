/*
 * Feeds the map surface's HUD from the tool strip, the GPS and the map widget. The label settings
 * are pushed once and then followed by signal; the other inputs arrive only with their next
 * signal.
 */
#include "app/map_page_hud_inputs.h"

#include "map/gps_provider.h"
#include "map/map_navigation_widget.h"
#include "map/map_widget.h"
#include "map/render/map_bgfx_surface.h"

#include <QGeoPositionInfo>

void connectMapPageHudInputs(MapWidget* map, MapBgfxSurface* surface, GpsProvider* gps,
                             MapNavigationWidget* strip)
{
    // The signal reports later changes only, so the present settings are handed over first.
    surface->setLabelSettings(strip->labelSettings());
    QObject::connect(strip, &MapNavigationWidget::signalLabelSettingsChanged, surface,
                     &MapBgfxSurface::setLabelSettings);
    if (gps) {
        QObject::connect(gps, &GpsProvider::positionChanged, surface, [surface](const QGeoPositionInfo& info) {
            const QGeoCoordinate c = info.coordinate();
            // Both the fix and its coordinate must be valid for the marker to count. Longitude
            // goes first here, the reverse of QGeoCoordinate's own order.
            surface->setHudGpsPosition(info.isValid() && c.isValid(), c.longitude(), c.latitude());
        });
        // Without this the last position would stay on the HUD after the GPS is gone.
        QObject::connect(gps, &GpsProvider::gpsDisconnected, surface,
                         [surface] { surface->setHudGpsPosition(false, 0.0, 0.0); });
    }
    QObject::connect(map, &MapWidget::joystickChanged, surface, &MapBgfxSurface::setHudJoystick);
    QObject::connect(map, &MapWidget::keyboardPanChanged, surface, &MapBgfxSurface::setHudKeyboardPan);
}
