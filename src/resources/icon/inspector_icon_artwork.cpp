/*
 * Builds the list of inspector icons from the painters here and the two shared ones, passing each
 * through paintIcon. A painter starts with the outline pen already set and switches to a coloured
 * or white pen for the details it draws on top.
 */
#include "inspector_icon_artwork.h"

#include "icon_canvas.h"
#include "shared_icon_painters.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QtMath>

namespace {

const QColor kInspectorAccent(230, 140, 40);

void paintChart(QPainter& p)
{
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({{10, 8}, {10, 90}, {94, 90}}));
    // The axes above used the outline pen; the curve gets its own thicker blue one.
    p.setPen(QPen(kIconBlue, 6.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({{18, 72}, {38, 44}, {56, 58}, {74, 24}, {90, 34}}));
}

void paintQualityDrop(QPainter& p)
{
    QPainterPath drop(QPointF(50, 4));
    drop.cubicTo(QPointF(30, 36), QPointF(14, 52), QPointF(14, 66));
    // The positive sweep runs counter-clockwise from the left side through the bottom to the
    // right, giving the drop its round belly.
    drop.arcTo(QRectF(14, 30, 72, 66), 180, 180);
    drop.cubicTo(QPointF(86, 52), QPointF(70, 36), QPointF(50, 4));
    p.setBrush(kIconBlue);
    p.drawPath(drop);
    p.setPen(QPen(Qt::white, 7.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(50, 50), QPointF(50, 80));
    p.drawLine(QPointF(35, 65), QPointF(65, 65));
}

void paintSensor(QPainter& p)
{
    p.setBrush(kInspectorAccent);
    p.drawEllipse(QPointF(50, 62), 12, 12);
    p.setBrush(Qt::NoBrush);
    // Both arcs share the dot's centre (50, 62). Angles count in sixteenths of a degree, so each
    // arc runs from 40 to 140 degrees, evenly about straight up.
    for (double radius : {26.0, 42.0})
        p.drawArc(QRectF(50 - radius, 62 - radius, 2 * radius, 2 * radius), 40 * 16, 100 * 16);
}

void paintLake(QPainter& p)
{
    p.setBrush(QColor(110, 170, 90));
    p.drawEllipse(QRectF(4, 20, 92, 64));
    p.setBrush(kIconBlue);
    p.drawEllipse(QRectF(16, 30, 68, 44));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, 3.0, Qt::SolidLine, Qt::RoundCap));
    // The two waves lie 6 units above and below y = 52, the middle of the water ellipse.
    for (double y : {46.0, 58.0}) {
        QPainterPath wave(QPointF(30, y));
        wave.cubicTo(QPointF(40, y - 5), QPointF(46, y + 5), QPointF(56, y));
        wave.cubicTo(QPointF(62, y - 5), QPointF(66, y + 5), QPointF(72, y));
        p.drawPath(wave);
    }
}

void paintRemove(QPainter& p)
{
    p.setBrush(QColor(215, 50, 50));
    p.drawEllipse(QPointF(50, 50), 44, 44);
    p.setPen(QPen(Qt::white, 12.0, Qt::SolidLine, Qt::RoundCap));
    // The round caps add 6 units at each end, so the bar spans x = 22 to 78 inside the disc.
    p.drawLine(QPointF(28, 50), QPointF(72, 50));
}

} // namespace

QList<EditorIcon> paintInspectorIcons()
{
    return {
        {QStringLiteral("inspector_dash"), paintIcon(80, 80, paintDashboard)},
        {QStringLiteral("settings_2"), paintIcon(80, 80, paintGear)},
        {QStringLiteral("sim_meas"), paintIcon(80, 80, paintChart)},
        {QStringLiteral("inspector_quality"), paintIcon(80, 80, paintQualityDrop)},
        {QStringLiteral("sensor"), paintIcon(80, 80, paintSensor)},
        {QStringLiteral("remove"), paintIcon(80, 80, paintRemove)},
        {QStringLiteral("lake"), paintIcon(300, 210, paintLake)},
    };
}
