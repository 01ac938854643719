/*
 * Turns the markers collected during the geometry rebuild into drawable icons, junction instances
 * and 3D tank and reservoir models, and keeps draped demand points on the drawn surface. Tanks and
 * reservoirs are drawn either as billboards or as models, depending on m_use3dIconModels, and both
 * forms read the same m_iconMarkers. Colours and selection flags are baked into the output, so a
 * change of selection or mode rebuilds it. When the surface moves, demand point vertices and
 * markers are edited in place first, and the icons and highlights are then rebuilt from them.
 */
#include "map/globe/map_globe_network_scene.h"

#include "map/globe/map_icon_atlas.h"

#include <cmath>

namespace {

constexpr QRgb kUncolouredIcon = 0xff70787e;
constexpr QRgb kNoColour = 0xff000000;
constexpr QRgb kSelectedIcon = 0xff00beff;
// Demand points follow the drawn surface only when it moved this much, so
// that small surface changes cause no uploads.
constexpr double kDrapeThresholdM = 0.05;
// Models stand a little above their marker so that the ground does not
// flicker through their base.
constexpr float kModelLiftM = 0.02f;

bool isNodeKind(InfrastructureEntity kind)
{
    return kind == InfrastructureEntity::Junction || kind == InfrastructureEntity::Reservoir
        || kind == InfrastructureEntity::Tank || kind == InfrastructureEntity::DemandPoint;
}

// Leaves a vector that is already of unit length as it is.
QVector3D normalisedAxis(const QVector3D& v)
{
    // There is no check for a zero length here; modelBasisAt rejects vectors that are too short
    // before it calls this.
    const float length = v.length();
    return std::abs(length - 1.0f) <= 1e-5f ? v : v / length;
}

// Model instances of one kind at its icon markers, in marker order.
template <typename Instance, typename SetSizes>
void appendModelInstances(const MapGlobeNetworkScene& scene,
                          const QList<MapGlobeNetworkScene::IconMarker>& markers,
                          InfrastructureEntity kind, quint32 selectedRenderIndex,
                          SetSizes setSizes, QList<Instance>* out)
{
    for (const MapGlobeNetworkScene::IconMarker& marker : markers) {
        if (marker.entityType != kind)
            continue;
        Instance instance;
        // A marker without a usable basis is left out, so the output can hold fewer instances than
        // there are markers of the kind. Match instances by entityIndex, not by list position.
        if (!scene.modelBasisAt(marker.position, &instance.firstAxis, &instance.secondAxis,
                                &instance.upAxis))
            continue;
        instance.entityIndex = marker.renderIndex;
        instance.position = marker.position + kModelLiftM * instance.upAxis;
        setSizes(&instance);
        instance.selected = marker.renderIndex == selectedRenderIndex ? 1.0f : 0.0f;
        out->append(instance);
    }
}

} // namespace

void MapGlobeNetworkScene::setSelectedEntity(InfrastructureEntity kind, const QUuid& uuid)
{
    // Selecting the same entity again skips four rebuilds.
    if (kind == m_selectedEntityKind && uuid == m_selectedEntityUuid)
        return;
    m_selectedEntityKind = kind;
    m_selectedEntityUuid = uuid;
    // The selection is baked into the highlight copies, the icon colours and the model flags, so
    // all of these are redone after both members are set. Base geometry doesn't depend on the
    // selection and stays as it is.
    rebuildHighlights();
    rebuildIcons();
    rebuildTankInstances();
    rebuildReservoirInstances();
}

bool MapGlobeNetworkScene::setUse3dIconModels(bool on)
{
    if (on == m_use3dIconModels)
        return false;
    m_use3dIconModels = on;
    // A selected tank or reservoir is highlighted by its model instead of a
    // billboard copy, so the highlights change with the switch.
    rebuildHighlights();
    rebuildIcons();
    rebuildTankInstances();
    rebuildReservoirInstances();
    return true;
}

// Picks the colour in rising priority: the neutral colour when the node or link visual is off,
// then the entity's result colour, then the selection colour.
QRgb MapGlobeNetworkScene::iconColor(const IconMarker& marker) const
{
    const bool node = isNodeKind(marker.entityType);
    const bool shown = node ? m_symbology.nodeVisual != VisualNode::None
                            : m_symbology.linkVisual != VisualLink::None;
    QRgb colour = m_symbology.neutralColor;
    if (shown) {
        const QHash<quint32, QRgb>& colours =
            node ? m_symbology.nodeColors : m_symbology.linkColors;
        // kNoColour serves as both the lookup default and the mark for no colour, so an entity
        // stored with opaque black gets the same grey as one without an entry.
        colour = colours.value(marker.renderIndex, kNoColour);
        if (colour == kNoColour)
            colour = kUncolouredIcon;
    }
    // An unknown UUID yields key 0, which matches no marker because render indices start at 1.
    if (marker.entityType == m_selectedEntityKind && !m_selectedEntityUuid.isNull()
        && m_entityKeyByUuid.value(m_selectedEntityUuid, 0)
            == entityKey(marker.entityType, marker.renderIndex))
        colour = kSelectedIcon;
    return colour;
}

