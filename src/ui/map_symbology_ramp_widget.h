#pragma once

#include "config/network_symbology_palette.h"
#include "map/globe/network_symbology_palettes.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QPainter;

// The floating chip that shows the colour and value under the pointer. It
// lives in the host widget so that it can reach beyond the ramp.
class MapSymbologyHoverSwatch : public QWidget {
public:
    explicit MapSymbologyHoverSwatch(QWidget* parent);

    QColor color;
    QString text;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// One layer's legend: a bar in the layer's palette with ticks and value
// labels for the range, a hover swatch, and a palette menu on click. The
// owner writes the range, unit and reset palette and hears every pick
// through onPaletteSelected.
class MapSymbologyRampWidget : public QWidget {
public:
    MapSymbologyRampWidget(QWidget* swatchHost, QWidget* parent = nullptr);
    ~MapSymbologyRampWidget() override;

    // Does nothing when the pair is already shown.
    void setPaletteSelection(NetworkSymbologyPalette palette, bool flipped);
    void updateToolTip();
    QString formatValue(double value) const;
    QSize sizeHint() const override;

    double minimum = 0.0;  // display units
    double maximum = 0.0;
    QString unitText;
    QWidget* swatchHost;
    QPointer<MapSymbologyHoverSwatch> swatch;
    NetworkSymbologyPalette selectedPalette = NetworkSymbologyPalette::Viridis;
    bool selectedFlipped = false;
    NetworkSymbologyPalette defaultPalette = NetworkSymbologyPalette::Viridis;
    bool defaultFlipped = false;
    std::function<void(NetworkSymbologyPalette, bool)> onPaletteSelected;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QRectF rampRect() const;
    bool rangeFinite() const;
    bool rangeUniform() const;
    QColor rampColor(double t) const;
    void hideSwatch();
    // Shows the pair, whether or not it changed.
    void applySelection(NetworkSymbologyPalette palette, bool flipped);
    void notifyPick();
    void showHoverSwatch(double t, bool uniform);
    void showPaletteMenu();
    void drawTicksAndLabels(QPainter& painter, const QRectF& ramp, const QColor& text,
        bool uniform) const;
    int labelCount(QPainter& painter, double barWidth) const;
    QString labelText(int index, int count) const;
};
