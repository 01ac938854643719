/*
 * Paints the colour textures of the tank and the reservoir as square atlases of 2048 x 2048
 * pixels. Both use one plan: the wall fills the left part, a round top view sits in the upper
 * right and the trim lies below it. paintAtlas runs three painters in turn on one image, and each
 * works in pixel coordinates inside its own region. Surfaces are built in layers, a base first,
 * then weathering, seams and fittings, and the order decides what hides what. Random details use
 * fixed seeds, so they repeat from run to run.
 */
#include "map3d_artwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <QRectF>

#include <algorithm>

namespace {

constexpr int kSize = 2048;
// The atlas plan in pixels.
constexpr double kWallRight = 0.625 * kSize;
constexpr double kTopViewBottom = 0.375 * kSize;
// The circle at (1664, 384) with radius 384 just touches the sides of its square, x 1280 to 2048
// and y 0 to 768. Centre, radius and the plan limits above have to change together.
const QPointF kTopViewCentre(0.8125 * kSize, 0.1875 * kSize);
constexpr double kTopViewRadius = 0.1875 * kSize;

const QRectF kWallRegion(0.0, 0.0, kWallRight, kSize);
const QRectF kTrimRegion(kWallRight, kTopViewBottom, kSize - kWallRight,
                         kSize - kTopViewBottom);

// Turns fractions of the atlas into pixels, with v counted from the top. For example (0.625, 0, 1,
// 0.375) is the 768 pixel square around the top view.
QRectF uvRect(double u0, double v0, double u1, double v1)
{
    return QRectF(QPointF(u0 * kSize, v0 * kSize), QPointF(u1 * kSize, v1 * kSize));
}

QImage transparentAtlas()
{
    QImage image(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so the parts no painter covers, such as the corners
    // around the top view, depend on this fill to be clear.
    image.fill(Qt::transparent);
    return image;
}

// A base colour with a soft light from the top and dark towards the foot.
void shadeVertically(QPainter& p, const QRectF& region, const QColor& base)
{
    QLinearGradient gradient(region.topLeft(), region.bottomLeft());
    gradient.setColorAt(0.0, base.lighter(112));
    gradient.setColorAt(0.7, base);
    gradient.setColorAt(1.0, base.darker(125));
    p.fillRect(region, gradient);
}

// Seams between panels are slightly translucent, so a renderer may let
// them read as grooves.
void drawSeams(QPainter& p, const QRectF& region, double columnWidth, double rowHeight,
               bool staggered, const QColor& colour, double width)
{
    p.save();
    // Lines on the border are centred on it, so without the clip half their width would spill into
    // the neighbouring region.
    p.setClipRect(region);
    // Source mode replaces the pixels, alpha included. With normal blending, a translucent line
    // over an opaque wall would leave the wall opaque and the grooves could not be told from the
    // alpha.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    QPen pen(colour, width);
    p.setPen(pen);
    int row = 0;
    // Both steps must be greater than zero or the loops would not end. A last row that does not
    // fit is cut: courses of 80 on a height of 2048 leave 48 pixels for the 26th.
    for (double y = region.top(); y < region.bottom(); y += rowHeight, ++row) {
        p.drawLine(QPointF(region.left(), y), QPointF(region.right(), y));
        // Odd rows move by half a column to form a brick bond; paintStone relies on the same
        // shift.
        const double shift = staggered && row % 2 ? columnWidth / 2.0 : 0.0;
        for (double x = region.left() + shift; x < region.right(); x += columnWidth)
            p.drawLine(QPointF(x, y), QPointF(x, std::min(y + rowHeight, region.bottom())));
    }
    p.restore();
}

// Faint blotches so large surfaces do not look flat.
void weather(QPainter& p, const QRectF& region, const QColor& tint, int count, quint32 seed)
{
    QRandomGenerator random(seed);
    p.save();
    // Centres fall inside the region but blotches reach up to 110 pixels further, so the clip
    // keeps them off the other regions.
    p.setClipRect(region);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < count; ++i) {
        const QPointF centre(region.left() + random.bounded(region.width()),
                             region.top() + random.bounded(region.height()));
        const double radius = 20.0 + random.bounded(90.0);
        QRadialGradient gradient(centre, radius);
        QColor inner = tint;
        inner.setAlpha(40 + random.bounded(40));
        // The same tint at alpha 0 lets each blotch fade out without a visible edge.
        QColor outer = tint;
        outer.setAlpha(0);
        gradient.setColorAt(0.0, inner);
        gradient.setColorAt(1.0, outer);
        p.setBrush(gradient);
        p.drawEllipse(centre, radius, radius);
    }
    p.restore();
}

// Paints `paintInside` clipped to the round top view; outside stays clear.
template <typename Paint>
void paintTopView(QPainter& p, Paint paintInside)
{
    QPainterPath circle;
    circle.addEllipse(kTopViewCentre, kTopViewRadius, kTopViewRadius);
    p.save();
    p.setClipPath(circle);
    paintInside();
    p.restore();
}

void paintLadder(QPainter& p, double left, double right, double top, double bottom)
{
    const QColor steel(70, 74, 80);
    p.setPen(QPen(steel, 10.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(left, top), QPointF(left, bottom));
    p.drawLine(QPointF(right, top), QPointF(right, bottom));
    p.setPen(QPen(steel, 7.0, Qt::SolidLine, Qt::RoundCap));
    // The first rung sits 24 pixels below the top, and the rest follow every 44 pixels.
    for (double y = top + 24.0; y < bottom; y += 44.0)
        p.drawLine(QPointF(left, y), QPointF(right, y));
}

void paintDoor(QPainter& p, const QRectF& door)
{
    p.setPen(QPen(QColor(55, 58, 62), 12.0));
    p.setBrush(QColor(96, 104, 112));
    p.drawRect(door);
    p.setPen(QPen(QColor(80, 86, 92), 4.0));
    p.drawLine(QPointF(door.left() + 20.0, door.center().y()),
               QPointF(door.right() - 20.0, door.center().y()));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 190, 120));
    p.drawEllipse(QPointF(door.right() - 28.0, door.center().y() + 30.0), 9.0, 9.0);
}

