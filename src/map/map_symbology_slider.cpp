/*
 * Keeps a slider's tooltip in step with its value and resets it to the default on a right click.
 * The setters for the texts, default and scale only store, so updateToolTip() has to follow them.
 */
#include "map/map_symbology_slider.h"

#include <QContextMenuEvent>
#include <QMouseEvent>

MapSymbologySlider::MapSymbologySlider(int minimum, int maximum, int defaultValue,
                                       const QString& description, const QString& suffix,
                                       QWidget* parent, double displayScale, int decimals)
    : QSlider(Qt::Horizontal, parent), defaultValue_(defaultValue), description_(description),
      suffix_(suffix), displayScale_(displayScale), decimals_(decimals)
{
    setRange(minimum, maximum);
    setValue(defaultValue);
    // Connected after the initial setValue, hence the explicit first update below.
    connect(this, &QSlider::valueChanged, this, [this] { updateToolTip(); });
    updateToolTip();
}

QString MapSymbologySlider::shown(int value) const
{
    return QString::number(value * displayScale_, 'f', decimals_);
}

void MapSymbologySlider::updateToolTip()
{
    setToolTip(QStringLiteral("%1\nCurrent: %2%3\nRange: %4%3 to %5%3\nDefault: %6%3\n"
                              "Right-click to reset.")
                   .arg(description_, shown(value()), suffix_, shown(minimum()), shown(maximum()),
                        shown(defaultValue_)));
}

void MapSymbologySlider::mousePressEvent(QMouseEvent* event)
{
    // A right press is kept from QSlider, so it cannot start a drag or page step.
    if (event->button() != Qt::RightButton) {
        QSlider::mousePressEvent(event);
        return;
    }
    setValue(defaultValue_);
    event->accept();
}

// The keyboard can also raise this event, without any mouse press.
void MapSymbologySlider::contextMenuEvent(QContextMenuEvent* event)
{
    setValue(defaultValue_);
    event->accept();
}
