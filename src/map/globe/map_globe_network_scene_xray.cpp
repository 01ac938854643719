/*
 * Builds the x-ray geometry: the stretches of links and the junctions that lie beneath the drawn
 * terrain. A full rebuild and a refresh limited to areas share the same append methods; the
 * refresh hands them the previous output, from which results outside the areas are carried over.
 * Link pieces are sampled against the terrain, their underground runs are cut into chords, and
 * each chord becomes one quad. Link bounds, vertex starts and budget shares are kept between
 * calls, so a rebuild must have filled them before an area refresh can use them.
 */
#include "map/globe/map_globe_network_scene.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

// A point counts as underground only when the drawn terrain lies this many
// (exaggerated) metres above it.
constexpr double kUndergroundMarginM = 0.1;
// Sampling along a piece: half the terrain's own sample spacing, never
// finer than kMinimumStepM, kDefaultStepM without spacing information.
constexpr double kMinimumStepM = 0.25;
constexpr double kDefaultStepM = 20.0;
// Limits the terrain lookups per piece: 3000 m at a 15 m step would need 200 samples, gets 128,
// and so is tested about every 23 m.
constexpr int kMaxSamples = 128;

// The point at a fraction of the piece: on the geodesic, or interpolated
// in longitude and latitude when the span failed.
CoordinateWGS84 pieceCoordinate(const CoordinateWGS84& from, const CoordinateWGS84& to,
                                bool spanValid, const MapGlobeGeodesicSpan& span,
                                double fraction)
{
    CoordinateWGS84 c = from;
    if (spanValid
        && geodesicCoordinateAtDistance(from, span.azimuthDeg, span.distanceM * fraction, &c))
        return c;
    c.longitude = from.longitude + (to.longitude - from.longitude) * fraction;
    c.latitude = from.latitude + (to.latitude - from.latitude) * fraction;
    return c;
}

} // namespace

bool MapGlobeNetworkScene::setUndergroundXRayEnabled(bool on)
{
    if (on == m_undergroundXRayEnabled)
        return false;
    m_undergroundXRayEnabled = on;
    if (on) {
        rebuildUndergroundXRayGeometry();
    } else {
        // The starts and budget shares may stay behind: a refresh does nothing while x-ray is off,
        // and switching it on goes through a rebuild that resets them.
        m_undergroundLinkVertices.clear();
        m_undergroundJunctionInstances.clear();
    }
    return true;
}

// A true result tells that the geometry was written again, not that it differs.
bool MapGlobeNetworkScene::refreshUndergroundXRayGeometry(const QList<QRectF>& areas)
{
    // Terrain keeps arriving after the layer is switched on, so the renderer
    // asks again where it did.
    if (!m_undergroundXRayEnabled || !m_terrainElevationResolver
        || (m_retainedScene.renderLinks.isEmpty() && m_retainedScene.renderNodes.isEmpty()))
        return false;
    // There is one start per link plus a closing one, so 3 links need 4. Any other count, such as
    // the empty list left by a rebuild that had no resolver, gives no ranges to carry over from,
    // and everything is rebuilt.
    if (m_undergroundLinkStarts.size() != m_retainedScene.renderLinks.size() + 1) {
        rebuildUndergroundXRayGeometry();
        return true;
    }
    // The old lists are moved out, which leaves the members empty for appending while the old
    // vertices can still be copied.
    const QList<MapNetworkLinkVertex> links = std::exchange(m_undergroundLinkVertices, {});
    const QList<MapGlobeJunctionInstance> junctions = std::exchange(m_undergroundJunctionInstances, {});
    appendUndergroundLinks(areas, links);
    if (!m_junctionInstances.isEmpty())
        appendUndergroundJunctions(areas, junctions);
    return true;
}

