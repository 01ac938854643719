#include "app/settings_page_style.h"

#include <QLabel>
#include <QPalette>

QLabel* createSettingsTitle(const QString& text, int pointSizeIncrease, QWidget* parent)
{
    auto* title = new QLabel(text, parent);
    QFont font = title->font();
    font.setPointSize(font.pointSize() + pointSizeIncrease);
    font.setWeight(QFont::Bold);
    title->setFont(font);
    return title;
}

void showSettingsStatus(QLabel* label, const QWidget* page, const QString& text, bool error)
{
    label->setText(text);
    const QColor textColor = page->palette().color(QPalette::Text);
    QColor color = textColor;
    if (error)
        color = textColor.lightness() > 128 ? QColor(255, 120, 120) : QColor(180, 20, 20);
    QPalette palette = label->palette();
    palette.setBrush(QPalette::WindowText, color);
    label->setPalette(palette);
}
