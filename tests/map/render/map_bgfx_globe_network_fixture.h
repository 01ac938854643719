/*
 * Opens the renderer's private state to the globe network tests and gives them a small, repeatable
 * world to draw and hit. The free functions build snapshots, a symbology and a flat terrain to
 * feed the renderer, and cameras to look at them. uuidOf and screenPoint then lead back from an
 * index to an identity and from a scene position to a pixel, which a test can compare. The
 * snapshots are laid out around kCentre, the point cameraAbove looks at by default, so the two
 * agree without further setup.
 */
#pragma once

#include "../globe/map_globe_network_scene_fixture.h"
#include "map/globe/map_globe_render_frame.h"
#include "map/map_model.h"
#include "map/render/map_bgfx_globe_network.h"

#include <QMatrix4x4>

// Reaches the renderer's state.
struct MapBgfxGlobeNetworkTestAccess {
    using Network = MapBgfxGlobeNetwork;
    // Returns the renderer's own scene and not a copy, so what a test reads through it changes as
    // the renderer updates.
    static const MapGlobeNetworkScene& scene(const Network& n) { return n.scene; }
    static const Network::Buffer& buffer(const Network& n, Network::Stream s) { return n.buffers[s]; }
    static quint32 dirtyStreams(const Network& n) { return n.dirtyStreams; }
    static const MapBgfxGlobeNetworkChunks& chunks(const Network& n) { return n.chunks; }
    static bool hiddenPending(const Network& n) { return n.hiddenPending; }
    static bool snapshotPending(const Network& n) { return n.snapshotPending; }
    static bool selectionPending(const Network& n) { return n.selectionPending; }
    static bool errorsPending(const Network& n) { return n.errorsPending; }
    static bool iconModelsPending(const Network& n) { return n.iconModelsPending; }
    static bool declutterPending(const Network& n) { return n.declutterPending; }
    static bool undergroundModePending(const Network& n) { return n.undergroundModePending; }
    static qsizetype keyCount(const Network& n) { return n.uuidByEntityKey.size(); }
    static const QList<MapGlobeTankModelVertex>& tankModel(const Network& n)
    {
        return n.tankModelVertices;
    }
    // Runs the update step by itself, so a test can compare the pending flags and dirty streams
    // before and after it.
    static void synchronize(Network& n) { n.synchronize(); }
    static zgfx::ProgramHandle program(const Network& n, Network::Program p) { return n.programs[p]; }
    // This and the next accessor return mutable references, so a test can lower or raise the limit
    // in place.
    static double& maxJunctionPointSide(Network& n) { return n.maxJunctionPointSide; }
    static double& maxLinkPointSide(Network& n) { return n.maxLinkPointSide; }
    static zgfx::UniformHandle framebufferUniform(const Network& n) { return n.framebufferUniform; }
    // The link and junction draws of a frame through the camera.
    static MapBgfxGlobeNetworkChunks::Draws draws(const Network& n, const MapGlobeCamera& camera,
                                                  QSize size)
    {
        // The frame is built from the scene and symbology the renderer holds now. Nothing here
        // synchronizes them first, so a caller that has just changed an input must do that before
        // asking for the draws.
        const MapGlobeRenderFrame frame =
            mapGlobeBuildRenderFrame(camera, n.scene, n.appliedSymbology, size, size);
        return n.chunks.draws(n.chunkView(frame, size));
    }
    static const zgfx::VertexLayout& layout(const Network& n, Network::Stream s)
    {
        // Streams with the same vertex format share a layout. Whatever is not listed gets the link
        // layout, so a new stream with another vertex type needs its own case here.
        switch (s) {
        case Network::Nodes:
        case Network::SelectedNodes:
        case Network::DiagnosticNodes:
            return n.nodeLayout;
        case Network::Icons:
            return n.iconLayout;
        case Network::Junctions:
        case Network::UndergroundJunctions:
            return n.junctionLayout;
        case Network::TankModels:
        case Network::ReservoirModels:
            return n.modelLayout;
        default:
            return n.linkLayout;
        }
    }
    // The frame uniforms and the two samplers, in creation order.
    static std::array<zgfx::UniformHandle, 8> uniforms(const Network& n)
    {
        // Callers rely on the positions: 0 is the matrix, 1 to 5 are the vectors, 6 is the icon
        // sampler and 7 the albedo sampler.
        return {n.viewProjUniform, n.viewportUniform,   n.paramsUniform, n.cameraRightUniform,
                n.cameraUpUniform, n.cameraEyeUniform, n.iconSampler,   n.albedoSampler};
    }
};

