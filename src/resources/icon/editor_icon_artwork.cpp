/*
 * Builds the list of entity icons by running one painter function per entry through paintIcon,
 * which supplies the outline pen and the scaled grid. Shapes are layered from back to front, so a
 * later shape hides the joints of earlier ones. Many of the images are not square, and the grid is
 * then stretched differently in each direction, so circles and stroke widths have to be judged at
 * the final pixel size.
 */
#include "editor_icon_artwork.h"

#include "icon_canvas.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace {

const QColor kSteel(120, 130, 142);

void paintJunction(QPainter& p)
{
    p.setBrush(kIconBlue);
    p.drawEllipse(QPointF(50, 50), 44, 44);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(50, 50), 16, 16);
}

void paintReservoir(QPainter& p)
{
    p.setBrush(QColor(150, 140, 120));
    p.drawPolygon(QPolygonF({{4, 30}, {96, 30}, {84, 96}, {16, 96}}));
    p.setBrush(kIconBlue);
    p.drawPolygon(QPolygonF({{10, 46}, {90, 46}, {82, 90}, {18, 90}}));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, 3.0));
    // Each wave is two joined curves whose control points lie 6 units above and then below the
    // line y, which makes one crest and one trough per curve.
    for (double y : {58.0, 72.0}) {
        QPainterPath wave(QPointF(22, y));
        wave.cubicTo(QPointF(35, y - 6), QPointF(45, y + 6), QPointF(58, y));
        wave.cubicTo(QPointF(68, y - 6), QPointF(74, y + 6), QPointF(80, y));
        p.drawPath(wave);
    }
}

void paintTower(QPainter& p)
{
    p.setBrush(kSteel);
    p.drawLine(QPointF(30, 55), QPointF(12, 98));
    p.drawLine(QPointF(70, 55), QPointF(88, 98));
    p.drawLine(QPointF(50, 55), QPointF(50, 98));
    p.drawLine(QPointF(22, 78), QPointF(78, 78));
    // The shading runs from x = 6 to 94, exactly the width of the tank drawn with it.
    QLinearGradient shade(QPointF(6, 0), QPointF(94, 0));
    shade.setColorAt(0.0, kIconBlue.lighter(130));
    shade.setColorAt(1.0, kIconBlue.darker(120));
    p.setBrush(shade);
    // Drawn after the legs to cover their upper ends: the tank reaches down to y = 56 and the legs
    // start at 55.
    p.drawRoundedRect(QRectF(6, 4, 88, 52), 12, 12);
}

void paintPipe(QPainter& p)
{
    QLinearGradient shade(QPointF(0, 25), QPointF(0, 75));
    shade.setColorAt(0.0, kSteel.lighter(140));
    shade.setColorAt(1.0, kSteel.darker(130));
    p.setBrush(shade);
    p.drawRect(QRectF(14, 30, 72, 40));
    p.setBrush(kSteel.darker(110));
    // The flanges overlap the pipe body by one unit (3 + 12 = 15 against 14), so no gap shows at
    // the joint.
    p.drawRect(QRectF(3, 18, 12, 64));
    p.drawRect(QRectF(85, 18, 12, 64));
}

void paintPump(QPainter& p)
{
    p.setBrush(QColor(60, 170, 90));
    p.drawEllipse(QPointF(50, 50), 45, 45);
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygonF({{32, 24}, {78, 50}, {32, 76}}));
}

void paintValve(QPainter& p)
{
    p.setBrush(QColor(220, 120, 40));
    p.drawPolygon(QPolygonF({{6, 30}, {50, 58}, {6, 86}}));
    p.drawPolygon(QPolygonF({{94, 30}, {50, 58}, {94, 86}}));
    p.drawLine(QPointF(50, 58), QPointF(50, 16));
    p.setBrush(kSteel);
    p.drawRoundedRect(QRectF(28, 4, 44, 12), 4, 4);
}

void paintDemandPoint(QPainter& p)
{
    p.setBrush(QColor(240, 240, 235));
    p.drawPolygon(QPolygonF({{10, 48}, {50, 8}, {90, 48}, {80, 48}, {80, 94}, {20, 94}, {20, 48}}));
    p.setBrush(kIconBlue);
    QPainterPath drop(QPointF(50, 46));
    drop.cubicTo(QPointF(36, 64), QPointF(38, 84), QPointF(50, 84));
    // Mirrors the first curve about x = 50, for example 36 becomes 64, and so closes the drop at
    // its tip.
    drop.cubicTo(QPointF(62, 84), QPointF(64, 64), QPointF(50, 46));
    p.drawPath(drop);
}

void paintElectricity(QPainter& p)
{
    p.setBrush(QColor(250, 205, 40));
    p.drawPolygon(QPolygonF({{58, 4}, {16, 56}, {46, 56}, {36, 96}, {84, 40}, {54, 40}}));
}

void paintEnergy(QPainter& p)
{
    p.setBrush(kSteel);
    p.drawRect(QRectF(34, 3, 32, 8));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(8, 11, 84, 86), 10, 10);
    p.setBrush(QColor(60, 170, 90));
    // Without a pen the charge level gets no outline and stays apart from the casing.
    p.setPen(Qt::NoPen);
    p.drawRect(QRectF(16, 50, 68, 40));
}

void paintGeomarker(QPainter& p)
{
    QPainterPath pin(QPointF(50, 99));
    pin.cubicTo(QPointF(30, 70), QPointF(4, 52), QPointF(4, 32));
    // Starts at the left end (4, 32), where the curve before it stopped. The negative sweep runs
    // clockwise over the top to (96, 32).
    pin.arcTo(QRectF(4, 1, 92, 62), 180, -180);
    pin.cubicTo(QPointF(96, 52), QPointF(70, 70), QPointF(50, 99));
    p.setBrush(QColor(215, 50, 50));
    p.drawPath(pin);
    p.setBrush(Qt::white);
    // The radii differ to undo the stretch: at 601 x 870 pixels, 16 units across and 11 down both
    // give about 96 pixels, a nearly round hole.
    p.drawEllipse(QPointF(50, 32), 16, 11);
}

} // namespace

// "tower_large" uses the same painter at twice the width and height, so its strokes are twice as
// thick too.
QList<EditorIcon> paintEditorIcons()
{
    return {
        {QStringLiteral("junction"), paintIcon(198, 197, paintJunction)},
        {QStringLiteral("reservoir"), paintIcon(205, 196, paintReservoir)},
        {QStringLiteral("tower"), paintIcon(153, 240, paintTower)},
        {QStringLiteral("tower_large"), paintIcon(306, 480, paintTower)},
        {QStringLiteral("pipe"), paintIcon(686, 365, paintPipe)},
        {QStringLiteral("pump"), paintIcon(212, 173, paintPump)},
        {QStringLiteral("valve"), paintIcon(983, 1136, paintValve)},
        {QStringLiteral("demand_point"), paintIcon(170, 171, paintDemandPoint)},
        {QStringLiteral("electricity"), paintIcon(171, 177, paintElectricity)},
        {QStringLiteral("energy"), paintIcon(123, 194, paintEnergy)},
        {QStringLiteral("geomarker"), paintIcon(601, 870, paintGeomarker)},
    };
}
