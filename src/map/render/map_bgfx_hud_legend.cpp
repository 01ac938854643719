// The HUD's legend panel: combos, colour ramps with labels, hover swatch,
// the combo list popup and the palette menu.

#include "map/render/map_bgfx_hud.h"

#include "map/render/map_bgfx_hud_text_cache.h"

#include "config/map_legend_value_text.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

using namespace MapBgfxHudDraw;
using Element = MapBgfxHud::Element;

namespace {

// Callers measure and draw the result with the same font, which keeps the shortened text inside
// the given width.
QString elided(const QString& text, const QFont& font, double width)
{
    return QFontMetricsF(font).elidedText(text, Qt::ElideRight, width);
}

// Linear and not clamped: for a ramp from 10 to 30, t = 0.25 gives 15.
double rampValueAt(const MapBgfxHud::LegendRamp& ramp, double t)
{
    return ramp.minimum + (ramp.maximum - ramp.minimum) * t;
}

} // namespace

// Labels are measured in rampLabelCount() and drawn in drawRampLabels() through this same call, so
// the fit test sees the text that is painted.
QString MapBgfxHud::formatLegendValue(double value)
{
    return mapLegendValueText(value);
}

// Spreads the colours evenly over 0 to 1 and blends the two neighbours. With three colours, t =
// 0.75 gives x = 1.5, so i = 1 and the result lies halfway between colours 1 and 2.
quint32 MapBgfxHud::rampColor(const LegendRamp& ramp, double t)
{
    const qsizetype n = ramp.colors.size();
    // An empty ramp gets opaque grey; without this return, n - 1 would be negative and index
    // outside the list.
    if (n == 0)
        return 0xFF808080u;
    // NaN is tested first because clamp would let it through, and converting it to an integer
    // index is undefined.
    const double x = (std::isnan(t) ? 0.0 : std::clamp(t, 0.0, 1.0)) * double(n - 1);
    // At t = 1 this is the last colour, and the second index below is capped to it as well, so the
    // blend stays inside the list.
    const auto i = std::min(qsizetype(std::floor(x)), n - 1);
    const quint32 blended =
        MapBgfxHudCanvas::interpolateArgb(ramp.colors[i], ramp.colors[std::min(i + 1, n - 1)], x - double(i));
    // Alpha is forced to full, whatever the palette entries carry.
    return blended | 0xFF000000u;
}

bool MapBgfxHud::rampFinite(const LegendRamp& ramp)
{
    return std::isfinite(ramp.minimum) && std::isfinite(ramp.maximum);
}

// A relative comparison with both ends shifted by one. For 0 and 1e-13 the scaled difference is
// about 0.1, below 1, so they count as equal; without the shift the smaller magnitude would be 0
// and just exact equality would pass. Non-finite ranges are never uniform.
bool MapBgfxHud::rampUniform(const LegendRamp& ramp)
{
    const double a = 1.0 + ramp.minimum;
    const double b = 1.0 + ramp.maximum;
    return rampFinite(ramp) && std::abs(a - b) * 1e12 <= std::min(std::abs(a), std::abs(b));
}

QString MapBgfxHud::rampTooltip(const LegendRamp& ramp) const
{
    // The leading space belongs to the unit, so a ramp without one shows no trailing gap after its
    // values.
    const QString unit = ramp.unit.isEmpty() ? QString() : QStringLiteral(" %1").arg(ramp.unit);
    QString name;
    // A palette missing from the list leaves the name empty; with duplicate entries the last match
    // wins.
    for (const LegendPaletteChoice& choice : legend.palettes) {
        if (choice.palette == ramp.palette)
            name = choice.name;
    }
    if (ramp.flipped)
        name = QStringLiteral("%1 · flipped").arg(name);
    // The strings go through one arg() call, which substitutes them in a single pass, so a percent
    // sequence inside a name or unit is not expanded again.
    return QStringLiteral("Minimum: %1%3\nMaximum: %2%3\nColors: %4\nClick to choose colors")
        .arg(formatLegendValue(ramp.minimum), formatLegendValue(ramp.maximum), unit, name);
}

