/*
 * Gathers what one globe frame needs from the network scene and the camera into a plain record:
 * matrix, streams by address, symbol sizes and geometry revision. The build function fills the
 * record without judging it; whether it can be drawn is a separate question for isValid, which
 * also asks the resources. The render origin is read before the matrix, because the matrix is
 * computed for that origin.
 */
#include "map/globe/map_globe_render_frame.h"

#include "map/globe/map_globe_network_scene.h"
#include "map/globe/map_network_render_symbology.h"

#include <algorithm>

namespace {

// Frame buffer pixels per viewport pixel along one axis; NaN and anything
// not above 1 count as 1.
float pixelRatioOf(int framebuffer, int viewport)
{
    // The max keeps an empty viewport from dividing by zero: 1920 over 0 counts as 1920 over 1,
    // while 3000 over 2000 gives 1.5.
    const float ratio = float(framebuffer) / float(std::max(viewport, 1));
    return ratio > 1.0f ? ratio : 1.0f;
}

// A stream added to the struct has to be set here and tested in isValid as well, or it stays null
// unnoticed.
MapGlobeRenderResources resourcesOf(const MapGlobeNetworkScene& scene)
{
    MapGlobeRenderResources r;
    r.linkVertices = &scene.linkVertices();
    r.nodeVertices = &scene.nodeVertices();
    r.selectedLinkVertices = &scene.selectedLinkVertices();
    r.selectedNodeVertices = &scene.selectedNodeVertices();
    r.diagnosticLinkVertices = &scene.diagnosticLinkVertices();
    r.diagnosticNodeVertices = &scene.diagnosticNodeVertices();
    r.flowDirectionVertices = &scene.flowDirectionVertices();
    r.iconVertices = &scene.iconVertices();
    r.undergroundLinkVertices = &scene.undergroundLinkVertices();
    r.undergroundJunctionInstances = &scene.undergroundJunctionInstances();
    r.junctionInstances = &scene.junctionInstances();
    r.tankInstances = &scene.tankInstances();
    r.reservoirInstances = &scene.reservoirInstances();
    return r;
}

} // namespace

bool MapGlobeRenderResources::isValid() const
{
    // Only the pointers are tested: an empty list is a valid stream, a null one is not.
    return linkVertices && nodeVertices && selectedLinkVertices && selectedNodeVertices
        && diagnosticLinkVertices && diagnosticNodeVertices && flowDirectionVertices
        && iconVertices && undergroundLinkVertices && undergroundJunctionInstances
        && junctionInstances && tankInstances && reservoirInstances;
}

bool MapGlobeRenderFrame::isValid() const
{
    // Zero sizes pass, but a default QSize of -1 by -1 does not. A NaN distance fails the
    // comparison too.
    return viewportSize.width() >= 0 && viewportSize.height() >= 0
        && framebufferSize.width() >= 0 && framebufferSize.height() >= 0
        && orbitDistanceM > 0.0 && resources.isValid();
}

MapGlobeRenderFrame mapGlobeBuildRenderFrame(const MapGlobeCamera& camera,
                                             const MapGlobeNetworkScene& scene,
                                             const MapNetworkRenderSymbology& symbology,
                                             const QSize& viewportSize,
                                             const QSize& framebufferSize)
{
    MapGlobeRenderFrame frame;
    frame.viewportSize = viewportSize;
    frame.framebufferSize = framebufferSize;
    frame.renderOriginEcef = scene.renderOriginEcef();
    // The basis is handed over by address in the same call, so matrix and basis come from one
    // camera state.
    frame.viewProjection =
        camera.viewProjectionMatrixForOrigin(frame.renderOriginEcef, &frame.cameraBasis);
    frame.orbitDistanceM = camera.orbitDistanceM();
    frame.pixelRatio = QVector2D(pixelRatioOf(framebufferSize.width(), viewportSize.width()),
                                 pixelRatioOf(framebufferSize.height(), viewportSize.height()));
    frame.resources = resourcesOf(scene);
    frame.nodeSizeUnit = scene.nodeSizeUnit();
    frame.nodeSizePx = scene.nodeSizePx();
    frame.nodeSizeM = scene.nodeSizeM();
    frame.iconSizeUnit = scene.iconSizeUnit();
    frame.iconSizePx = scene.iconSizePx();
    frame.iconSizeM = scene.iconSizeM();
    frame.linkThicknessUnit = scene.linkThicknessUnit();
    frame.linkThicknessPx = scene.linkThicknessPx();
    frame.linkThicknessM = scene.linkThicknessM();
    frame.nodesVisible = symbology.nodesVisible;
    frame.geometryRevision = scene.geometryRevision();
    return frame;
}
