/*
 * Draws two pictures on the grid and with the outline pen that paintIcon prepares.
 */
#include "shared_icon_painters.h"

#include "icon_canvas.h"

#include <QPainterPath>
#include <QPolygonF>
#include <QTransform>

namespace {

const QColor kNeedle(230, 140, 40);

} // namespace

void paintDashboard(QPainter& p)
{
    p.setBrush(QColor(240, 244, 248));
    p.drawRoundedRect(QRectF(6, 14, 88, 72), 10, 10);
    p.setBrush(Qt::NoBrush);
    // The upper half of a circle around (50, 58), the point where the needle starts.
    p.drawArc(QRectF(22, 30, 56, 56), 0, 180 * 16);
    p.setPen(QPen(kNeedle, 6.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(50, 58), QPointF(66, 40));
}

void paintGear(QPainter& p)
{
    p.setBrush(QColor(130, 140, 150));
    QPainterPath gear;
    for (int tooth = 0; tooth < 8; ++tooth) {
        QTransform turn;
        turn.translate(50, 50);
        turn.rotate(tooth * 45.0);
        gear.addPolygon(turn.map(QPolygonF(QRectF(-9, -46, 18, 20))));
    }
    gear.addEllipse(QPointF(50, 50), 32, 32);
    // The teeth overlap the body between 26 and 32 units from the centre; merging them leaves one
    // outer outline with no lines inside.
    p.drawPath(gear.simplified());
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(50, 50), 12, 12);
}