// Tries 7, 5, then 3 labels and takes the first count whose texts fit without crowding. With w =
// 300, a gap of 6 and m = 42 for each label, seven fails because the second label would start at
// 29, inside the first; five passes, with its second label starting at 54, past 42 + 6.
int MapBgfxHud::rampLabelCount(MapBgfxHudTextCache&, const LegendRamp& ramp, double w) const
{
    // Neither case draws a label per tick: a uniform ramp has one centred label, and a non-finite
    // one stops before its labels.
    if (!rampFinite(ramp) || rampUniform(ramp))
        return 7;
    const double gap = std::max(6.0, textSize(QStringLiteral("  "), smallFont).width());
    for (const int k : {7, 5, 3}) {
        bool fits = true;
        double previousRight = 0.0;
        for (int j = 0; j < k && fits; ++j) {
            // Two extra units per label leave some slack around the measured text.
            const double m = textSize(formatLegendValue(rampValueAt(ramp, double(j) / (k - 1))), smallFont).width() + 2.0;
            double left = 0.0;
            if (j == 0)
                fits = w >= m;
            else if (j == k - 1)
                left = w - m;
            else
                left = w * j / (k - 1) - m / 2.0;
            // The first label was tested by width alone; later ones must stay within the bar and
            // keep the gap to the label before.
            if (j > 0)
                fits = left >= 0.0 && left + m <= w && left >= previousRight + gap;
            previousRight = left + m;
        }
        if (fits)
            return k;
    }
    // Three is the floor, returned even when those labels do not fit. Callers divide by k - 1, so
    // a count of 1 must never be returned.
    return 3;
}

// Takes over new content and repairs it, so that drawing can index choices and values with the
// same number. Four choices with three values are cut to three, and a current of 5 becomes 2.
void MapBgfxHud::setLegend(const Legend& content)
{
    legend = content;
    for (LegendGroup& group : legend.groups) {
        const qsizetype n = std::min(group.choices.size(), group.values.size());
        group.choices.resize(n);
        group.values.resize(n);
        // Without the test for an empty group, clamp would get an upper bound of -1 below its
        // lower bound of 0, which is undefined.
        group.current = n >= 1 ? std::clamp(group.current, 0, int(n - 1)) : 0;
    }
    if (!legend.visible) {
        // An open popup hangs from a combo or ramp bar of the panel, so it goes when the panel
        // does. The branch below does the same for a palette menu whose ramp is no longer shown.
        closePopup();
    } else if (openPaletteRow >= 0 && openPaletteRow < 3 && !legend.groups[openPaletteRow].ramp.shown) {
        openPaletteRow = -1;
    }
}

// Lays out and paints the panel in the bottom right corner. comboPopup(), paletteMenu() and
// drawHoverSwatch() anchor to the rectangles recorded here, so it has to run before them; clearing
// the rectangles first keeps a hidden panel from leaving old anchors behind.
void MapBgfxHud::legendPanel(const Frame& frame)
{
    legendRect = {};
    comboRects = {};
    rampBarRects = {};
    if (!legend.visible)
        return;
    // Leaves a margin of 12 on both sides and stops at 380. Below 54 nothing is drawn, since the
    // padding of 14 would leave less than 40 for content.
    const double pw = std::min(frame.width() - 24.0, 380.0);
    if (pw < 54.0)
        return;
    const double ch = std::ceil(8.0 + lineHeight());
    int shown = 0;
    for (const LegendGroup& group : legend.groups)
        shown += group.ramp.shown ? 1 : 0;
    // Must add up to what the loop below consumes: padding, three combos, 54 per ramp, two gaps
    // between rows and one before each ramp. With ch = 24 and two ramps it is 14 + 72 + 108 + 16 =
    // 210.
    const double ph = 14.0 + 3.0 * ch + 54.0 * shown + 4.0 * (2 + shown);
    legendRect = {std::max(12.0, frame.width() - pw - 12.0), std::max(12.0, frame.height() - ph - 12.0), pw, ph};
    drawPanel(frame, legendRect);
    const double x = legendRect.x + 7.0;
    const double width = pw - 14.0;
    double y = legendRect.y + 7.0;
    for (int row = 0; row < 3; ++row) {
        if (row > 0)
            y += 4.0;
        drawCombo(frame, {x, y, width, ch}, row);
        y += ch;
        if (legend.groups[row].ramp.shown) {
            y += 4.0;
            drawRampRow(frame, {x, y, width, 54.0}, row);
            y += 54.0;
        }
    }
    // Painted last so that it lies over the rows, and after the loop because it reads the bar
    // rectangles set there.
    drawHoverSwatch(frame);
}

