#include "map/globe/map_globe_network_scene.h"

#include "map/map_render_diagnostics.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

// Links shorter than this on screen carry no chevron.
constexpr double kMinimumChevronLinkPx = 18.0;
// One chevron per this many pixels of link, at most kMaxChevrons.
constexpr double kChevronSpacingPx = 100.0;
constexpr int kMaxChevrons = 32;

int chevronCount(double lengthPx)
{
    return std::clamp(int(std::floor(lengthPx / kChevronSpacingPx)), 1, kMaxChevrons);
}

// The screen lengths, in pixels, between which a link keeps the chevron
// count it has at the given length: low <= length < high.
std::pair<double, double> chevronCountSpan(double lengthPx)
{
    if (lengthPx < kMinimumChevronLinkPx)
        return {0.0, kMinimumChevronLinkPx};
    if (lengthPx < 2 * kChevronSpacingPx)
        return {kMinimumChevronLinkPx, 2 * kChevronSpacingPx};
    if (lengthPx >= kMaxChevrons * kChevronSpacingPx)
        return {kMaxChevrons * kChevronSpacingPx, std::numeric_limits<double>::infinity()};
    const double low = std::floor(lengthPx / kChevronSpacingPx) * kChevronSpacingPx;
    return {low, low + kChevronSpacingPx};
}

// Scales this close to an edge of the layout's span lay the chevrons out
// again, so that rounding never keeps a count the rebuild would change.
constexpr double kSpanMargin = 1e-9;

} // namespace

MapGlobeNetworkScene::ScaleRebuild MapGlobeNetworkScene::setFlowDirectionPixelsPerMeter(
    double pixelsPerMeter)
{
    const double scale = std::isfinite(pixelsPerMeter) ? std::max(pixelsPerMeter, 0.0) : 0.0;
    ScaleRebuild rebuilt;
    if (qFuzzyCompare(m_flowDirectionPixelsPerMeter + 1.0, scale + 1.0))
        return rebuilt;
    m_flowDirectionPixelsPerMeter = scale;
    rebuilt.flowDirections = !(scale >= m_flowLayoutLowScale * (1.0 + kSpanMargin)
                               && scale < m_flowLayoutHighScale * (1.0 - kSpanMargin));
    if (rebuilt.flowDirections)
        rebuildFlowDirections();
    rebuilt.models = modelsFollowScreenScale();
    if (rebuilt.models) {
        rebuildTankInstances();
        rebuildReservoirInstances();
    }
    return rebuilt;
}

bool MapGlobeNetworkScene::modelsFollowScreenScale() const
{
    return m_use3dIconModels && m_symbology.iconSizeUnit == NetworkSymbologySizeUnit::Pixels;
}

QVector3D MapGlobeNetworkScene::ellipsoidNormalAt(const QVector3D& position) const
{
    return ellipsoidNormalAtEcef({double(position.x()) + m_renderOrigin.x,
                                  double(position.y()) + m_renderOrigin.y,
                                  double(position.z()) + m_renderOrigin.z});
}

QRgb MapGlobeNetworkScene::flowDirectionColor(quint32 linkRenderIndex) const
{
    const auto found = m_symbology.linkColors.constFind(linkRenderIndex);
    // Uncoloured links are drawn black.
    if (found == m_symbology.linkColors.constEnd())
        return 0xffffffff;
    const double luminance =
        0.2126 * qRed(*found) + 0.7152 * qGreen(*found) + 0.0722 * qBlue(*found);
    return luminance >= 150.0 ? 0xff000000 : 0xffffffff;
}

