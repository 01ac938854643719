/*
 * Lets a widget paint itself onto a device that has a size but no pixels. record() empties the
 * lists and renders the widget. Qt gets the engine from paintEngine(), and the engine follows the
 * painter's transform and clip in updateState() and appends the lines and texts it is given to the
 * owner's lists. The lists describe the latest record() call, so read them before the next one.
 */
#pragma once

#include <QLineF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainterPath>
#include <QRegion>
#include <QStringList>
#include <QTextItem>
#include <QTransform>
#include <QWidget>

#include <optional>

namespace ui_test {

// A paint device that keeps what a widget draws as texts and lines instead
// of pixels, so tests can read labels and count ticks, and see where a text
// went and what of it the clip let through.
class PaintRecorder : public QPaintDevice {
public:
    explicit PaintRecorder(QSize size) : size_(size) {}

    struct PlacedText {
        QString text;
        // Where the glyphs' ascent and descent reach, in device pixels.
        QRectF box;
        // The clip's bounds at the time; none when nothing was clipped.
        std::optional<QRectF> clip;
    };

    QStringList texts;
    QList<PlacedText> placedTexts;
    QList<QLineF> lines;

    void record(QWidget& widget)
    {
        texts.clear();
        placedTexts.clear();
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
            // Matches 96 dots an inch, where 960 pixels are 254 mm. Integer division rounds down:
            // 100 pixels give 26 mm.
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
            return static_cast<int>(devicePixelRatioFScale());
        default:
            return 96;  // every DPI
        }
    }

private:
    class Engine : public QPaintEngine {
    public:
        explicit Engine(PaintRecorder& owner) : QPaintEngine(AllFeatures), owner_(owner) {}
        bool begin(QPaintDevice*) override
        {
            transform_ = QTransform();
            clip_.reset();
            return true;
        }
        bool end() override { return true; }
        void updateState(const QPaintEngineState& state) override
        {
            const QPaintEngine::DirtyFlags dirty = state.state();
            // The transform is taken over first, because a clip in the same update is in the
            // painter's coordinates and must be mapped with the new transform. Disabled clipping
            // is handled last, so it wins over a clip set in that update.
            if (dirty & DirtyTransform)
                transform_ = state.transform();
            if (dirty & DirtyClipRegion)
                clipTo(transform_.map(state.clipRegion()).boundingRect(), state.clipOperation());
            if (dirty & DirtyClipPath)
                clipTo(transform_.map(state.clipPath()).boundingRect(), state.clipOperation());
            if ((dirty & DirtyClipEnabled) && !state.isClipEnabled())
                clip_.reset();
        }
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        // Lines stay in the painter's coordinates, unlike text boxes, which are mapped to the
        // device.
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
        void drawTextItem(const QPointF& baseline, const QTextItem& item) override
        {
            owner_.texts.append(item.text());
            // The painter places text by its baseline: baseline (10, 30), ascent 12, descent 3 and
            // width 40 give a box at (10, 18), 40 wide and 15 high, before the transform.
            const QRectF box(baseline.x(), baseline.y() - item.ascent(), item.width(),
                             item.ascent() + item.descent());
            owner_.placedTexts.append({item.text(), transform_.mapRect(box), clip_});
        }
        Type type() const override { return User; }

    private:
        // Follows the clip as one rectangle in device pixels. Intersecting (0, 0) 100 x 50 with
        // (80, 10) 40 x 20 leaves (80, 10) 20 x 20. Clips that do not meet leave an empty
        // rectangle, which still counts as a clip.
        void clipTo(const QRectF& bounds, Qt::ClipOperation operation)
        {
            if (operation == Qt::NoClip)
                clip_.reset();
            else if (operation == Qt::IntersectClip && clip_)
                clip_ = clip_->intersected(bounds);
            else
                clip_ = bounds;
        }

        PaintRecorder& owner_;
        QTransform transform_;
        std::optional<QRectF> clip_;
    };

    QSize size_;
    // Mutable because the const paintEngine() hands out a non-const pointer.
    mutable Engine engine_{*this};
};

} // namespace ui_test