void MapBgfxHud::drawCombo(const Frame& frame, const MapBgfxHudRect& r, int row)
{
    const Palette& p = frame.palette;
    // The list popup uses this as its anchor and takes its width from it.
    comboRects[row] = r;
    const Target target{Element::LegendCombo, row, -1};
    const bool open = openComboRow == row;
    // The open look wins over the hover look, so the face does not change as the pointer passes
    // over an open combo.
    quint32 face = p.button;
    if (open)
        face = darker(p.button, 106);
    else if (hovers(target))
        face = lighter(p.button, 106);
    frame.canvas.fillRoundedRect(r, 3.0, face);
    frame.canvas.strokeRoundedRect(r, 3.0, 1.0, open ? p.highlight : p.outline);
    const LegendGroup& group = legend.groups[row];
    const QString choice = group.current >= 0 && group.current < group.choices.size() ? group.choices[group.current]
                                                                                       : QString();
    // Leaves 6 at the left and 20 at the right, where the arrow takes the stretch from 14 to 6
    // before the edge.
    const QString shown = elided(choice, font, r.width - 6.0 - 20.0);
    text(frame.canvas, frame.cache, r.x + 6.0, r.y + (r.height - textSize(shown, font).height()) / 2.0, shown, font,
         p.buttonText);
    const double right = r.x + r.width;
    const double mid = r.y + r.height / 2.0;
    frame.canvas.fillTriangle({right - 14.0, mid - 2.0}, {right - 6.0, mid - 2.0}, {right - 10.0, mid + 2.0},
                              p.buttonText);
    addHitBox(r, target, true, Cursor::PointingHand, {});
}

// Draws the bar in one of three forms: a message when the range is not finite, one flat colour, or
// a gradient. The bar rectangle is recorded in each case, so the palette menu can open from a ramp
// without finite values too.
void MapBgfxHud::drawRampRow(const Frame& frame, const MapBgfxHudRect& r, int row)
{
    const Palette& p = frame.palette;
    const LegendRamp& ramp = legend.groups[row].ramp;
    const MapBgfxHudRect bar{r.x + 7.0, r.y + 4.0, r.width - 14.0, 16.0};
    rampBarRects[row] = bar;
    const QString tip = rampTooltip(ramp);
    const bool finite = rampFinite(ramp);
    // The row's box goes in before the bar it encloses, the same outer-to-inner order the popups
    // use for their background and items.
    addHitBox(r, Target{Element::RampRow, row, -1}, true, Cursor::Default, tip);
    // The cross cursor marks a bar that can be read off; drawHoverSwatch() refuses a range that is
    // not finite.
    addHitBox(bar, Target{Element::RampBar, row, -1}, true, finite ? Cursor::Cross : Cursor::Default, tip);
    if (!finite) {
        frame.canvas.fillRoundedRect(bar, 4.0, p.alternateBase);
        frame.canvas.strokeRoundedRect(bar, 4.0, 1.0, p.outline);
        const QString message = QStringLiteral("No finite values");
        const QSizeF size = textSize(message, font);
        text(frame.canvas, frame.cache, r.x + (r.width - size.width()) / 2.0, r.y + (r.height - size.height()) / 2.0,
             message, font, p.text);
        return;
    }
    const bool uniform = rampUniform(ramp);
    // One flat colour covers a uniform range, a single colour and an empty list, for which
    // rampColor() supplies grey.
    if (uniform || ramp.colors.size() <= 1) {
        frame.canvas.fillRoundedRect(bar, 4.0, rampColor(ramp, 0.5));
    } else {
        QList<quint32> colours;
        for (const QRgb colour : ramp.colors)
            colours.append(colour);
        frame.canvas.fillHorizontalGradient(bar, 4.0, colours);
    }
    frame.canvas.strokeRoundedRect(bar, 4.0, 1.0, p.outline);
    drawRampLabels(frame, bar, ramp, uniform);
}

