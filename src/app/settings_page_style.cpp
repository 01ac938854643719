#include "app/settings_page_style.h"

#include <QHeaderView>
#include <QLabel>
#include <QPalette>
#include <QTreeWidget>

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

QTreeWidget* createSettingsTree(const QStringList& headers, QWidget* parent)
{
    auto* tree = new QTreeWidget(parent);
    tree->setColumnCount(int(headers.size()));
    tree->setHeaderLabels(headers);
    tree->setRootIsDecorated(true);
    tree->setAlternatingRowColors(true);
    tree->setUniformRowHeights(false);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < headers.size(); ++column)
        tree->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    return tree;
}
