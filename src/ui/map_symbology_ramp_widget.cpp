/*
 * Draws a value range as a colour bar with ticks and labels, shows the value and colour under the
 * cursor in a floating swatch, and opens a popup menu for choosing colours. Painting, hover and
 * tooltip all read the same range and the same selected palette and direction. Changes of
 * selection go through applySelection, which refreshes the display; picks from the menu are then
 * also reported through notifyPick, while setPaletteSelection alone reports nothing. The swatch
 * lives in a separate host widget so that it can reach beyond the ramp, and therefore has to be
 * hidden explicitly.
 */
#include "ui/map_symbology_ramp_widget.h"

#include "config/map_legend_value_text.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QWidgetAction>

#include <algorithm>
#include <cmath>

namespace {

constexpr int ramp_height = 54;
constexpr int row_button_height = 26;
const QString middle_dot = QStringLiteral(" \u00B7 ");

QPen outlinePen(const QColor& color)
{
    return QPen(color, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

// Where a label sits along the bar, relative to the bar's left end: the
// first flush left, the last flush right, the others centred on their tick.
struct LabelSpan {
    double left;
    double right;
    Qt::Alignment alignment;
};

// The division is reached only for inner labels, so count is at least 3 there. On a 240 px bar
// with 7 labels of 30 px, the first spans 0 to 30, the second is centred on 40 and spans 25 to 55,
// and the last spans 210 to 240.
LabelSpan labelSpan(int index, int count, double width, double barWidth)
{
    if (index == 0)
        return {0.0, width, Qt::AlignLeft};
    if (index == count - 1)
        return {barWidth - width, barWidth, Qt::AlignRight};
    const double centre = barWidth * index / (count - 1);
    return {centre - width / 2.0, centre + width / 2.0, Qt::AlignHCenter};
}

// Shows the palette in its unflipped direction, with its seven stops spread evenly from 0 to 1.
QPixmap paletteIcon(NetworkSymbologyPalette palette)
{
    QPixmap pixmap(112, 16);
    pixmap.fill(Qt::transparent);
    QLinearGradient gradient(0, 0, pixmap.width(), 0);
    const NetworkSymbologyPaletteStops& stops = networkSymbologyPaletteColors(palette);
    for (int i = 0; i < 7; ++i)
        gradient.setColorAt(i / 6.0, stops[static_cast<size_t>(i)]);
    QPainter painter(&pixmap);
    painter.fillRect(pixmap.rect(), gradient);
    painter.setPen(QPen(QColor(0, 0, 0, 120), 1));
    // The rectangle is one pixel smaller because the pen draws its right and bottom lines just
    // outside it, which would fall off the pixmap.
    painter.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    return pixmap;
}

} // namespace

MapSymbologyHoverSwatch::MapSymbologyHoverSwatch(QWidget* parent)
    : QWidget(parent)
{
}

void MapSymbologyHoverSwatch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(outlinePen(palette().color(QPalette::Mid)));
    painter.setBrush(color);
    // The half-pixel inset centres the 1 px outline on whole pixels, so antialiasing does not blur
    // its straight edges.
    painter.drawRoundedRect(QRectF(0.5, 0.5, width() - 1, height() - 1), 4, 4);
    QFont font = painter.font();
    font.setWeight(QFont::Bold);
    font.setPointSizeF(font.pointSizeF() + 1);
    painter.setFont(font);
    const QRect textRect = rect().adjusted(4, 2, -4, -2);
    // A dark copy shifted by one pixel lies under the white text, which keeps the value readable
    // on light ramp colours.
    painter.setPen(QColor(0, 0, 0, 180));
    painter.drawText(textRect.translated(1, 1), Qt::AlignCenter, text);
    painter.setPen(Qt::white);
    painter.drawText(textRect, Qt::AlignCenter, text);
}

MapSymbologyRampWidget::MapSymbologyRampWidget(QWidget* swatchHost, QWidget* parent)
    : QWidget(parent), swatchHost(swatchHost), swatch(new MapSymbologyHoverSwatch(swatchHost))
{
    // The swatch may lie over the ramp; if it took mouse events, the ramp would get a leave event
    // and hide it again.
    swatch->setAttribute(Qt::WA_TransparentForMouseEvents);
    swatch->setAttribute(Qt::WA_NoSystemBackground);
    swatch->setFixedSize(96, 52);
    swatch->hide();
    setMouseTracking(true);
    setFixedHeight(ramp_height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

MapSymbologyRampWidget::~MapSymbologyRampWidget()
{
    // The swatch belongs to the host, which may outlive this ramp.
    delete swatch.data();
}

// Does nothing for an unchanged selection and does not call onPaletteSelected, so a caller can set
// the state without having it reported back.
void MapSymbologyRampWidget::setPaletteSelection(NetworkSymbologyPalette palette, bool flipped)
{
    if (palette == selectedPalette && flipped == selectedFlipped)
        return;
    applySelection(palette, flipped);
}

void MapSymbologyRampWidget::applySelection(NetworkSymbologyPalette palette, bool flipped)
{
    selectedPalette = palette;
    selectedFlipped = flipped;
    // A visible swatch still has a colour of the former palette; the next mouse move brings it
    // back with the new one.
    hideSwatch();
    updateToolTip();
    update();
}

void MapSymbologyRampWidget::updateToolTip()
{
    // The unit brings its own leading space, so an empty unit leaves no gap after the numbers.
    const QString unit = unitText.isEmpty() ? QString() : QStringLiteral(" %1").arg(unitText);
    QString colors = networkSymbologyPaletteName(selectedPalette);
    if (selectedFlipped)
        colors += middle_dot + QStringLiteral("flipped");
    // All four texts go in with a single arg call, so a percent sign in a unit or palette name is
    // not taken for another placeholder.
    setToolTip(QStringLiteral("Minimum: %1%3\nMaximum: %2%3\nColors: %4\nClick to choose colors")
                   .arg(formatValue(minimum), formatValue(maximum), unit, colors));
}

QString MapSymbologyRampWidget::formatValue(double value) const
{
    return mapLegendValueText(value);
}

QSize MapSymbologyRampWidget::sizeHint() const
{
    return QSize(220, ramp_height);
}

// Painting, clicks and hover share this rectangle. At the hinted width of 220 the bar is 206 px
// wide and runs from y 4 to 20, which leaves the rest of the fixed height to ticks and labels.
QRectF MapSymbologyRampWidget::rampRect() const
{
    return QRectF(7, 4, width() - 14, 16);
}

bool MapSymbologyRampWidget::rangeFinite() const
{
    return std::isfinite(minimum) && std::isfinite(maximum);
}

// Adding 1 keeps the relative comparison usable around zero: 0 to 1e-13 counts as uniform, 0 to
// 0.001 does not. Callers check rangeFinite first.
bool MapSymbologyRampWidget::rangeUniform() const
{
    return qFuzzyCompare(1.0 + minimum, 1.0 + maximum);
}

QColor MapSymbologyRampWidget::rampColor(double t) const
{
    return networkSymbologyInterpolatedRampColor(t, selectedPalette, selectedFlipped);
}

void MapSymbologyRampWidget::hideSwatch()
{
    if (swatch)
        swatch->hide();
}

void MapSymbologyRampWidget::mousePressEvent(QMouseEvent* event)
{
    // Presses beside the bar, such as on the labels, and other buttons get the default handling.
    if (event->button() != Qt::LeftButton || !rampRect().contains(event->position())) {
        QWidget::mousePressEvent(event);
        return;
    }
    hideSwatch();
    showPaletteMenu();
    event->accept();
}

void MapSymbologyRampWidget::mouseMoveEvent(QMouseEvent* event)
{
    const QRectF ramp = rampRect();
    const QPointF position = event->position();
    if (rangeFinite() && ramp.contains(position)) {
        // With the widget 220 px wide, a cursor at x 110 gives (110 - 7) / 206 = 0.5, the middle
        // of the range.
        const double t = std::clamp((position.x() - ramp.x()) / ramp.width(), 0.0, 1.0);
        showHoverSwatch(t, rangeUniform());
        setCursor(Qt::CrossCursor);
    } else {
        hideSwatch();
        unsetCursor();
    }
    QWidget::mouseMoveEvent(event);
}

void MapSymbologyRampWidget::leaveEvent(QEvent* event)
{
    hideSwatch();
    unsetCursor();
    QWidget::leaveEvent(event);
}

// The swatch is not a child of this widget, so it would stay on the host when the ramp is hidden.
void MapSymbologyRampWidget::hideEvent(QHideEvent* event)
{
    hideSwatch();
    QWidget::hideEvent(event);
}

void MapSymbologyRampWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor text = palette().brush(QPalette::Text).color();
    painter.setPen(outlinePen(palette().brush(QPalette::Mid).color()));
    const QRectF ramp = rampRect();
    // Stops before any colour or label is computed from a NaN or infinite limit.
    if (!rangeFinite()) {
        painter.setBrush(palette().brush(QPalette::AlternateBase));
        painter.drawRoundedRect(ramp, 4, 4);
        painter.setPen(text);
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("No finite values"));
        return;
    }
    const bool uniform = rangeUniform();
    if (uniform) {
        // A range without extent has no direction, so the whole bar takes the middle colour; the
        // hover swatch uses the same one.
        painter.setBrush(rampColor(0.5));
    } else {
        QLinearGradient gradient(ramp.x(), ramp.y(), ramp.x() + ramp.width(), ramp.y());
        for (int i = 0; i <= 6; ++i)
            gradient.setColorAt(i / 6.0, rampColor(i / 6.0));
        painter.setBrush(gradient);
    }
    painter.drawRoundedRect(ramp, 4, 4);
    drawTicksAndLabels(painter, ramp, text, uniform);
}

// The labels divide the range evenly: from 10 to 70 with 7 labels, index 1 stands for 10 + 60 / 6
// = 20. count must be at least 2.
QString MapSymbologyRampWidget::labelText(int index, int count) const
{
    const double fraction = static_cast<double>(index) / (count - 1);
    return formatValue(minimum + (maximum - minimum) * fraction);
}

// Picks the largest of 7, 5 or 3 labels that fits, measured with the painter's current font, so
// the label font must be set before the call. With 30 px labels on a 240 px bar, 7 fail because
// the second starts at 25, before the first ends at 30; with 5 the second starts at 45 and the
// narrowest gap is 15 px, which is enough unless two spaces are wider.
int MapSymbologyRampWidget::labelCount(QPainter& painter, double barWidth) const
{
    const QFontMetricsF metrics(painter.font(), painter.device());
    const double gap = std::max(metrics.horizontalAdvance(QStringLiteral("  ")), 6.0);
    for (const int count : {7, 5}) {
        bool fits = true;
        double previousRight = 0.0;
        for (int i = 0; i < count && fits; ++i) {
            // The 2 px of slack must match the width used in drawTicksAndLabels, or the labels
            // drawn would differ from those measured.
            const double width = metrics.horizontalAdvance(labelText(i, count)) + 2.0;
            const LabelSpan span = labelSpan(i, count, width, barWidth);
            fits = span.left >= 0.0 && span.right <= barWidth
                && (i == 0 || span.left - previousRight >= gap);
            previousRight = span.right;
        }
        if (fits)
            return count;
    }
    // The fallback is returned without being measured.
    return 3;
}

void MapSymbologyRampWidget::drawTicksAndLabels(QPainter& painter, const QRectF& ramp,
    const QColor& text, bool uniform) const
{
    painter.setPen(text);
    QFont font = painter.font();
    // Labels are 3 points smaller than the widget font, but not below 6 points.
    font.setPointSizeF(std::max(font.pointSizeF() - 3.0, 6.0));
    painter.setFont(font);

    // A uniform bar keeps its 7 ticks but gets a single centred text, so there is nothing to fit.
    const int count = uniform ? 7 : labelCount(painter, ramp.width());
    for (int i = 0; i < count; ++i) {
        const double x = ramp.x() + ramp.width() * i / (count - 1);
        painter.drawLine(QPointF(x, ramp.bottom() + 2), QPointF(x, ramp.bottom() + 6));
    }

    // With the bar ending at y 20, ticks run from 22 to 26 and the labels have from 28 to 52.
    const QRectF area(ramp.x(), ramp.bottom() + 8, ramp.width(), height() - (ramp.bottom() + 6) - 4);
    if (uniform) {
        painter.drawText(area, Qt::AlignTop | Qt::AlignHCenter,
            formatValue(minimum) + middle_dot + QStringLiteral("uniform"));
        return;
    }
    const QFontMetricsF metrics(font, painter.device());
    for (int i = 0; i < count; ++i) {
        const QString label = labelText(i, count);
        const double width = metrics.horizontalAdvance(label) + 2.0;
        const LabelSpan span = labelSpan(i, count, width, ramp.width());
        painter.drawText(QRectF(ramp.x() + span.left, area.top(), width, area.height()),
            span.alignment | Qt::AlignTop, label);
    }
}

// t is the position along the bar from 0 to 1. mapTo requires swatchHost to be an ancestor of this
// widget.
void MapSymbologyRampWidget::showHoverSwatch(double t, bool uniform)
{
    if (swatchHost == nullptr || !swatch)
        return;
    const QRectF ramp = rampRect();
    const QPoint anchor = mapTo(swatchHost, QPoint(qRound(ramp.x() + t * ramp.width()), 4));
    const int maxX = swatchHost->width() - swatch->width() - 2;
    // Centres the swatch on the cursor but keeps it 2 px inside the host. In a 300 px host maxX is
    // 300 - 96 - 2 = 202, so an anchor at 280 gives 202 instead of 232. A host of 100 px or less
    // leaves no valid range for clamp, so x is fixed at 2.
    const int x = maxX <= 2 ? 2 : std::clamp(anchor.x() - swatch->width() / 2, 2, maxX);
    // For an anchor at y 30 this gives 30 - 52 - 4 = -26, which is off the host, so the swatch
    // moves to 50, 4 px below the bar.
    int y = anchor.y() - swatch->height() - 4;
    if (y < 2)
        y = anchor.y() + 20;  // no room above: below the bar instead

    const double at = uniform ? 0.5 : t;
    swatch->text = formatValue(uniform ? minimum : minimum + (maximum - minimum) * t);
    swatch->color = rampColor(at);
    swatch->update();
    swatch->move(x, y);
    swatch->show();
    // Keeps the swatch above sibling widgets that were added to the host after it.
    swatch->raise();
}

// Reports the selected fields as they stand, so the selection must be applied first. It is also
// called when a pick changed nothing.
void MapSymbologyRampWidget::notifyPick()
{
    if (onPaletteSelected)
        onPaletteSelected(selectedPalette, selectedFlipped);
}

// popup() returns at once, so the handlers run after this method has ended; they capture menu and
// palette by value. The menu deletes itself on closing and is built anew, with the current checks,
// each time.
void MapSymbologyRampWidget::showPaletteMenu()
{
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QList<NetworkSymbologyPaletteFamily>& families = networkSymbologyPaletteFamilies();
    const QFontMetrics metrics(menu->font());
    // The widest name over all families sets one label width, so the buttons line up in every
    // section.
    int labelWidth = 0;
    for (const NetworkSymbologyPaletteFamily& family : families) {
        for (const NetworkSymbologyPalette palette : family.palettes)
            labelWidth = std::max(labelWidth,
                metrics.horizontalAdvance(networkSymbologyPaletteName(palette)));
    }
    labelWidth += 8;

    for (const NetworkSymbologyPaletteFamily& family : families) {
        menu->addSection(family.heading);
        for (const NetworkSymbologyPalette palette : family.palettes) {
            auto* row = new QWidget(menu);
            auto* layout = new QHBoxLayout(row);
            layout->setContentsMargins(6, 3, 6, 3);
            layout->setSpacing(8);

            auto* label = new QLabel(networkSymbologyPaletteName(palette), row);
            label->setFixedWidth(labelWidth);
            label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            layout->addWidget(label);
            layout->addStretch(1);

            auto* paletteButton = new QPushButton(row);
            paletteButton->setIcon(QIcon(paletteIcon(palette)));
            paletteButton->setIconSize(QSize(112, 16));
            paletteButton->setCheckable(true);
            paletteButton->setChecked(palette == selectedPalette);
            paletteButton->setFixedSize(124, row_button_height);
            paletteButton->setToolTip(
                QStringLiteral("Use %1 colors").arg(networkSymbologyPaletteName(palette)));
            layout->addWidget(paletteButton);

            auto* flipButton = new QPushButton(QStringLiteral("Flip"), row);
            flipButton->setCheckable(true);
            flipButton->setChecked(palette == selectedPalette && selectedFlipped);
            flipButton->setFixedHeight(row_button_height);
            flipButton->setToolTip(QStringLiteral("Flip color direction"));
            layout->addWidget(flipButton);

            // Clicks on buttons inside a widget action do not trigger the action or close the
            // menu, so each handler closes it itself.
            auto* action = new QWidgetAction(menu);
            action->setDefaultWidget(row);
            menu->addAction(action);

            connect(paletteButton, &QPushButton::clicked, menu, [this, menu, palette] {
                // Choosing a palette also returns it to its normal direction; clicking the current
                // one while flipped unflips it.
                if (palette != selectedPalette || selectedFlipped)
                    applySelection(palette, false);
                notifyPick();
                menu->close();
            });
            connect(flipButton, &QPushButton::clicked, menu, [this, menu, palette] {
                // On the current palette this toggles the direction; on another it selects that
                // palette already flipped.
                applySelection(palette, palette == selectedPalette ? !selectedFlipped : true);
                notifyPick();
                menu->close();
            });
        }
    }

    menu->addSeparator();
    QAction* reset = menu->addAction(QStringLiteral("Reset"));
    reset->setToolTip(QStringLiteral("Reset colors to the default palette"));
    connect(reset, &QAction::triggered, menu, [this, menu] {
        // If the defaults are already set this changes nothing, but the pick is still reported.
        setPaletteSelection(defaultPalette, defaultFlipped);
        notifyPick();
        menu->close();
    });

    // Opens just below the bar, which ends at y 20, so the bar stays in view.
    menu->popup(mapToGlobal(QPoint(0, 24)));
}