// Places labels by the rule rampLabelCount() tested: inner ones centred on their ticks, the outer
// two flush with the bar's ends. A change to either placement has to be made in both.
void MapBgfxHud::drawRampLabels(const Frame& frame, const MapBgfxHudRect& b, const LegendRamp& ramp, bool uniform)
{
    const quint32 ink = frame.palette.text;
    const int k = rampLabelCount(frame.cache, ramp, b.width);
    const double y1 = b.y + b.height + 2.0;
    const double y2 = y1 + 4.0;
    for (int j = 0; j < k; ++j) {
        // With k = 5 and a bar 200 wide, the ticks stand at 0, 50, 100, 150 and 200 from its left
        // edge.
        const double x = b.x + b.width * j / (k - 1);
        frame.canvas.line(x, y1, x, y2, 1.0, ink);
    }
    // The ticks remain, but equal ends would repeat one value under each of them, so a single
    // centred label replaces them.
    if (uniform) {
        const QString label = QStringLiteral("%1 · uniform").arg(formatLegendValue(ramp.minimum));
        text(frame.canvas, frame.cache, b.x + (b.width - textSize(label, smallFont).width()) / 2.0, y2 + 2.0, label,
             smallFont, ink);
        return;
    }
    for (int j = 0; j < k; ++j) {
        const QString label = formatLegendValue(rampValueAt(ramp, double(j) / (k - 1)));
        const double width = textSize(label, smallFont).width();
        double x = b.x + b.width * j / (k - 1) - width / 2.0;
        if (j == 0)
            x = b.x;
        else if (j == k - 1)
            x = b.x + b.width - width;
        text(frame.canvas, frame.cache, x, y2 + 2.0, label, smallFont, ink);
    }
}

// Shows the colour and value under the pointer in a 96 by 52 box, unless a popup is open or a
// press is held.
void MapBgfxHud::drawHoverSwatch(const Frame& frame)
{
    const int row = hoverTarget.index;
    if (hoverTarget.element != Element::RampBar || popupOpen() || pressHeld() || !pointerInside || row < 0 ||
        row > 2)
        return;
    const LegendRamp& ramp = legend.groups[row].ramp;
    const MapBgfxHudRect& b = rampBarRects[row];
    // The pointer is tested against the bar as laid out in this frame, in addition to the recorded
    // hover target. The empty test also protects the division by the bar's width below.
    if (!ramp.shown || !rampFinite(ramp) || b.isEmpty() || pointer.x() < b.x || pointer.y() < b.y ||
        pointer.x() >= b.x + b.width || pointer.y() >= b.y + b.height)
        return;
    const double t = std::clamp((pointer.x() - b.x) / b.width, 0.0, 1.0);
    const double sx = std::round(b.x + b.width * t);
    const double by = std::round(b.y);
    const MapBgfxHudRect& panel = legendRect;
    // Centres the box on the pointer and keeps it 2 inside the panel. The inner max matters for a
    // panel narrower than 100, where clamp's upper bound would otherwise drop below its lower one.
    const double x = std::clamp(sx - 48.0, panel.x + 2.0, std::max(panel.x + 2.0, panel.x + panel.width - 96.0 - 2.0));
    // Prefers the place above the bar. With the bar at 300 and the panel top at 290, y = 244 lies
    // above 292, so the box moves below the bar to 320.
    double y = by - 52.0 - 4.0;
    if (y < panel.y + 2.0)
        y = std::round(b.height) + by + 4.0;
    const bool uniform = rampUniform(ramp);
    const MapBgfxHudRect swatch{x, y, 96.0, 52.0};
    // A uniform ramp uses the middle colour, the same one drawRampRow() fills its bar with.
    frame.canvas.fillRoundedRect(swatch, 4.0, rampColor(ramp, uniform ? 0.5 : t));
    frame.canvas.strokeRoundedRect(swatch, 4.0, 1.0, frame.palette.outline);
    const QString label = formatLegendValue(uniform ? ramp.minimum : rampValueAt(ramp, t));
    const QSizeF size = textSize(label, emphasisFont);
    const double lx = x + (96.0 - size.width()) / 2.0;
    const double ly = y + (52.0 - size.height()) / 2.0;
    // A translucent black copy, offset by one, goes under the white text to keep it legible on
    // light colours.
    text(frame.canvas, frame.cache, lx + 1.0, ly + 1.0, label, emphasisFont, 0xB4000000u);
    text(frame.canvas, frame.cache, lx, ly, label, emphasisFont, 0xFFFFFFFFu);
}