void paintTankWall(QPainter& p)
{
    shadeVertically(p, kWallRegion, QColor(176, 190, 200));
    weather(p, kWallRegion, QColor(120, 110, 95), 140, 17);
    // Seams come after the weathering, because Source mode would otherwise let later blotches tint
    // them and raise their alpha. The bands, ladder and door then cover the seams where they lie.
    drawSeams(p, kWallRegion, 160.0, 256.0, false, QColor(60, 70, 80, 170), 5.0);
    // A maintenance band near the top and the foot.
    p.fillRect(QRectF(0.0, 40.0, kWallRight, 28.0), QColor(40, 96, 150));
    p.fillRect(QRectF(0.0, kSize - 90.0, kWallRight, 40.0), QColor(120, 128, 134));
    paintLadder(p, 900.0, 950.0, 60.0, kSize - 60.0);
    // The door spans x = 550.4 to 729.6, centred on 640, the middle of the wall, and stays clear
    // of the ladder at 900.
    paintDoor(p, uvRect(0.26875, 0.73, 0.35625, 0.89));
}

void paintTankRoof(QPainter& p)
{
    paintTopView(p, [&p] {
        QRadialGradient gradient(kTopViewCentre, kTopViewRadius);
        gradient.setColorAt(0.0, QColor(205, 212, 218));
        gradient.setColorAt(1.0, QColor(140, 150, 160));
        p.fillRect(uvRect(0.625, 0.0, 1.0, 0.375), gradient);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(90, 100, 110, 180), 4.0));
        // Gives six rings, from radius 60 to 380, the last just inside the rim at 384.
        for (double r = 60.0; r < kTopViewRadius; r += 64.0)
            p.drawEllipse(kTopViewCentre, r, r);
        // Roof sheets meet along radial seams.
        for (int i = 0; i < 24; ++i) {
            // Saved and restored for each seam, so the rotation starts afresh: 24 steps of 15
            // degrees make the full circle.
            p.save();
            p.translate(kTopViewCentre);
            p.rotate(15.0 * i);
            p.drawLine(QPointF(40.0, 0.0), QPointF(kTopViewRadius, 0.0));
            p.restore();
        }
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(110, 118, 126));
        p.drawEllipse(kTopViewCentre, 40.0, 40.0);
    });
}

void paintTankTrim(QPainter& p)
{
    shadeVertically(p, kTrimRegion, QColor(150, 156, 162));
    drawSeams(p, kTrimRegion, 128.0, 128.0, false, QColor(90, 96, 102, 190), 4.0);
    // Rivets along the panel edges.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(110, 116, 122));
    // Rivets lie 16 pixels below each horizontal seam, since the rows use the same 128 pixel step
    // as the seams.
    for (double y = kTrimRegion.top() + 16.0; y < kTrimRegion.bottom(); y += 128.0)
        for (double x = kTrimRegion.left() + 16.0; x < kTrimRegion.right(); x += 32.0)
            p.drawEllipse(QPointF(x, y), 4.0, 4.0);
}

