/*
 * Builds the coloured overlay copies for the selected entity and for entities with simulation
 * errors. rebuildHighlights resolves a UUID through m_entityKeyByUuid to a key of kind and render
 * index, and appendEntityHighlight uses that key to copy runs out of m_linkVertices and
 * m_nodeVertices into separate selected and diagnostic streams. The copies don't follow later
 * changes to the base streams, so the highlights must be rebuilt after those streams, the
 * selection or the errors change.
 */
#include "map/globe/map_globe_network_scene.h"

#include <algorithm>

namespace {

const QColor kSelectionColour(0, 190, 255);
const QColor kErrorColour(255, 0, 0);
// An error whose entity was edited after the run.
const QColor kStaleErrorColour(128, 128, 128);

QVector4D rgbaOf(const QColor& colour)
{
    return QVector4D(float(colour.redF()), float(colour.greenF()), float(colour.blueF()),
                     float(colour.alphaF()));
}

// Copies the run's vertices with the highlight's colour and size change;
// indices outside the stream are skipped.
template <typename Vertex, typename Adjust>
void appendVertexCopies(int first, int count, const QList<Vertex>& source, Adjust adjust,
                        QList<Vertex>* out)
{
    out->reserve(out->size() + count);
    for (int index = first; index < first + count; ++index) {
        if (index < 0 || index >= source.size())
            continue;
        Vertex copy = source.at(index);
        adjust(&copy);
        out->append(copy);
    }
}

// The half-width adjustment that draws a link of thickness w as wide as the
// target, never narrower than 3 px.
float halfWidthAdjustment(float w, float extraPx)
{
    // The result applies to one side of the link, hence the factor 0.5. With w = 4 and extraPx = 2
    // the target is 6 px and the result 1; with w = 0.5 the 3 px minimum wins and the result is
    // 1.25.
    return (std::max(w + extraPx, 3.0f) - w) * 0.5f;
}

} // namespace

void MapGlobeNetworkScene::setSimulationErrorEntities(
    const QHash<QUuid, InfrastructureEntity>& errors, const QSet<QUuid>& staleUuids)
{
    // The hash decides what is highlighted and the set merely picks the grey colour, so a UUID
    // that is in the set but not in the hash draws nothing.
    m_simulationErrorEntities = errors;
    m_simulationErrorUuids = staleUuids;
    rebuildHighlights();
}

void MapGlobeNetworkScene::appendEntityHighlight(InfrastructureEntity kind, quint32 renderIndex,
                                                 const QColor& colour,
                                                 float halfWidthAdjustmentPx, float haloPx,
                                                 QList<MapNetworkLinkVertex>* linkOut,
                                                 QList<MapNetworkNodeVertex>* nodeOut) const
{
    const quint64 key = entityKey(kind, renderIndex);
    const QVector4D rgba = rgbaOf(colour);
    if (linkOut) {
        const VertexRun run = m_linkVertexIndices.value(key);
        appendVertexCopies(run.first, run.count, m_linkVertices,
                           [&](MapNetworkLinkVertex* v) {
                               // Replaces the adjustment held by the base vertex. A demand point's
                               // thin attachment line is therefore highlighted at a width worked
                               // out from the link thickness.
                               v->color = rgba;
                               v->halfWidthAdjustmentPx = halfWidthAdjustmentPx;
                           },
                           linkOut);
    }
    // Junction copies depend on nodesVisible, while other kinds are copied whenever the caller
    // passes a node stream.
    if (nodeOut && (kind != InfrastructureEntity::Junction || m_symbology.nodesVisible)) {
        const VertexRun run = m_nodeVertexIndices.value(key);
        appendVertexCopies(run.first, run.count, m_nodeVertices,
                           [&](MapNetworkNodeVertex* v) {
                               v->color = rgba;
                               v->radiusAdjustmentPx = haloPx;
                           },
                           nodeOut);
    }
}

void MapGlobeNetworkScene::rebuildHighlights()
{
    // Clearing comes before any early exit, so a deselected entity or a resolved error leaves no
    // old copies behind.
    m_selectedLinkVertices.clear();
    m_selectedNodeVertices.clear();
    m_diagnosticLinkVertices.clear();
    m_diagnosticNodeVertices.clear();
    // The pixel thickness is used whatever the link size unit.
    const float thickness = float(m_symbology.linkThicknessPx);

    if (!m_selectedEntityUuid.isNull() && m_selectedEntityKind != InfrastructureEntity::None) {
        const InfrastructureEntity errorKind =
            m_simulationErrorEntities.value(m_selectedEntityUuid, InfrastructureEntity::None);
        const auto found = m_entityKeyByUuid.constFind(m_selectedEntityUuid);
        // The upper 32 bits of the key hold the kind and the lower 32 the render index. A
        // selection whose UUID now belongs to another kind gets no highlight.
        if (found != m_entityKeyByUuid.constEnd()
            && (*found >> 32) == quint64(m_selectedEntityKind)) {
            // A selected entity that also has an error needs a wider selection so that both
            // colours can show. At a thickness of 4 px the error copy is 6 px wide and the
            // selection 10 px, which leaves 2 px of selection colour on either side.
            const bool alsoError = errorKind == m_selectedEntityKind;
            const bool modelled = m_use3dIconModels
                && (m_selectedEntityKind == InfrastructureEntity::Reservoir
                    || m_selectedEntityKind == InfrastructureEntity::Tank);
            // Junctions have no billboard; models carry their own selection.
            QList<MapNetworkNodeVertex>* nodeStream =
                m_selectedEntityKind == InfrastructureEntity::Junction || modelled
                ? nullptr
                : &m_selectedNodeVertices;
            appendEntityHighlight(m_selectedEntityKind, quint32(*found & 0xffffffffu),
                                  kSelectionColour,
                                  halfWidthAdjustment(thickness, alsoError ? 6.0f : 2.0f),
                                  alsoError ? 5.0f : 2.0f, &m_selectedLinkVertices, nodeStream);
        }
    }

    for (auto it = m_simulationErrorEntities.constBegin();
         it != m_simulationErrorEntities.constEnd(); ++it) {
        // Errors refer to entities by UUID because render indices belong to the current geometry;
        // the lookup finds the present index again after a rebuild.
        const auto found = m_entityKeyByUuid.constFind(it.key());
        // Not drawn, hidden, or its kind changed since the run.
        if (found == m_entityKeyByUuid.constEnd() || (*found >> 32) != quint64(it.value()))
            continue;
        const QColor& colour =
            m_simulationErrorUuids.contains(it.key()) ? kStaleErrorColour : kErrorColour;
        appendEntityHighlight(it.value(), quint32(*found & 0xffffffffu), colour,
                              halfWidthAdjustment(thickness, 2.0f), 2.0f,
                              &m_diagnosticLinkVertices,
                              it.value() == InfrastructureEntity::Junction
                                  ? nullptr
                                  : &m_diagnosticNodeVertices);
    }
}
