#include "control_icon_artwork.h"

#include "icon_canvas.h"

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

} // namespace

QList<EditorIcon> paintControlIcons()
{
    return {
        {QStringLiteral("target"), paintIcon(56, 56, paintTarget)},
        {QStringLiteral("download_export"), paintIcon(56, 56, paintDownloadExport)},
    };
}
