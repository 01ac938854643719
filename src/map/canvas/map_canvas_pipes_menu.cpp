/*
 * Answers a context click on a pipe: a vertex in reach is selected and gets a menu, while a
 * segment is selected and a new vertex requested at once, without a menu. Pipes are not changed
 * here; each choice leaves as a signal with the pipe's UUID and an index.
 */
#include "map/canvas/map_canvas_pipes.h"

#include "map/canvas/map_canvas_confirmation.h"

#include <QMenu>

bool MapCanvasPipes::showContextMenuAt(QPointF canvasPoint, QPoint globalPoint,
                                       const MapCanvasMarkers& markers)
{
    // Vertices go first: they also lie on segments, so a segment test would claim the click.
    const PipeVertexHit vertex = pipeVertexAt(canvasPoint);
    if (vertex.isValid()) {
        emit pipeSelectionRequested(vertex.pipeUuid);
        openVertexMenu(vertex, globalPoint);
        return true;
    }
    const PipeSegmentHit segment = pipeSegmentAt(canvasPoint, markers);
    if (!segment.isValid())
        return false;
    // Uses the nearest point on the pipe, not the pointer, so the new vertex starts on the line.
    const CoordinateWGS84 coordinate = mapFromScreen(segment.point);
    emit pipeSelectionRequested(segment.pipeUuid);
    emit pipeVertexAddRequested(segment.pipeUuid, segment.segmentIndex, coordinate);
    return true;
}

void MapCanvasPipes::openVertexMenu(const PipeVertexHit& hit, QPoint globalPoint)
{
    auto* menu = new QMenu(canvasWidget.data());
    // popup() returns at once, so the menu must free itself on closing, and the actions copy the
    // hit.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    connect(menu->addAction(tr("Move vertex")), &QAction::triggered, this,
            [this, hit] { emit pipeVertexMoveRequested(hit.pipeUuid, hit.vertexIndex); });
    connect(menu->addAction(tr("Delete vertex")), &QAction::triggered, this,
            [this, hit] { emit pipeVertexDeleteRequested(hit.pipeUuid, hit.vertexIndex); });
    connect(menu->addAction(tr("Convert to junction")), &QAction::triggered, this,
            [this, hit] { confirmVertexConversion(hit); });
    menu->popup(globalPoint);
}

void MapCanvasPipes::confirmVertexConversion(const PipeVertexHit& hit)
{
    MapCanvasConfirmation::ask(
        canvasWidget.data(), tr("Convert pipe vertex"),
        tr("Do you really want to convert this pipe vertex to a junction?"), this,
        [this, hit] { emit pipeVertexConversionRequested(hit.pipeUuid, hit.vertexIndex); });
}
