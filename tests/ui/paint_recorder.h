/*
 * Renders a widget into two lists, one of texts and one of lines, in place of pixels. record
 * empties the lists and starts the rendering; Qt then fetches the engine from paintEngine, and the
 * engine's callbacks append to the lists of the device that owns it. Paths, polygons and pixmaps
 * are dropped, so a tick drawn as one of those is not counted.
 */
#pragma once

#include <QLineF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QStringList>
#include <QTextItem>
#include <QWidget>

namespace ui_test {

// A paint device that keeps what a widget draws as texts and lines instead
// of pixels, so tests can read labels and count ticks.
class PaintRecorder : public QPaintDevice {
public:
    explicit PaintRecorder(QSize size) : size_(size) {}

    QStringList texts;
    QList<QLineF> lines;

    void record(QWidget& widget)
    {
        texts.clear();
        lines.clear();
        widget.render(this, QPoint(), QRegion(), QWidget::DrawChildren);
    }

    QPaintEngine* paintEngine() const override { return &engine_; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return size_.width();
        case PdmHeight:
            return size_.height();
        case PdmWidthMM:
            // At 96 dots per inch a pixel is 25.4 / 96 mm. Scaled by ten it stays in integers: 960
            // pixels give 254 mm.
            return size_.width() * 254 / 960;
        case PdmHeightMM:
            return size_.height() * 254 / 960;
        case PdmNumColors:
            return 0x7fffffff;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            // Qt reads this metric as a fixed-point number, so the ratio of 1 is given as the
            // scale itself.
            return static_cast<int>(devicePixelRatioFScale());
        default:
            return 96;  // every DPI
        }
    }

private:
    class Engine : public QPaintEngine {
    public:
        explicit Engine(PaintRecorder& owner) : QPaintEngine(AllFeatures), owner_(owner) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        // AllFeatures tells Qt that the engine applies transforms itself. With the state ignored,
        // lines are kept in the painter's own coordinates.
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawLines(const QLineF* lines, int count) override
        {
            for (int i = 0; i < count; ++i)
                owner_.lines.append(lines[i]);
        }
        void drawLines(const QLine* lines, int count) override
        {
            for (int i = 0; i < count; ++i)
                owner_.lines.append(QLineF(lines[i]));
        }
        void drawTextItem(const QPointF&, const QTextItem& item) override
        {
            owner_.texts.append(item.text());
        }
        Type type() const override { return User; }

    private:
        PaintRecorder& owner_;
    };

    QSize size_;
    // Mutable because paintEngine is const but must return a non-const pointer.
    mutable Engine engine_{*this};
};

} // namespace ui_test