void MapGlobeNetworkScene::rebuildUndergroundXRayGeometry()
{
    m_undergroundLinkVertices.clear();
    m_undergroundJunctionInstances.clear();
    m_undergroundLinkStarts.clear();
    m_undergroundLinkExtraPieces.clear();
    if (!m_undergroundXRayEnabled || !m_terrainElevationResolver)
        return;
    // Needed before links are appended, as they are matched to the areas by their bounds.
    // Refreshes reuse the result.
    computeLinkBounds();
    // One budget for the network's x-ray runs, kept across the refreshes.
    m_undergroundChordBudget = MapGlobeChordBudget(m_extraChordPieceLimit);
    // The appending reads and writes this list by link index, so it needs its full length first.
    m_undergroundLinkExtraPieces.fill(0, m_retainedScene.renderLinks.size());
    appendUndergroundLinks({kEverywhere}, {});
    if (!m_junctionInstances.isEmpty())
        appendUndergroundJunctions({kEverywhere}, {});
}

namespace {

// Declutter offsets move link ends by metres; this margin covers them.
constexpr double kBoundsMarginDeg = 1e-3;

bool within(const QRectF& bounds, const QList<QRectF>& areas)
{
    return std::any_of(areas.cbegin(), areas.cend(), [&](const QRectF& area) { return area.intersects(bounds); });
}

bool within(const CoordinateWGS84& c, const QList<QRectF>& areas)
{
    return std::any_of(areas.cbegin(), areas.cend(),
                       [&](const QRectF& area) { return area.contains(c.longitude, c.latitude); });
}

} // namespace

void MapGlobeNetworkScene::computeLinkBounds()
{
    m_linkBounds.clear();
    m_linkBounds.reserve(m_retainedScene.renderLinks.size());
    for (const NetworkRenderLink& link : m_retainedScene.renderLinks) {
        double west = std::numeric_limits<double>::infinity();
        double south = west;
        double east = -west;
        double north = -west;
        for (const CoordinateWGS84& vertex : link.vertices) {
            if (!finiteCoordinate(vertex))
                continue;
            west = std::min(west, vertex.longitude);
            east = std::max(east, vertex.longitude);
            south = std::min(south, vertex.latitude);
            north = std::max(north, vertex.latitude);
        }
        // The margin also gives area to a link running due north or east, since a QRectF of zero
        // width or height intersects nothing. A link along longitude 10 gets bounds from 9.999 to
        // 10.001.
        m_linkBounds.append(west <= east ? QRectF(QPointF(west, south), QPointF(east, north))
                                               .adjusted(-kBoundsMarginDeg, -kBoundsMarginDeg,
                                                         kBoundsMarginDeg, kBoundsMarginDeg)
                                         : QRectF());
    }
}

// Compares drawn heights, with the lift added unexaggerated. With exaggeration 2, lift 1, terrain
// 100 and height 98, the terrain is at 200 and the point at 197, and 3 exceeds the margin of 0.2.
// The resolver is called without a test here; the rebuild and the refresh test it before they
// start sampling.
bool MapGlobeNetworkScene::isUnderground(const CoordinateWGS84& coordinate, double heightM) const
{
    double terrain = 0.0;
    double spacing = 0.0;
    // Where no terrain is known the point counts as above ground.
    if (!m_terrainElevationResolver(coordinate, &terrain, &spacing))
        return false;
    const double e = m_verticalExaggeration;
    const double drawnTerrain = (std::isfinite(terrain) ? terrain : 0.0) * e;
    const double drawnPoint = liftM() + (std::isfinite(heightM) ? heightM : 0.0) * e;
    return drawnTerrain - drawnPoint > kUndergroundMarginM * e;
}

