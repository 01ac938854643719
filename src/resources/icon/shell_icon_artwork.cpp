/*
 * Builds the list of main window icons, each painter drawing on the grid that paintIcon scales to
 * the final size. The two map pages share paintFoldedMap as a background and add their own symbol
 * over it, and the customers icon calls paintPerson twice. The helpers leave their pen and brush
 * behind, so a painter that draws on top sets its own first.
 */
#include "shell_icon_artwork.h"

#include "icon_canvas.h"

#include <QPainterPath>
#include <QPolygonF>

namespace {

const QColor kAccent(40, 130, 210);
const QColor kPaper(245, 247, 250);
const QColor kLand(120, 180, 110);

// A globe with a meridian and parallels: the overview of everything.
void paintDashboardGlobal(QPainter& p)
{
    p.setBrush(kAccent);
    p.drawEllipse(QPointF(50, 50), 44, 44);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, 4.0));
    p.drawEllipse(QPointF(50, 50), 18, 44);
    p.drawLine(QPointF(6, 50), QPointF(94, 50));
    // The parallels stay inside the globe: 22 units above the centre the circle is about 38 units
    // wide to each side, and the line uses 36.
    p.drawLine(QPointF(14, 28), QPointF(86, 28));
    p.drawLine(QPointF(14, 72), QPointF(86, 72));
}

// A folded map sheet, the base of the two map pages.
void paintFoldedMap(QPainter& p)
{
    p.setBrush(kPaper);
    p.drawPolygon(QPolygonF({{6, 20}, {34, 10}, {66, 20}, {94, 10}, {94, 80}, {66, 90}, {34, 80}, {6, 90}}));
    p.setBrush(kLand);
    // The land has no outline of its own; the folds are drawn after it so that they run across it.
    p.setPen(Qt::NoPen);
    p.drawPolygon(QPolygonF({{12, 60}, {30, 48}, {46, 58}, {46, 82}, {34, 76}, {12, 84}}));
    p.setPen(QPen(kIconOutline, 3.0));
    p.drawLine(QPointF(34, 10), QPointF(34, 80));
    p.drawLine(QPointF(66, 20), QPointF(66, 90));
}

