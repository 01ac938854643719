#pragma once

#include "model/entity_metadata.h"

#include <QColor>
#include <QHash>
#include <QPixmap>
#include <QPointF>
#include <QRectF>
#include <QString>

class QPainter;

// Entity icons at a requested width, cached per path and width, and the two
// rules that place an icon relative to a point, so an icon is hit where it
// is drawn. Failed loads are cached as null pixmaps and never retried.
class MapEntityPixmapRenderer {
public:
    // Values above SelectedStaleError draw as Error.
    enum class Highlight : int {
        None = 0,
        Selected = 1,
        Error = 2,
        SelectedError = 3,
        StaleError = 4,
        SelectedStaleError = 5,
    };

    static QString pixmapPathForEntity(InfrastructureEntity entity);
    static QString cacheKey(const QString& path, int width);
    // The source's silhouette in one colour.
    static QPixmap tintedPixmap(const QPixmap& source, const QColor& colour);

    // Width 0 or less keeps the natural size; the height keeps the aspect.
    QPixmap pixmap(const QString& path, int width) const;
    // Bottom-left corner on the anchor: the icon lies right of and above it.
    QRectF bottomAnchoredRect(QPointF anchor, const QString& path, int width) const;
    QRectF centeredRect(QPointF centre, const QString& path, int width) const;
    bool hitTest(const QString& path, int width, const QRectF& rect, QPointF point) const;
    void paint(QPainter& painter, const QString& path, int width, const QRectF& target,
               Highlight highlight) const;
    void clearCache();

private:
    mutable QHash<QString, QPixmap> cache;
};
