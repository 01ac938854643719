/*
 * Creates plain Qt widgets with the settings look already applied, so that a page only places and
 * fills them. Nothing is kept between calls. The parent passed in owns the new widget, whereas a
 * form has no owner until it is put into a widget or another layout.
 */
#include "app/settings_page_style.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPalette>
#include <QTreeWidget>
#include <QVBoxLayout>

QLabel* createSettingsTitle(const QString& text, int pointSizeIncrease, QWidget* parent)
{
    auto* title = new QLabel(text, parent);
    QFont font = title->font();
    font.setPointSize(font.pointSize() + pointSizeIncrease);
    font.setWeight(QFont::Bold);
    title->setFont(font);
    return title;
}

QLabel* createSettingsNote(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setItalic(true);
    label->setFont(font);
    return label;
}

QFormLayout* createSettingsForm()
{
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignLeft);
    form->setFormAlignment(Qt::AlignLeft | Qt::AlignTop);
    return form;
}

QLabel* createSettingsStatusLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setWordWrap(true);
    return label;
}

QVBoxLayout* addSettingsSection(QWidget* content, const QString& title, QGroupBox** box)
{
    *box = new QGroupBox(title, content);
    // The content must already have a layout, as layout() returns null otherwise.
    content->layout()->addWidget(*box);
    return new QVBoxLayout(*box);
}

void showSettingsStatus(QLabel* label, const QWidget* page, const QString& text, bool error)
{
    label->setText(text);
    const QColor textColor = page->palette().color(QPalette::Text);
    // Light text implies a dark background. White text has lightness 255, above 128, and gets the
    // pale red; black text has 0 and gets the dark one.
    QColor color = textColor;
    if (error)
        color = textColor.lightness() > 128 ? QColor(255, 120, 120) : QColor(180, 20, 20);
    QPalette palette = label->palette();
    // A label paints its text with the WindowText role, so the colour goes there although it was
    // read from Text.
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
    // Column 0 already stretches; with three headers this covers columns 1 and 2.
    for (int column = 1; column < headers.size(); ++column)
        tree->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    return tree;
}