// Lays out, paints and registers the open combo's list. Geometry from the last frame is cleared
// first, so a closed list leaves no rectangles or row count behind.
void MapBgfxHud::comboPopup(const Frame& frame)
{
    comboPopupRect = {};
    comboTrackRect = {};
    comboThumbRect = {};
    comboVisibleCount = 0;
    const int row = openComboRow;
    if (row < 0 || row > 2 || legend.groups[row].choices.isEmpty() || !(comboRects[row].width > 0.0))
        return;
    const LegendGroup& group = legend.groups[row];
    const MapBgfxHudRect& a = comboRects[row];
    const Palette& p = frame.palette;
    const int n = int(group.choices.size());
    const double ih = std::ceil(6.0 + lineHeight());
    const double full = 2.0 + n * ih;
    const double below = frame.height() - 2.0 - (a.y + a.height);
    const double above = a.y - 2.0;
    int rows = n;
    double height = full;
    double y = a.y + a.height;
    // Opens downwards if the whole list fits, else upwards if it fits there, else on the roomier
    // side with fewer rows. With 12 items of height 20, below = 100 and above = 180, rows is
    // floor(178 / 20) = 8 and the height 162.
    if (full > below) {
        if (full <= above) {
            y = a.y - full;
        } else {
            rows = std::min(n, std::max(1, int(std::floor((std::max(above, below) - 2.0) / ih))));
            height = rows * ih + 2.0;
            y = below >= above ? a.y + a.height : a.y - height;
        }
    }
    const double x = std::max(2.0, std::min(a.x, frame.width() - 2.0 - a.width));
    const double width = a.width;
    int first = comboFirstItem;
    // Centres the selection once after a request, then clears the flag so that later scrolling is
    // not overridden. With current = 9, rows = 8 and n = 12, first starts at 5 and is clamped to
    // 4.
    if (comboScrollToSelection) {
        first = group.current - rows / 2;
        comboScrollToSelection = false;
    }
    first = std::clamp(first, 0, n - rows);
    // The clamped value is stored back, so an offset left over from a longer list does not
    // persist.
    comboFirstItem = first;
    comboVisibleCount = rows;
    comboPopupRect = {x, y, width, height};
    frame.canvas.fillRect(comboPopupRect, p.base);
    frame.canvas.strokeRoundedRect(comboPopupRect, 0.0, 1.0, p.outline);
    addHitBox(comboPopupRect, Target{Element::PopupBackground, row, 0}, true, Cursor::Default, {});

    const double sb = rows < n ? 12.0 : 0.0;
    const bool overRow = hoverTarget.element == Element::ComboItem && hoverTarget.index == row && pointerInside;
    // The highlight follows the pointer while it is over an item of this list, and otherwise marks
    // the current choice.
    const int highlighted = overRow ? hoverTarget.item : group.current;
    for (int i = 0; i < rows; ++i) {
        const int choice = first + i;
        const MapBgfxHudRect r{x + 1.0, y + 1.0 + i * ih, width - 2.0 - sb, ih};
        const bool lit = choice == highlighted;
        if (lit)
            frame.canvas.fillRect(r, p.highlight);
        const QString label = elided(group.choices[choice], font, r.width - 12.0);
        text(frame.canvas, frame.cache, x + 7.0, r.y + (ih - textSize(label, font).height()) / 2.0, label, font,
             lit ? p.highlightedText : p.text);
        addHitBox(r, Target{Element::ComboItem, row, choice}, true, Cursor::PointingHand, {});
    }
    // When the whole list is visible the track and thumb rectangles stay empty, and the division
    // by n - rows below is never reached with zero.
    if (rows >= n)
        return;
    comboTrackRect = {x + width - 1.0 - sb, y + 1.0, sb, height - 2.0};
    frame.canvas.fillRect(comboTrackRect, withAlpha(p.text, 0x16));
    frame.canvas.line(comboTrackRect.x + 0.5, comboTrackRect.y, comboTrackRect.x + 0.5,
                      comboTrackRect.y + comboTrackRect.height, 1.0, withAlpha(p.outline, 0xA0));
    // Takes off the border of 1 and the thumb margin of 2 at each end. At height 162 with 8 of 12
    // rows, usable is 156 and the thumb 104, so its travel is 52 and first = 4 puts it at the
    // bottom.
    const double usable = height - 2.0 - 4.0;
    // At least 24 so that it can be grabbed, but never longer than the space it moves in.
    const double thumbHeight = std::min(usable, std::max(24.0, rows * usable / n));
    comboThumbRect = {comboTrackRect.x + 2.5, comboTrackRect.y + 2.0 + (usable - thumbHeight) * first / (n - rows),
                      sb - 4.5, thumbHeight};
    const Target bar{Element::ComboScrollBar, row, -1};
    quint32 thumb = withAlpha(p.text, 0x5F);
    if (pressedTarget == bar)
        thumb = p.highlight;
    else if (hovers(bar) && pointer.y() >= comboThumbRect.y && pointer.y() < comboThumbRect.y + thumbHeight)
        thumb = withAlpha(p.text, 0x96);
    frame.canvas.fillRoundedRect(comboThumbRect, comboThumbRect.width / 2.0, thumb);
    addHitBox(comboTrackRect, bar, true, Cursor::Default, {});
}