void MapGlobeNetworkScene::appendIcon(const IconMarker& marker)
{
    const bool model = marker.entityType == InfrastructureEntity::Reservoir
        || marker.entityType == InfrastructureEntity::Tank;
    // These two kinds are drawn by the tank and reservoir instances in model mode; a billboard as
    // well would show them twice.
    if (m_use3dIconModels && model)
        return;
    const MapIconAtlasEntry entry = mapIconAtlasEntry(marker.entityType);
    if (!entry.valid)
        return;
    // Corners run from -1 to 1, so half the aspect gives a quad of the full aspect. An aspectX of
    // 1 puts the corners at -0.5 and 0.5.
    const float halfX = float(entry.aspectX * 0.5);
    const float halfY = float(entry.aspectY * 0.5);
    MapNetworkIconVertex vertex;
    vertex.position = marker.position;
    vertex.color = mapVertexColor(iconColor(marker));
    vertex.renderIndex = marker.renderIndex;
    vertex.entityKind = quint8(marker.entityType);
    for (const auto& corner : kMapCentredQuadCorners) {
        vertex.cornerOffset = QVector2D(corner[0] * halfX, corner[1] * halfY);
        // The icon's top edge is at the upper corners (y +1).
        vertex.texCoord = QVector2D(float(corner[0] < 0 ? entry.x : entry.x + entry.width),
                                    float(corner[1] < 0 ? entry.y + entry.height : entry.y));
        m_iconVertices.append(vertex);
    }
}

void MapGlobeNetworkScene::rebuildIcons()
{
    // Cleared before the visibility check, so that switching icons off empties the stream.
    m_iconVertices.clear();
    if (!m_symbology.iconsVisible)
        return;
    m_iconVertices.reserve(m_iconMarkers.size() * 6);
    for (const IconMarker& marker : m_iconMarkers)
        appendIcon(marker);
}

void MapGlobeNetworkScene::rebuildJunctionInstances()
{
    // Takes its input from m_junctionMarkers, which the node pass must have filled. In metres, a
    // nodeSizeM of 4 gives a radius of 2.
    m_junctionInstances.clear();
    if (m_junctionMarkers.isEmpty())
        return;
    // Pixel sizes are scaled by the renderer; metre sizes are a radius.
    const float size = m_symbology.nodeSizeUnit != NetworkSymbologySizeUnit::Metres
        ? 1.0f
        : float(0.5 * m_symbology.nodeSizeM);
    m_junctionInstances.reserve(m_junctionMarkers.size());
    for (const JunctionMarker& marker : m_junctionMarkers)
        m_junctionInstances.append({marker.renderIndex, marker.position, size});
}

double MapGlobeNetworkScene::modelSizeM() const
{
    // Pixel sizes are divided by pixels per metre: 24 px at 0.5 px per metre gives a 48 m model.
    // The negated comparison below also catches NaN, and the resulting 0 makes the tank and
    // reservoir rebuilds stop with empty lists.
    if (m_symbology.iconSizeUnit == NetworkSymbologySizeUnit::Metres)
        return m_symbology.iconSizeM;
    // Pixel-sized models wait for the first frame's screen scale.
    if (!(m_flowDirectionPixelsPerMeter > 0.0))
        return 0.0;
    return m_symbology.iconSizePx / m_flowDirectionPixelsPerMeter;
}

quint32 MapGlobeNetworkScene::selectedRenderIndexOfKind(InfrastructureEntity kind) const
{
    // Render indices start at 1, so 0 selects nothing.
    if (m_selectedEntityKind != kind || m_selectedEntityUuid.isNull())
        return 0;
    // The UUID may be absent from the current geometry or now belong to another kind; both cases
    // count as no selection.
    const auto found = m_entityKeyByUuid.constFind(m_selectedEntityUuid);
    if (found == m_entityKeyByUuid.constEnd() || (*found >> 32) != quint64(kind))
        return 0;
    return quint32(*found & 0xffffffffu);
}

void MapGlobeNetworkScene::rebuildTankInstances()
{
    m_tankInstances.clear();
    if (!m_use3dIconModels || !m_symbology.iconsVisible)
        return;
    const double s = modelSizeM();
    if (!std::isfinite(s) || s <= 0.0)
        return;
    // The proportions scale with s. For s = 10 the radius is 4.4, the base 2.0, the shell 7.8 and
    // the roof 2.6.
    appendModelInstances(*this, m_iconMarkers, InfrastructureEntity::Tank,
                         selectedRenderIndexOfKind(InfrastructureEntity::Tank),
                         [s](MapGlobeTankInstance* tank) {
                             tank->radius = float(0.44 * s);
                             tank->baseHeight = float(0.20 * s);
                             tank->shellHeight = float(0.78 * s);
                             tank->roofHeight = float(0.26 * s);
                         },
                         &m_tankInstances);
}

