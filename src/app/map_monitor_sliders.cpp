/*
 * Implements two sliders whose far-left end means Off and whose tooltip tells the current size.
 * Positions are plain integers; the junction slider turns them into sizes through its Scale, the
 * flow slider by a fixed offset of 5. A move goes through QSlider to valueChanged, and the lambda
 * connected in the constructor then refreshes the tooltip. A right press or a context menu request
 * sets the default position instead of reaching QSlider.
 */
#include "app/map_monitor_sliders.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QSignalBlocker>

#include <algorithm>

namespace {

// Position 5 stands for 5 + 5 = 10 px, the default that the tooltip text names.
constexpr int flow_default_position = 5;

} // namespace

JunctionSizeSlider::JunctionSizeSlider(const Scale& scale, QWidget* parent)
    : QSlider(Qt::Horizontal, parent)
{
    reconfigure(scale, scale.defaultSize);
    // setValue(0) re-enters this lambda with 0, and that inner call refreshes the tooltip. Slots
    // connected later get the inner 0 first and then the outer position, so they should read
    // isOff() and size() rather than trust the argument.
    connect(this, &QSlider::valueChanged, this, [this](int position) {
        // Inside the detent snaps to Off, so the detent always reads Off.
        if (position >= 1 && position <= scale_.detent)
            setValue(0);
        else
            updateToolTip();
    });
}

void JunctionSizeSlider::reconfigure(const Scale& scale, int size)
{
    // Blocked signals also keep the constructor's lambda from running, hence the updateToolTip()
    // call at the end. The order matters: positionOf() reads scale_ and maximum(), so the scale
    // and the range must be in place before setValue().
    const QSignalBlocker blocker(this);
    scale_ = scale;
    // With minimum 4, maximum 64 and detent 5 the range is 0 to 66: 0 to 5 read Off, 6 is size 4
    // and 66 is size 64.
    setRange(0, scale.detent + scale.maximum - scale.minimum + 1);
    setSingleStep(1);
    setPageStep(1);
    setValue(positionOf(size));
    updateToolTip();
}

int JunctionSizeSlider::positionOf(int size) const
{
    if (size <= 0)
        return 0;
    // The inverse of size(): with minimum 4 and detent 5, size 12 gives position 14. The lower
    // clamp keeps a small positive size out of the detent: size 2 would land on 4, which reads
    // Off, and is raised to 6, the minimum size.
    return std::clamp(size + scale_.detent - scale_.minimum + 1, scale_.detent + 1, maximum());
}

int JunctionSizeSlider::defaultPosition() const
{
    return scale_.defaultSize < 1 ? 0 : positionOf(scale_.defaultSize);
}

QString JunctionSizeSlider::shown(int steps) const
{
    // Steps are whole numbers and displayScale turns them into the shown unit: 250 steps at 0.1
    // with one decimal read "25.0".
    return QString::number(steps * scale_.displayScale, 'f', scale_.decimals);
}

void JunctionSizeSlider::updateToolTip()
{
    const QString current = isOff() ? QStringLiteral("Off") : shown(size()) + scale_.suffix;
    setToolTip(QStringLiteral("%1\nThe far-left detent is Off; crossing it snaps between Off and the "
                              "minimum useful size.\nCurrent: %2\nActive range: %3%5 to %4%5\n"
                              "Default: %6%5\nRight-click to reset.")
                   .arg(scale_.description, current, shown(scale_.minimum), shown(scale_.maximum),
                        scale_.suffix, shown(scale_.defaultSize)));
}

void JunctionSizeSlider::mousePressEvent(QMouseEvent* event)
{
    // A right press is kept from QSlider, so it resets the value without starting a drag.
    if (event->button() != Qt::RightButton) {
        QSlider::mousePressEvent(event);
        return;
    }
    setValue(defaultPosition());
    event->accept();
}

void JunctionSizeSlider::contextMenuEvent(QContextMenuEvent* event)
{
    // Also covers a menu request from the keyboard. After a right press the slider is already at
    // the default, and setting the same value again emits nothing.
    setValue(defaultPosition());
    event->accept();
}

FlowDirectionSizeSlider::FlowDirectionSizeSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent)
{
    // Position 1 is 6 px and position 19 is 24 px, the limits that the tooltip and
    // normalizeMonitorSymbologySettings() use too.
    setRange(0, 19);
    setSingleStep(1);
    setPageStep(1);
    setValue(flow_default_position);
    // The first value is set before the connection exists, so the tooltip needs this call of its
    // own.
    updateToolTip();
    connect(this, &QSlider::valueChanged, this, [this] { updateToolTip(); });
}

void FlowDirectionSizeSlider::updateToolTip()
{
    const QString current =
        arrowSize() == 0 ? QStringLiteral("Off") : QStringLiteral("%1 px").arg(arrowSize());
    setToolTip(QStringLiteral("Controls the flow-direction arrow size for the current simulation "
                              "timestep.\nThe far-left detent is Off; moving one step right snaps "
                              "directly to the minimum useful size.\nCurrent: %1\nActive range: 6 px "
                              "to 24 px\nDefault: 10 px\nRight-click to reset.")
                   .arg(current));
}

void FlowDirectionSizeSlider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::RightButton) {
        QSlider::mousePressEvent(event);
        return;
    }
    setValue(flow_default_position);
    event->accept();
}

void FlowDirectionSizeSlider::contextMenuEvent(QContextMenuEvent* event)
{
    setValue(flow_default_position);
    event->accept();
}
