#pragma once

#include <QSlider>
#include <QString>

// Junction size with a far-left detent: positions 0 to the detent read Off,
// position p above it means minimum + (p - detent - 1) display steps.
class JunctionSizeSlider : public QSlider {
    Q_OBJECT

public:
    struct Scale {
        int minimum = 0;
        int maximum = 0;
        int defaultSize = 0;
        int detent = 0;
        double displayScale = 1.0;
        int decimals = 0;
        QString suffix;
        QString description;
    };

    JunctionSizeSlider(const Scale& scale, QWidget* parent);

    // Reconfigures without emitting, at the position of the given size.
    void reconfigure(const Scale& scale, int size);
    const Scale& scale() const { return scale_; }
    bool isOff() const { return value() <= scale_.detent; }
    // Display steps of the current position; meaningful only when not Off.
    int size() const { return scale_.minimum + value() - scale_.detent - 1; }
    int positionOf(int size) const;
    void updateToolTip();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QString shown(int steps) const;
    int defaultPosition() const;

    Scale scale_;
};

// Flow arrows: position 0 is Off, position p means p + 5 px.
class FlowDirectionSizeSlider : public QSlider {
    Q_OBJECT

public:
    explicit FlowDirectionSizeSlider(QWidget* parent);

    // 0 for Off, else the arrow size in pixels.
    int arrowSize() const { return value() == 0 ? 0 : value() + 5; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void updateToolTip();
};