void MapGlobeNetworkScene::rebuildReservoirInstances()
{
    m_reservoirInstances.clear();
    if (!m_use3dIconModels || !m_symbology.iconsVisible)
        return;
    const double s = modelSizeM();
    if (!std::isfinite(s) || s <= 0.0)
        return;
    // For s = 10 the radius is 4.8 and the height 3.4, so a reservoir is wider and much lower than
    // a tank of the same size setting.
    appendModelInstances(*this, m_iconMarkers, InfrastructureEntity::Reservoir,
                         selectedRenderIndexOfKind(InfrastructureEntity::Reservoir),
                         [s](MapGlobeReservoirInstance* reservoir) {
                             reservoir->radius = float(0.48 * s);
                             reservoir->height = float(0.34 * s);
                         },
                         &m_reservoirInstances);
}

bool MapGlobeNetworkScene::modelBasisAt(const QVector3D& position, QVector3D* firstAxis,
                                        QVector3D* secondAxis, QVector3D* up) const
{
    // The outputs are written together at the end, so a false return leaves the caller's vectors
    // untouched.
    if (!firstAxis || !secondAxis || !up)
        return false;
    // Positions are stored relative to m_renderOrigin. The origin is added back in double because
    // a float can't hold earth-centred metres finely enough.
    const QVector3D normal = ellipsoidNormalAtEcef(
        {double(position.x()) + m_renderOrigin.x, double(position.y()) + m_renderOrigin.y,
         double(position.z()) + m_renderOrigin.z});
    if (normal.lengthSquared() <= 1e-8f)
        return false;
    // The first axis points west and the second north. Where the normal is (1, 0, 0), on the
    // equator, first is (0, -1, 0) and second is (0, 0, 1).
    QVector3D first = QVector3D::crossProduct(normal, QVector3D(0.0f, 0.0f, 1.0f));
    // At a pole the normal is parallel to the z axis and the product vanishes, so the y axis
    // stands in for it.
    if (first.lengthSquared() <= 1e-8f) // at the poles
        first = QVector3D::crossProduct(normal, QVector3D(0.0f, 1.0f, 0.0f));
    if (first.lengthSquared() <= 1e-8f)
        return false;
    first = normalisedAxis(first);
    QVector3D second = QVector3D::crossProduct(first, normal);
    if (second.lengthSquared() <= 1e-8f)
        return false;
    *firstAxis = first;
    *secondAxis = normalisedAxis(second);
    *up = normal;
    return true;
}

bool MapGlobeNetworkScene::refreshDemandPointHeights()
{
    if (!m_surfaceHeightResolver || m_drapedDemandPoints.isEmpty())
        return false;
    bool moved = false;
    for (DrapedDemandPoint& point : m_drapedDemandPoints) {
        double height = 0.0;
        // A point without a usable surface height is placed as if the surface were at 0.
        if (!m_surfaceHeightResolver(point.coordinate, &height) || !std::isfinite(height))
            height = 0.0;
        // Compares with the height last applied, not the one last seen, so slow drift adds up.
        // From 0, a height of 0.03 is ignored and a following 0.06 moves the point.
        if (std::abs(height - point.surfaceHeightM) < kDrapeThresholdM)
            continue;
        point.surfaceHeightM = height;
        moveDemandPoint(point.renderIndex, point.iconMarkerIndex,
                        ecefPositionAtHeight(point.coordinate,
                                             height + liftM()));
        moved = true;
    }
    if (!moved)
        return false;
    // Runs once after all points have moved, because the icons and highlights are copies of the
    // markers and vertices edited above.
    rebuildIcons();
    rebuildHighlights();
    return true;
}

void MapGlobeNetworkScene::moveDemandPoint(quint32 renderIndex, int iconMarkerIndex,
                                           const QVector3D& position)
{
    // Edits the existing vertices in place, so the vertex runs and the UUID map stay valid and no
    // full geometry rebuild is needed.
    const quint64 key = entityKey(InfrastructureEntity::DemandPoint, renderIndex);
    const VertexRun nodeRun = m_nodeVertexIndices.value(key);
    for (int index = nodeRun.first; index < nodeRun.first + nodeRun.count; ++index)
        m_nodeVertices[index].position = position;
    const VertexRun lineRun = m_linkVertexIndices.value(key);
    // The guard also protects the read of the first vertex below. The attachment end stays where
    // it is, but the line's direction changes with its start, so the width direction must be
    // worked out again.
    if (lineRun.count > 0) {
        const QVector3D widthDirection =
            linkWidthDirection(position, m_linkVertices.at(lineRun.first).segmentEnd);
        for (int index = lineRun.first; index < lineRun.first + lineRun.count; ++index) {
            m_linkVertices[index].position = position;
            m_linkVertices[index].widthDirection = widthDirection;
        }
    }
    // The index is -1 for a point that was added without an icon.
    if (iconMarkerIndex >= 0 && iconMarkerIndex < m_iconMarkers.size())
        m_iconMarkers[iconMarkerIndex].position = position;
}