// The map with a pencil across it: edit the network on the map.
void paintMapEdit(QPainter& p)
{
    paintFoldedMap(p);
    p.setPen(QPen(kIconOutline, 4.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(240, 180, 40));
    p.drawPolygon(QPolygonF({{84, 18}, {96, 30}, {52, 74}, {40, 62}}));
    p.setBrush(kIconOutline);
    // The tip shares the edge from (40, 62) to (52, 74) with the pencil's body, so the two join
    // without a gap.
    p.drawPolygon(QPolygonF({{40, 62}, {52, 74}, {34, 80}}));
}

// The map with a marker on it: watch the network and its results.
void paintMapMonitor(QPainter& p)
{
    paintFoldedMap(p);
    p.setPen(QPen(kIconOutline, 4.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(215, 60, 50));
    QPainterPath marker(QPointF(66, 78));
    marker.cubicTo(QPointF(54, 58), QPointF(46, 48), QPointF(46, 38));
    // Continues from (46, 38) clockwise over the top to (86, 38). The circle's centre (66, 38) is
    // also that of the white hole below.
    marker.arcTo(QRectF(46, 18, 40, 40), 180, -180);
    marker.cubicTo(QPointF(86, 48), QPointF(78, 58), QPointF(66, 78));
    p.drawPath(marker);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(66, 38), 8, 8);
}

// Draws a head and shoulders sized by `scale` and placed from the centre of the head, outlined
// with whatever pen is set. The figure extends 50 * scale below that centre, so a head at y = 36
// with scale 1.1 ends at y = 91.
void paintPerson(QPainter& p, QPointF head, double scale, const QColor& fill)
{
    p.setBrush(fill);
    p.drawEllipse(head, 12 * scale, 12 * scale);
    QPainterPath body(QPointF(head.x() - 24 * scale, head.y() + 50 * scale));
    // The shoulders peak about 27.5 * scale below the head's centre, clear of the head, whose
    // radius is 12 * scale.
    body.cubicTo(QPointF(head.x() - 24 * scale, head.y() + 20 * scale),
                 QPointF(head.x() + 24 * scale, head.y() + 20 * scale),
                 QPointF(head.x() + 24 * scale, head.y() + 50 * scale));
    // Closing the path gives the outline its straight bottom edge; a fill alone would not need it.
    body.closeSubpath();
    p.drawPath(body);
}

// Two people: the customers.
void paintUsers(QPainter& p)
{
    // The lighter, smaller figure comes first so that the front one overlaps it.
    paintPerson(p, QPointF(64, 26), 0.9, kAccent.lighter(140));
    paintPerson(p, QPointF(38, 36), 1.1, kAccent);
}

// A bell: alarms.
void paintAlarm(QPainter& p)
{
    p.setBrush(QColor(240, 180, 40));
    QPainterPath bell(QPointF(14, 76));
    bell.cubicTo(QPointF(24, 66), QPointF(24, 56), QPointF(24, 44));
    bell.cubicTo(QPointF(24, 14), QPointF(76, 14), QPointF(76, 44));
    bell.cubicTo(QPointF(76, 56), QPointF(76, 66), QPointF(86, 76));
    // Adds the straight rim from (86, 76) back to (14, 76).
    bell.closeSubpath();
    p.drawPath(bell);
    // The clapper is drawn after the bell and so lies over the rim, reaching from y = 75 to 93.
    p.drawEllipse(QPointF(50, 84), 9, 9);
    p.drawEllipse(QPointF(50, 12), 5, 5);
}

// A written page: the logs.
void paintLog(QPainter& p)
{
    p.setBrush(kPaper);
    p.drawPolygon(QPolygonF({{16, 6}, {66, 6}, {84, 24}, {84, 94}, {16, 94}}));
    p.setPen(QPen(kAccent, 6.0, Qt::SolidLine, Qt::RoundCap));
    for (double y : {36.0, 52.0, 68.0})
        p.drawLine(QPointF(28, y), QPointF(72, y));
    p.drawLine(QPointF(28, 20), QPointF(54, 20));
}

// A drop of water over a ring of pipe: the application.
void paintApplication(QPainter& p)
{
    p.setBrush(QColor(30, 60, 95));
    p.drawRoundedRect(QRectF(4, 4, 92, 92), 18, 18);
    p.setPen(QPen(QColor(170, 200, 225), 7.0));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(50, 54), 32, 32);
    p.setPen(QPen(Qt::white, 3.0));
    p.setBrush(kAccent.lighter(120));
    QPainterPath drop(QPointF(50, 18));
    drop.cubicTo(QPointF(62, 38), QPointF(72, 50), QPointF(72, 62));
    // Runs clockwise from the right side (72, 62) through the bottom to the left side (28, 62),
    // where the last curve climbs back to the tip.
    drop.arcTo(QRectF(28, 40, 44, 44), 0, -180);
    drop.cubicTo(QPointF(28, 50), QPointF(38, 38), QPointF(50, 18));
    p.drawPath(drop);
}

} // namespace

QList<EditorIcon> paintShellIcons()
{
    return {
        {QStringLiteral("dashboard_global"), paintIcon(64, 64, paintDashboardGlobal)},
        {QStringLiteral("map_edit"), paintIcon(64, 64, paintMapEdit)},
        {QStringLiteral("map_monitor"), paintIcon(64, 64, paintMapMonitor)},
        {QStringLiteral("users"), paintIcon(64, 64, paintUsers)},
        {QStringLiteral("alarm"), paintIcon(64, 64, paintAlarm)},
        {QStringLiteral("log"), paintIcon(64, 64, paintLog)},
        {QStringLiteral("zarvo_light_128"), paintIcon(128, 128, paintApplication)},
    };
}