// Measures the menu first, because its size decides its position, then walks the palettes again to
// paint them. It needs the bar rectangle that drawRampRow() recorded.
void MapBgfxHud::paletteMenu(const Frame& frame)
{
    const int row = openPaletteRow;
    if (row < 0 || row > 2 || !(rampBarRects[row].width > 0.0) || legend.palettes.isEmpty())
        return;
    const Palette& p = frame.palette;
    const MapBgfxHudRect& b = rampBarRects[row];
    const LegendRamp& ramp = legend.groups[row].ramp;
    const QList<LegendPaletteChoice>& palettes = legend.palettes;
    const double lh = lineHeight();
    double widest = 0.0;
    int headers = 1;
    for (qsizetype i = 0; i < palettes.size(); ++i) {
        widest = std::max(widest, textSize(palettes[i].name, font).width());
        // A header is due wherever the kind differs from the entry before, so the list should
        // arrive grouped by kind. The painting loop repeats this test, and the two must agree or
        // the height will be off.
        if (i > 0 && palettes[i].diverging != palettes[i - 1].diverging)
            ++headers;
    }
    const double e = std::ceil(widest + 8.0);
    const QString flip = QStringLiteral("Flip");
    const double m = buttonWidth(flip);
    const double t = std::ceil(lh + 8.0);
    const double hh = std::ceil(lh + 6.0);
    // Side margins of 10, the name column, a gap, the swatch button, a gap and the flip button.
    // The buttons below are placed back from the right edge by the same numbers.
    const double mw = 20.0 + e + 8.0 + 124.0 + 8.0 + m;
    // With a line height of 16, two headers and eight palettes this is 44 + 8 + 256 + 7 + 24 =
    // 339.
    const double mh = headers * hh + 8.0 + 32.0 * double(palettes.size()) + 7.0 + t;
    // The bar sits 7 inside its row, so taking 7 off lines the menu up with the row's left edge.
    const double x = std::max(2.0, std::min(frame.width() - 2.0 - mw, b.x - 7.0));
    double y = b.y + b.height + 4.0;
    if (y + mh > frame.height() - 2.0)
        y = b.y - 4.0 - mh;
    // Applied after the choice of side. If the menu is taller than the frame the outer max wins,
    // so its top stays visible and the bottom runs off.
    y = std::max(2.0, std::min(frame.height() - 2.0 - mh, y));
    const MapBgfxHudRect menu{x, y, mw, mh};
    frame.canvas.fillRoundedRect(menu, 2.0, p.window);
    frame.canvas.strokeRoundedRect(menu, 2.0, 1.0, p.outline);
    addHitBox(menu, Target{Element::PopupBackground, row, 1}, true, Cursor::Default, {});

    double cy = y + 4.0;
    for (qsizetype i = 0; i < palettes.size(); ++i) {
        const LegendPaletteChoice& choice = palettes[i];
        if (i == 0 || choice.diverging != palettes[i - 1].diverging) {
            const QString header = choice.diverging ? QStringLiteral("Diverging") : QStringLiteral("Sequential");
            const QSizeF size = textSize(header, font);
            text(frame.canvas, frame.cache, x + 10.0, cy + (hh - size.height()) / 2.0, header, font,
                 p.buttonTextDisabled);
            const double from = x + 10.0 + size.width() + 8.0;
            const double to = x + mw - 10.0;
            // The half unit centres a line of width 1 on a pixel row instead of across two.
            const double ly = std::floor(cy + hh / 2.0) + 0.5;
            if (from < to)
                frame.canvas.line(from, ly, to, ly, 1.0, p.outline);
            cy += hh;
        }
        text(frame.canvas, frame.cache, x + 10.0, cy + (32.0 - textSize(choice.name, font).height()) / 2.0,
             choice.name, font, p.text);
        const bool current = choice.palette == ramp.palette;
        const MapBgfxHudRect button{x + mw - 10.0 - m - 8.0 - 124.0, cy + 3.0, 124.0, 26.0};
        // The button has no text; the gradient painted over it afterwards is its label, inset by 6
        // and 5 to fill 112 by 16 of its 124 by 26.
        drawButton(frame, button, {}, Target{Element::PaletteChoice, row, int(i)}, true, current,
                   QStringLiteral("Use %1 colors").arg(choice.name));
        QList<quint32> colours;
        for (const QRgb colour : choice.colors)
            colours.append(colour);
        const MapBgfxHudRect swatch{button.x + 6.0, button.y + 5.0, 112.0, 16.0};
        frame.canvas.fillHorizontalGradient(swatch, 0.0, colours);
        frame.canvas.strokeRoundedRect(swatch, 0.0, 1.0, 0x78000000u);
        // Each palette has its own flip button, but it appears checked just for the palette in
        // use, and then if the ramp is flipped.
        drawButton(frame, {x + mw - 10.0 - m, cy + 3.0, m, 26.0}, flip, Target{Element::PaletteFlip, row, int(i)},
                   true, current && ramp.flipped, QStringLiteral("Flip color direction"));
        cy += 32.0;
    }
    const double sy = std::floor(cy + 3.5) + 0.5;
    frame.canvas.line(x + 4.0, sy, x + mw - 4.0, sy, 1.0, p.outline);
    const MapBgfxHudRect reset{x + 4.0, cy + 7.0, mw - 8.0, t};
    const Target resetTarget{Element::PaletteReset, row, -1};
    const bool lit = hovers(resetTarget);
    if (lit)
        frame.canvas.fillRect(reset, p.highlight);
    const QString label = QStringLiteral("Reset");
    text(frame.canvas, frame.cache, x + 10.0, reset.y + (t - textSize(label, font).height()) / 2.0, label, font,
         lit ? p.highlightedText : p.text);
    addHitBox(reset, resetTarget, true, Cursor::PointingHand, {});
}