namespace globe_network_test {

using namespace globe_scene_test;
using NetworkAccess = MapBgfxGlobeNetworkTestAccess;
using Stream = MapBgfxGlobeNetwork::Stream;

// Render indices of the test network.
enum : int { kJunction1 = 1, kJunction2 = 2, kTank = 3, kReservoir = 4, kDemandPoint = 5 };
// Link indices overlap the node indices (kPipe1 and kJunction1 are both 1), so an index names an
// entity only together with its kind.
enum : int { kPipe1 = 1, kPump = 2, kPipe3 = 3 };

// kJunction2 stands here, so it shows near the middle of a view from cameraAbove.
inline const CoordinateWGS84 kCentre = at(8.0, 47.0);
// The view the network tests look through.
inline const QSize kViewport(800, 600);

// Junctions 30 m below flat terrain at 0 m, so the first pipe is buried;
// a pump east to a tank, a pipe north to a reservoir, and a demand point
// east of the tank, attached to the last pipe when asked.
inline NetworkRenderSnapshot testNetwork(bool attachDemandPoint, quint64 revision = 1)
{
    // Bearings run clockwise from north in degrees and distances are in metres: 270 puts the first
    // junction 150 m west of the second.
    const CoordinateWGS84 j1 = along(kCentre, 270.0, 150.0);
    const CoordinateWGS84 j2 = kCentre;
    const CoordinateWGS84 tank = along(kCentre, 90.0, 150.0);
    const CoordinateWGS84 reservoir = along(tank, 0.0, 150.0);
    const CoordinateWGS84 demand = along(tank, 90.0, 120.0);
    NetworkRenderSnapshot s;
    s.geometryRevision = revision;
    s.nodes = {node(kJunction1, InfrastructureEntity::Junction, j1, -30.0),
               node(kJunction2, InfrastructureEntity::Junction, j2, -30.0),
               node(kTank, InfrastructureEntity::Tank, tank, 0.0),
               node(kReservoir, InfrastructureEntity::Reservoir, reservoir, 0.0),
               node(kDemandPoint, InfrastructureEntity::DemandPoint, demand, 0.0)};
    // The pump climbs from -30 m to 0 m, so the first pipe is the one link that lies below the
    // terrain over its whole length.
    s.links = {link(kPipe1, InfrastructureEntity::Pipe, kJunction1, kJunction2, {j1, j2}, {-30.0, -30.0}),
               link(kPump, InfrastructureEntity::Pump, kJunction2, kTank, {j2, tank}, {-30.0, 0.0}),
               link(kPipe3, InfrastructureEntity::Pipe, kTank, kReservoir, {tank, reservoir}, {0.0, 0.0})};
    if (attachDemandPoint) {
        NetworkRenderDemandPointAttachment attachment;
        attachment.demandPointRenderIndex = kDemandPoint;
        // Index 4 is the demand point's place in the list above, not its render index of 5.
        // Reordering the nodes would put another node's uuid here.
        attachment.demandPointUuid = s.nodes[4].uuid;
        attachment.demandPointCoordinate = demand;
        // Half of the 150 m between tank and reservoir, so the attachment meets the last pipe at
        // its middle.
        attachment.attachmentCoordinate = along(tank, 0.0, 75.0);
        s.demandPointAttachments = {attachment};
    }
    return s;
}

inline MapNetworkRenderSymbology testSymbology()
{
    MapNetworkRenderSymbology s;
    s.nodeVisual = VisualNode(12);
    s.linkVisual = VisualLink(11);
    // The reservoir and the demand point get no colour, and the pump gets no flow direction below,
    // so the tests also cover entities that these lists leave out.
    s.nodeColors = {{kJunction1, 0xff102030}, {kJunction2, 0xff405060}, {kTank, 0xff00ff00}};
    s.linkColors = {{kPipe1, 0xffff0000}, {kPump, 0xff00ff00}, {kPipe3, 0xff0000ff}};
    s.linkFlowDirections = {{kPipe1, 1}, {kPipe3, -1}};
    return s;
}

// Flat terrain at 0 m, 10 m between samples.
inline bool flatTerrain(const CoordinateWGS84&, double* elevation, double* spacing)
{
    *elevation = 0.0;
    *spacing = 10.0;
    return true;
}

// Looks at the centre on the ground from the given heading, pitch and
// distance.
inline MapGlobeCamera cameraLookingAt(QSize viewport, const CoordinateWGS84& centre,
                                      double headingDeg, double pitchDeg, double distanceM)
{
    // The view is set on a local map model and then read by the camera. The model enters globe
    // mode before the anchor is set, and the camera has its viewport before it syncs, so both work
    // with the same size.
    MapModel model;
    model.setViewMode(MapViewMode::Globe, viewport);
    model.setViewGlobeFocusAnchor(centre.longitude, centre.latitude, 0.0, headingDeg, pitchDeg,
                                  distanceM, 0.0, viewport);
    MapGlobeCamera camera;
    camera.setViewportSize(viewport);
    camera.syncFromMapModel(model);
    camera.updateRenderOrigin();
    return camera;
}

// Looks straight down on (8, 47) from the given distance.
inline MapGlobeCamera cameraAbove(QSize viewport, double distanceM = 2000.0,
                                  const CoordinateWGS84& centre = kCentre)
{
    // With heading 0 north is up on the screen, which the hit tests use to step away from pipes
    // that run east.
    return cameraLookingAt(viewport, centre, 0.0, 90.0, distanceM);
}

// One pipe 6 km long running north through (8, 47).
inline NetworkRenderSnapshot longPipeNorth()
{
    const CoordinateWGS84 south = along(kCentre, 180.0, 3000.0);
    const CoordinateWGS84 north = along(kCentre, 0.0, 3000.0);
    NetworkRenderSnapshot s;
    s.geometryRevision = 2;
    s.nodes = {node(1, InfrastructureEntity::Junction, south),
               node(2, InfrastructureEntity::Junction, north)};
    s.links = {link(1, InfrastructureEntity::Pipe, 1, 2, {south, north})};
    return s;
}

// Low over the long pipe, 150 m from (8, 47) at a pitch of 25 degrees and
// looking north along it: its south half runs on behind the eye.
inline MapGlobeCamera cameraLowOverPipe(QSize viewport)
{
    // The eye is about 150 * sin(25) = 63 m up and 150 * cos(25) = 136 m south of the centre, so
    // some 2860 m of the southern 3000 m lie behind it.
    return cameraLookingAt(viewport, kCentre, 0.0, 25.0, 150.0);
}

inline QUuid uuidOf(const NetworkRenderSnapshot& s, InfrastructureEntity kind, int index)
{
    // An entity that is not in the snapshot gives a null uuid and no failure, so a wrong kind or
    // index shows up only in the comparison made with it.
    for (const NetworkRenderNode& n : s.nodes) {
        if (n.entityType == kind && n.renderIndex == index)
            return n.uuid;
    }
    for (const NetworkRenderLink& l : s.links) {
        if (l.entityType == kind && l.renderIndex == index)
            return l.uuid;
    }
    return {};
}

// Where a scene position shows in the viewport (y down).
inline QPointF screenPoint(const MapGlobeCamera& camera, const MapGlobeNetworkScene& scene,
                           const QVector3D& position, QSize viewport)
{
    // Scene positions are relative to the scene's render origin, so the matrix has to be built for
    // that same origin.
    const QMatrix4x4 m = camera.viewProjectionMatrixForOrigin(scene.renderOriginEcef(), nullptr);
    const QVector4D clip = m * QVector4D(position, 1.0f);
    // Device (0, 1) lands at (400, 0) in an 800 x 600 viewport. Behind the eye w is negative and
    // the result is mirrored, so the position must lie in front of the eye.
    return QPointF((clip.x() / clip.w() + 1.0) * 0.5 * viewport.width(),
                   (1.0 - clip.y() / clip.w()) * 0.5 * viewport.height());
}

} // namespace globe_network_test