// Fills `region` and scatters short ripples over it. It sets no clip, and ripples near an edge can
// reach past the region, so the caller has to clip, as paintTopView does.
void paintWater(QPainter& p, const QRectF& region, const QPointF& centre, double radius)
{
    QRadialGradient gradient(centre, radius);
    gradient.setColorAt(0.0, QColor(64, 150, 190));
    gradient.setColorAt(1.0, QColor(22, 84, 128));
    p.fillRect(region, gradient);
    QRandomGenerator random(5);
    p.setPen(QPen(QColor(200, 230, 245, 110), 3.0));
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 90; ++i) {
        const QPointF at(region.left() + random.bounded(region.width()),
                         region.top() + random.bounded(region.height()));
        const double length = 12.0 + random.bounded(40.0);
        // Takes the upper part, 20 to 160 degrees, of an ellipse 12 pixels high, which gives a
        // shallow crest.
        p.drawArc(QRectF(at.x() - length, at.y() - 6.0, 2.0 * length, 12.0), 20 * 16, 140 * 16);
    }
}

void paintStone(QPainter& p, const QRectF& region, const QColor& base, double blockWidth,
                double courseHeight, quint32 seed)
{
    p.fillRect(region, base);
    QRandomGenerator random(seed);
    p.save();
    p.setClipRect(region);
    p.setPen(Qt::NoPen);
    int row = 0;
    for (double y = region.top(); y < region.bottom(); y += courseHeight, ++row) {
        // Starting half a block to the left fills the beginning of odd rows. With a width of 160
        // the edges fall at -80, 80 and 240, matching the joints drawSeams places at 80 and 240.
        const double shift = row % 2 ? blockWidth / 2.0 : 0.0;
        for (double x = region.left() - shift; x < region.right(); x += blockWidth) {
            // A factor under 100 makes the colour lighter, so the range of 90 to 119 gives stones
            // on both sides of the base colour.
            p.setBrush(base.darker(90 + random.bounded(30)));
            p.drawRect(QRectF(x, y, blockWidth, courseHeight));
        }
    }
    p.restore();
    drawSeams(p, region, blockWidth, courseHeight, true, QColor(70, 66, 60, 200), 6.0);
}

void paintReservoirWall(QPainter& p)
{
    paintStone(p, kWallRegion, QColor(150, 140, 124), 160.0, 80.0, 23);
    weather(p, kWallRegion, QColor(70, 80, 50), 120, 29);
    // The spillway opening with water running down it.
    const QRectF spillway = uvRect(0.25, 0.55, 0.375, 0.985);
    // The frame extends 14 pixels to the left, the top and the right but not below, where the
    // water runs out.
    p.fillRect(spillway.adjusted(-14.0, -14.0, 14.0, 0.0), QColor(90, 84, 76));
    QLinearGradient fall(spillway.topLeft(), spillway.bottomLeft());
    fall.setColorAt(0.0, QColor(40, 110, 160));
    fall.setColorAt(1.0, QColor(180, 220, 240));
    p.fillRect(spillway, fall);
    p.setPen(QPen(QColor(230, 245, 255, 150), 4.0));
    for (double x = spillway.left() + 20.0; x < spillway.right(); x += 36.0)
        p.drawLine(QPointF(x, spillway.top() + 10.0), QPointF(x + 6.0, spillway.bottom()));
}

void paintReservoirWater(QPainter& p)
{
    paintTopView(p, [&p] {
        paintWater(p, uvRect(0.625, 0.0, 1.0, 0.375), kTopViewCentre, kTopViewRadius);
    });
}

void paintReservoirTrim(QPainter& p)
{
    paintStone(p, kTrimRegion, QColor(206, 200, 186), 192.0, 96.0, 31);
}

// Runs the painters from left to right on one image. Each call is wrapped in save and restore, so
// pens, brushes and clips do not carry over to the next, while the antialiasing set before them
// stays on.
template <typename... Painters>
QImage paintAtlas(Painters... painters)
{
    QImage image = transparentAtlas();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    (
        [&] {
            p.save();
            painters(p);
            p.restore();
        }(),
        ...);
    p.end();
    // Painting uses premultiplied colours; the result is converted to plain alpha with bytes in
    // the order red, green, blue, alpha.
    return image.convertToFormat(QImage::Format_RGBA8888);
}

} // namespace

QImage paintTankAlbedo()
{
    return paintAtlas(paintTankWall, paintTankRoof, paintTankTrim);
}

// Keeps the tank's plan, with a water surface in the round view where the tank has its roof.
QImage paintReservoirAlbedo()
{
    return paintAtlas(paintReservoirWall, paintReservoirWater, paintReservoirTrim);
}
