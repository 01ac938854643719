/*
 * Gives a painter function a cleared image and a prepared QPainter.
 */
#include "icon_canvas.h"

#include <QPen>

QImage paintIcon(int width, int height, const IconPainter& paint)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Width and height scale separately, so circles turn oval on icons that are not square.
    p.scale(width / 100.0, height / 100.0);
    p.setPen(QPen(kIconOutline, 4.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    paint(p);
    p.end();
    return image;
}
