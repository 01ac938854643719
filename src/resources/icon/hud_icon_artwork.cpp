#include "hud_icon_artwork.h"

#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace {

const QColor kInk(35, 45, 60);
const QColor kHalo(255, 255, 255, 210);

// Each image is designed on a 100 x 100 grid; every stroke is drawn twice,
// a wide light halo under a dark line, so it reads on imagery and panels.
using Strokes = std::function<void(QPainterPath&)>;

QImage paintStrokes(int side, double width, const Strokes& strokes)
{
    QPainterPath path;
    strokes(path);
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(side / 100.0, side / 100.0);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kHalo, width + 5.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
    p.setPen(QPen(kInk, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
    p.end();
    return image;
}

void line(QPainterPath& path, double x1, double y1, double x2, double y2)
{
    path.moveTo(x1, y1);
    path.lineTo(x2, y2);
}

void crosshair(QPainterPath& path)
{
    path.addEllipse(QPointF(50, 50), 16, 16);
    line(path, 50, 8, 50, 36);
    line(path, 50, 64, 50, 92);
    line(path, 8, 50, 36, 50);
    line(path, 64, 50, 92, 50);
}

// Four corner brackets: at the corners with their arms towards the centre
// to enter full screen, near the centre with their arms outwards to leave.
void corners(QPainterPath& path, bool enter)
{
    const double reach = enter ? 36.0 : 14.0;
    const double arm = enter ? -22.0 : 22.0;
    for (const double sx : {1.0, -1.0}) {
        for (const double sy : {1.0, -1.0}) {
            const double vx = 50.0 + sx * reach;
            const double vy = 50.0 + sy * reach;
            path.moveTo(vx, vy + sy * arm);
            path.lineTo(vx, vy);
            path.lineTo(vx + sx * arm, vy);
        }
    }
}

void magnifier(QPainterPath& path, bool plus)
{
    path.addEllipse(QPointF(42, 42), 26, 26);
    line(path, 61, 61, 88, 88);
    line(path, 30, 42, 54, 42);
    if (plus)
        line(path, 42, 30, 42, 54);
}

} // namespace

QList<EditorIcon> paintHudIcons()
{
    return {
        {QStringLiteral("crosshair"), paintStrokes(120, 4.0, crosshair)},
        {QStringLiteral("fullscreen"), paintStrokes(64, 9.0, [](QPainterPath& p) { corners(p, true); })},
        {QStringLiteral("fullscreen_undo"), paintStrokes(64, 9.0, [](QPainterPath& p) { corners(p, false); })},
        {QStringLiteral("zoom_in"), paintStrokes(64, 9.0, [](QPainterPath& p) { magnifier(p, true); })},
        {QStringLiteral("zoom_out"), paintStrokes(64, 9.0, [](QPainterPath& p) { magnifier(p, false); })},
    };
}