void MapGlobeNetworkScene::rebuildFlowDirections()
{
    const MapRenderDiagnostics::Scope timing(MapRenderDiagnostics::GlobeFlowRebuilt);
    m_flowDirectionVertices.clear();
    const double p = m_flowDirectionPixelsPerMeter;
    if (!m_symbology.flowDirectionsVisible || m_symbology.flowDirectionSizePx < 1
        || m_symbology.linkFlowDirections.isEmpty()) {
        // No scale shows a chevron.
        m_flowLayoutLowScale = -std::numeric_limits<double>::infinity();
        m_flowLayoutHighScale = std::numeric_limits<double>::infinity();
        return;
    }
    // Any valid scale lays them out.
    m_flowLayoutLowScale = 1.0;
    m_flowLayoutHighScale = 0.0;
    if (!std::isfinite(p) || p <= 0.0)
        return;

    qsizetype chevrons = 0;
    for (const LinkPath& path : m_linkPaths) {
        if (path.totalLength * p >= kMinimumChevronLinkPx)
            chevrons += chevronCount(path.totalLength * p);
    }
    m_flowDirectionVertices.reserve(chevrons * 12);

    m_flowLayoutLowScale = 0.0;
    m_flowLayoutHighScale = std::numeric_limits<double>::infinity();
    for (const LinkPath& path : m_linkPaths) {
        const int direction = m_symbology.linkFlowDirections.value(path.renderIndex, 0);
        const double length = path.totalLength;
        if (direction == 0 || path.segments.isEmpty() || length <= 0.0)
            continue;
        const auto [lowPx, highPx] = chevronCountSpan(length * p);
        m_flowLayoutLowScale = std::max(m_flowLayoutLowScale, lowPx / length);
        m_flowLayoutHighScale = std::min(m_flowLayoutHighScale, highPx / length);
        if (length * p < kMinimumChevronLinkPx)
            continue;
        const int byLength = int(std::floor(length * p / kChevronSpacingPx));
        const int count = chevronCount(length * p);
        const QRgb colour = flowDirectionColor(path.renderIndex);
        // A single chevron on a pump or valve keeps clear of its icon at the
        // middle.
        const bool spread = byLength > 1 || path.entityType == InfrastructureEntity::Pipe;
        for (int i = 1; i <= count; ++i)
            appendFlowChevron(path, spread ? i * length / (count + 1) : 0.3 * length, direction,
                              colour);
    }
}

// The chevron's strokes are laid out in pixels from their anchor on the
// link; the shader scales them to metres with the frame's screen scale.
void MapGlobeNetworkScene::appendFlowChevron(const LinkPath& path, double distance,
                                             int direction, QRgb colour)
{
    const double sizePx = m_symbology.flowDirectionSizePx;
    const double thicknessPx = m_symbology.linkThicknessPx;
    const float liftPx = float(std::max(thicknessPx * 0.5 + 2.0, 4.0));
    const float halfWidthPx = float(std::max(sizePx * 0.2, 1.0) * 0.5);
    const float halfLengthPx = float(0.5 * sizePx);
    const float halfSpreadPx = float(0.4 * sizePx);

    double along = 0.0;
    for (const SceneSegment& segment : path.segments) {
        if (segment.length <= 0.0f)
            continue;
        if (distance > along + segment.length) {
            along += segment.length;
            continue;
        }
        const float t = float(std::clamp((distance - along) / segment.length, 0.0, 1.0));
        const QVector3D v = segment.end - segment.start;
        const QVector3D q = segment.start + t * v;
        const QVector3D normal = ellipsoidNormalAt(q);
        if (normal.isNull())
            return;
        QVector3D tangent = v - QVector3D::dotProduct(v, normal) * normal;
        if (tangent.lengthSquared() <= 1e-12f)
            return;
        tangent.normalize();
        if (direction < 0)
            tangent = -tangent;
        QVector3D side = QVector3D::crossProduct(normal, tangent);
        if (side.lengthSquared() <= 1e-12f)
            return;
        side.normalize();
        const QVector3D base = liftPx * normal;
        const QVector3D tip = base + halfLengthPx * tangent;
        const QVector3D back = base - halfLengthPx * tangent;
        appendFlowDirectionStroke(q, back + halfSpreadPx * side, tip, colour, halfWidthPx);
        appendFlowDirectionStroke(q, back - halfSpreadPx * side, tip, colour, halfWidthPx);
        return;
    }
}

void MapGlobeNetworkScene::appendFlowDirectionStroke(const QVector3D& anchor,
                                                     const QVector3D& startPx,
                                                     const QVector3D& endPx, QRgb colour,
                                                     float halfWidthPx)
{
    // Strokes are 2w px wide in both modes: in pixel mode the adjustment is
    // added to the link's half width, in metre mode a negative value is the
    // half width itself.
    MapNetworkLinkVertex prototype;
    prototype.position = anchor;
    prototype.segmentEnd = startPx;
    prototype.widthDirection = endPx;
    prototype.color = mapVertexColor(colour);
    prototype.halfWidthAdjustmentPx =
        m_symbology.linkThicknessUnit == NetworkSymbologySizeUnit::Pixels
            ? halfWidthPx - float(m_symbology.linkThicknessPx) * 0.5f
            : -halfWidthPx;
    appendMapLinkQuad(m_flowDirectionVertices, prototype);
}