void MapGlobeNetworkScene::appendUndergroundLinks(const QList<QRectF>& areas,
                                                  const QList<MapNetworkLinkVertex>& previous)
{
    // The old starts index the old vertices. New ones are written because a link's range can move
    // when links ahead of it gain or lose runs.
    const QList<qsizetype> previousStarts = std::exchange(m_undergroundLinkStarts, {});
    m_undergroundLinkVertices.reserve(previous.size());
    m_undergroundLinkStarts.reserve(m_retainedScene.renderLinks.size() + 1);
    for (qsizetype i = 0; i < m_retainedScene.renderLinks.size(); ++i) {
        const NetworkRenderLink& link = m_retainedScene.renderLinks[i];
        // Recorded before the skips below, so a hidden link gets an empty range and the starts
        // stay aligned with the link indices.
        m_undergroundLinkStarts.append(m_undergroundLinkVertices.size());
        if (m_hiddenEntityUuids.contains(link.uuid) || link.vertices.size() < 2)
            continue;
        if (!within(m_linkBounds[i], areas)) {
            m_undergroundLinkVertices.append(previous.constBegin() + previousStarts[i],
                                             previous.constBegin() + previousStarts[i + 1]);
            continue;
        }
        // The link's earlier pieces go, and with them their share of the
        // budget.
        m_undergroundChordBudget.giveBack(std::exchange(m_undergroundLinkExtraPieces[i], 0));
        const qsizetype remaining = m_undergroundChordBudget.remaining();
        forEachLinkStep(link, [&](const PlacedPoint& from, const PlacedPoint& to) {
            appendUndergroundSubdivisions(link.entityType, quint32(link.renderIndex),
                                          from.coordinate, from.heightM, from.position,
                                          to.coordinate, to.heightM, to.position);
        });
        // What the link drew is the drop in the remaining budget: from 105 to 102 stores 3, which
        // the next resampling of this link gives back.
        m_undergroundLinkExtraPieces[i] = remaining - m_undergroundChordBudget.remaining();
        warnOnFirstCut(m_undergroundChordBudget, link, "Globe x-ray");
    }
    m_undergroundLinkStarts.append(m_undergroundLinkVertices.size());
}

void MapGlobeNetworkScene::appendUndergroundJunctions(const QList<QRectF>& areas,
                                                      const QList<MapGlobeJunctionInstance>& previousJunctions)
{
    // Only the verdicts are taken from the old list. The instances come from the current
    // m_junctionInstances, so a carried-over junction has its present position and size.
    QSet<quint32> wasUnderground;
    wasUnderground.reserve(previousJunctions.size());
    for (const MapGlobeJunctionInstance& instance : previousJunctions)
        wasUnderground.insert(instance.entityIndex);
    QHash<quint32, MapGlobeJunctionInstance> instances;
    instances.reserve(m_junctionInstances.size());
    for (const MapGlobeJunctionInstance& instance : m_junctionInstances)
        instances.insert(instance.entityIndex, instance);
    m_undergroundJunctionInstances.reserve(m_junctionInstances.size());
    for (const NetworkRenderNode& node : m_retainedScene.renderNodes) {
        if (node.entityType != InfrastructureEntity::Junction
            || m_hiddenEntityUuids.contains(node.uuid) || !finiteCoordinate(node.coordinate))
            continue;
        const auto instance = instances.constFind(quint32(node.renderIndex));
        if (instance == instances.constEnd())
            continue;
        const double elevation =
            std::isfinite(node.elevationM) ? node.elevationM : m_lowestNodeElevationM;
        const CoordinateWGS84 c =
            coordinateWithDeclutterOffset(node.coordinate, declutterOffset(node.renderIndex));
        const bool underground = within(c, areas)
            ? isUnderground(c, elevation)
            : wasUnderground.contains(quint32(node.renderIndex));
        if (underground)
            m_undergroundJunctionInstances.append(*instance);
    }
}

