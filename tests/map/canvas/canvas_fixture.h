#pragma once

#include "map/canvas/map_canvas_markers.h"
#include "map/canvas/map_entity_pixmap_renderer.h"
#include "map/map_model.h"

#include <QWidget>

#include <gtest/gtest.h>

// A plain 800 x 600 widget standing in for the canvas over a 2D view centred
// on (0°, 0°), so the view centre is the pixel (400, 300). Screen positions
// stay within 256..512 on both axes, where a difference of whole pixels is
// exact in binary.
class CanvasFixture : public ::testing::Test {
protected:
    static constexpr double kZoom = 17.0;

    CanvasFixture() { setView(0.0, 0.0, kZoom); }

    void setView(double lon, double lat, double zoom)
    {
        canvas.resize(800, 600);
        model.setView(lon, lat, zoom, canvas.size());
    }

    CoordinateWGS84 at(QPoint pixel) const { return model.wgs84FromScreen(pixel, canvas.size()); }

    static InfrastructureEntityReference reference(InfrastructureEntity entity)
    {
        return {entity, QUuid::createUuid()};
    }

    MapEntityMarker addNode(InfrastructureEntity entity, QPoint pixel, int width = 20)
    {
        return markers.addMarker(reference(entity), at(pixel),
                                 MapEntityPixmapRenderer::pixmapPathForEntity(entity), width);
    }

    QWidget canvas;
    MapModel model;
    MapEntityPixmapRenderer renderer;
    MapCanvasMarkers markers{&model, &canvas, &renderer};
};
