/*
 * Measures the text in the label's font at each paint and draws an elided copy only when the full
 * text is too wide; otherwise QLabel paints as usual.
 */
#include "app/yielding_label.h"

#include <QPainter>
#include <QStyle>

YieldingLabel::YieldingLabel(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

QSize YieldingLabel::minimumSizeHint() const
{
    // Leading spaces are skipped, and a text of one word still reserves room for the ellipsis.
    const QString firstWord = text().section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
    const QMargins margins = contentsMargins();
    const int width = fontMetrics().horizontalAdvance(firstWord + QChar(0x2026)) + margins.left() + margins.right()
                      + 2 * margin();
    return {width, QLabel::minimumSizeHint().height()};
}

void YieldingLabel::paintEvent(QPaintEvent* event)
{
    const QRect room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    if (fontMetrics().horizontalAdvance(text()) <= room.width()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    // Alignment is mirrored for right-to-left layouts here because this path bypasses QLabel's own
    // drawing.
    style()->drawItemText(&painter, room, QStyle::visualAlignment(layoutDirection(), alignment()), palette(),
                          isEnabled(), fontMetrics().elidedText(text(), Qt::ElideRight, room.width()),
                          foregroundRole());
}