void MapGlobeNetworkScene::appendUndergroundSubdivisions(
    InfrastructureEntity kind, quint32 renderIndex, const CoordinateWGS84& from,
    double fromHeight, const QVector3D& fromPosition, const CoordinateWGS84& to, double toHeight,
    const QVector3D& toPosition)
{
    GeodesicSpan span;
    const bool spanValid = geodesicSpanBetween(from, to, &span);

    // The terrain's finest sample spacing along the piece sets the step.
    double spacing = std::numeric_limits<double>::infinity();
    for (double fraction : {0.0, 0.5, 1.0}) {
        const CoordinateWGS84 c = fraction == 0.0 ? from
            : fraction == 1.0                     ? to
                                                  : pieceCoordinate(from, to, spanValid, span, 0.5);
        double terrain = 0.0;
        double reported = 0.0;
        if (m_terrainElevationResolver(c, &terrain, &reported) && std::isfinite(reported)
            && reported > 0.0)
            spacing = std::min(spacing, reported);
    }
    const double length = spanValid ? span.distanceM : double((toPosition - fromPosition).length());
    const double step =
        std::isfinite(spacing) ? std::max(spacing / 2.0, kMinimumStepM) : kDefaultStepM;
    // A spacing of 30 m gives a 15 m step, so a 100 m piece gets 7 intervals and 8 tested points.
    // The lower bound of 1 also keeps a piece of zero length from dividing by zero below.
    const int samples = int(std::clamp(std::ceil(length / step), 1.0, double(kMaxSamples)));

    // A run opens one sample before the ground is entered and closes at the
    // last sample below it.
    bool runOpen = false;
    PlacedPoint runStart;
    PlacedPoint previous;
    // With samples 0 and 1 above ground, 2 and 3 below and 4 above, the run goes from 1 to 3: it
    // opens at sample 2 while previous is still 1, and closes at sample 4 while previous is 3.
    for (int j = 0; j <= samples; ++j) {
        const double fraction = double(j) / samples;
        PlacedPoint sample {from, fromHeight, fromPosition};
        // The ends keep the caller's exact positions, so a run that reaches one stops right on it;
        // only the samples between are computed.
        if (j == samples) {
            sample = {to, toHeight, toPosition};
        } else if (j > 0) {
            sample.coordinate = pieceCoordinate(from, to, spanValid, span, fraction);
            sample.heightM = fromHeight + (toHeight - fromHeight) * fraction;
            sample.position = ecefPosition(sample.coordinate, sample.heightM);
        }
        const bool underground = isUnderground(sample.coordinate, sample.heightM);
        if (underground && !runOpen) {
            runOpen = true;
            runStart = j == 0 ? sample : previous;
        } else if (!underground && runOpen) {
            runOpen = false;
            appendUndergroundCurvedRun(kind, renderIndex, runStart.coordinate, runStart.heightM,
                                       runStart.position, previous.coordinate, previous.heightM,
                                       previous.position);
        }
        previous = sample;
    }
    // No sample above ground followed, so the run reaches the end of the piece.
    if (runOpen)
        appendUndergroundCurvedRun(kind, renderIndex, runStart.coordinate, runStart.heightM,
                                   runStart.position, to, toHeight, toPosition);
}

void MapGlobeNetworkScene::appendUndergroundCurvedRun(
    InfrastructureEntity kind, quint32 renderIndex, const CoordinateWGS84& from,
    double fromHeight, const QVector3D& fromPosition, const CoordinateWGS84& to, double toHeight,
    const QVector3D& toPosition)
{
    GeodesicSpan span;
    const bool spanValid = geodesicSpanBetween(from, to, &span);
    // A smaller grant than asked for means fewer, longer chords over the same run, since each end
    // is placed as i of pieces.
    const int pieces = m_undergroundChordBudget.grant(geodesicChordPieces(spanValid, span));
    QVector3D pieceStart = fromPosition;
    for (int i = 1; i <= pieces; ++i) {
        const QVector3D pieceEnd = geodesicPieceEnd(from, fromHeight, fromPosition, toHeight,
                                                    toPosition, span, i, pieces);
        appendUndergroundLinkSegment(kind, renderIndex, pieceStart, pieceEnd);
        pieceStart = pieceEnd;
    }
}

void MapGlobeNetworkScene::appendUndergroundLinkSegment(InfrastructureEntity kind,
                                                        quint32 renderIndex,
                                                        const QVector3D& start,
                                                        const QVector3D& end)
{
    // The prototype is given the kind and render index, which let setSymbology recolour these
    // ribbons in place. Each quad adds six vertices, so a link's range is a multiple of six.
    const MapNetworkLinkVertex prototype = linkSegmentPrototype(kind, renderIndex, start, end);
    appendMapLinkQuad(m_undergroundLinkVertices, prototype);
}
