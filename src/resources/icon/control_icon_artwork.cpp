/*
 * Builds the list of control bar icons by giving paintIcon a pixel size and a painter function for
 * each entry. The run states are drawn in layers: paintRunDisc lays down the disc and leaves a pen
 * and brush for the symbol, paintSimulationStart adds the triangle, and paintBadgedStart shrinks
 * that whole picture and leaves a pen for the mark in the badge. The symbol or mark therefore has
 * to follow its helper directly. Painters may leave pen and brush changed, since paintIcon makes a
 * new QPainter for each image.
 */
#include "control_icon_artwork.h"

#include "icon_canvas.h"
#include "shared_icon_painters.h"

#include <QPainterPath>
#include <QPolygonF>

#include <utility>

namespace {

// A cross-hair over concentric rings: bring the network into view.
void paintTarget(QPainter& p)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kIconOutline, 6.0, Qt::SolidLine, Qt::RoundCap));
    p.drawEllipse(QPointF(50, 50), 34, 34);
    // The spokes cross the ring, which lies 34 units from the centre, and stop at 28 and 72, so a
    // gap stays before the dot that reaches from 39 to 61.
    for (const auto& [from, to] : {std::pair{QPointF(50, 4), QPointF(50, 28)},
                                   std::pair{QPointF(50, 72), QPointF(50, 96)},
                                   std::pair{QPointF(4, 50), QPointF(28, 50)},
                                   std::pair{QPointF(72, 50), QPointF(96, 50)}})
        p.drawLine(from, to);
    p.setPen(Qt::NoPen);
    p.setBrush(kIconBlue);
    p.drawEllipse(QPointF(50, 50), 11, 11);
}

// An arrow coming down into an open tray: bring a project in.
void paintDownloadExport(QPainter& p)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kIconOutline, 7.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath tray(QPointF(10, 62));
    tray.lineTo(10, 90);
    tray.lineTo(90, 90);
    tray.lineTo(90, 62);
    p.drawPath(tray);
    p.setPen(QPen(kIconOutline, 4.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(kIconBlue);
    p.drawPolygon(QPolygonF({{40, 6}, {60, 6}, {60, 40}, {76, 40}, {50, 72}, {24, 40}, {40, 40}}));
}

// The run button: a round button with a play triangle, or a stop square while
// a run is going. The finished states add a badge to the play button.
void paintRunDisc(QPainter& p, const QColor& fill)
{
    p.setPen(QPen(kIconOutline, 4.0));
    p.setBrush(fill);
    p.drawEllipse(QPointF(50, 50), 44, 44);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
}

void paintSimulationStart(QPainter& p)
{
    paintRunDisc(p, QColor(45, 160, 90));
    // The corners average x = (38 + 74 + 38) / 3 = 50, which balances the triangle on the disc's
    // centre although its bounding box lies further right.
    p.drawPolygon(QPolygonF({{38, 28}, {74, 50}, {38, 72}}));
}

void paintSimulationStop(QPainter& p)
{
    paintRunDisc(p, QColor(205, 60, 50));
    p.drawRoundedRect(QRectF(32, 32, 36, 36), 4, 4);
}

// The play button moved up and left to make room for a badge in the corner.
void paintBadgedStart(QPainter& p, const QColor& badge)
{
    p.save();
    // A coordinate x lands at 0.88x - 6, so the disc's centre moves from 50 to 38. The restore
    // below brings the badge back to the plain grid.
    p.translate(-6, -6);
    p.scale(0.88, 0.88);
    paintSimulationStart(p);
    p.restore();
    // The white rim separates the badge from the disc under it: the shrunken disc reaches x =
    // 76.7, while the badge starts at 52.
    p.setPen(QPen(Qt::white, 4.0));
    p.setBrush(badge);
    p.drawEllipse(QPointF(74, 74), 22, 22);
    p.setPen(QPen(Qt::white, 6.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
}

void paintSimulationSuccess(QPainter& p)
{
    paintBadgedStart(p, QColor(35, 140, 70));
    p.drawPolyline(QPolygonF({{63, 74}, {71, 82}, {85, 66}}));
}

void paintSimulationWarning(QPainter& p)
{
    paintBadgedStart(p, QColor(230, 160, 20));
    p.drawLine(QPointF(74, 62), QPointF(74, 76));
    // With a round cap a single point becomes a dot as wide as the pen, here 6 units.
    p.drawPoint(QPointF(74, 86));
}

void paintSimulationError(QPainter& p)
{
    paintBadgedStart(p, QColor(205, 50, 45));
    p.drawLine(QPointF(66, 66), QPointF(82, 82));
    p.drawLine(QPointF(82, 66), QPointF(66, 82));
}

// A floppy disk: keep the network as a file.
void paintSave(QPainter& p)
{
    p.setPen(QPen(kIconOutline, 5.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(kIconBlue);
    p.drawPolygon(QPolygonF({{10, 10}, {76, 10}, {90, 24}, {90, 90}, {10, 90}}));
    p.setBrush(QColor(225, 230, 236));
    p.drawRect(QRectF(26, 10, 44, 26));
    p.setBrush(Qt::white);
    // The label ends at y = 52 + 38 = 90, flush with the bottom edge of the body.
    p.drawRect(QRectF(22, 52, 56, 38));
    p.setBrush(kIconOutline);
    p.drawRect(QRectF(54, 16, 10, 14));
}

} // namespace

QList<EditorIcon> paintControlIcons()
{
    return {
        {QStringLiteral("target"), paintIcon(56, 56, paintTarget)},
        {QStringLiteral("download_export"), paintIcon(56, 56, paintDownloadExport)},
        {QStringLiteral("simulation_start"), paintIcon(104, 104, paintSimulationStart)},
        {QStringLiteral("simulation_stop"), paintIcon(104, 104, paintSimulationStop)},
        {QStringLiteral("simulation_success"), paintIcon(104, 104, paintSimulationSuccess)},
        {QStringLiteral("simulation_warning"), paintIcon(104, 104, paintSimulationWarning)},
        {QStringLiteral("simulation_error"), paintIcon(104, 104, paintSimulationError)},
        {QStringLiteral("dashboard"), paintIcon(50, 50, paintDashboard)},
        {QStringLiteral("settings"), paintIcon(50, 50, paintGear)},
        {QStringLiteral("save"), paintIcon(50, 50, paintSave)},
    };
}
