/*
 * Shows a fixed-width list of pages beside a stack that displays the chosen one. A list row and
 * its page share one index because addPage appends to both together. Code that switches pages sets
 * the list row, and the row's signal moves the stack, so the two stay in step.
 */
#include "app/tab_settings_widget.h"

#include "app/keyboard_shortcuts_settings_widget.h"
#include "app/map_settings_widget.h"
#include "app/units_settings_widget.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QStackedWidget>

SettingsWidget::SettingsWidget(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    pageList_ = new QListWidget(this);
    pageList_->setFixedWidth(200);
    pageList_->setFrameShape(QFrame::NoFrame);
    layout->addWidget(pageList_, 0);
    pageStack_ = new QStackedWidget(this);
    layout->addWidget(pageStack_, 1);

    const auto addPage = [this](const QString& title, QWidget* page) {
        pageList_->addItem(title);
        pageStack_->addWidget(page);
    };
    shortcutsPage_ = new KeyboardShortcutsSettingsWidget(pageStack_);
    addPage(QStringLiteral("Keyboard Shortcuts"), shortcutsPage_);
    mapPage_ = new MapSettingsWidget(pageStack_);
    addPage(QStringLiteral("Map Settings"), mapPage_);
    connect(mapPage_, &MapSettingsWidget::gpsConfigurationChanged, this,
            &SettingsWidget::gpsConfigurationChanged);
    unitsPage_ = new UnitsSettingsWidget(pageStack_);
    addPage(QStringLiteral("Units"), unitsPage_);

    connect(pageList_, &QListWidget::currentRowChanged, this, [this](int row) {
        // The row is -1 when the list has no current item; the stack then keeps its page.
        if (row >= 0)
            pageStack_->setCurrentIndex(row);
    });
    pageList_->setCurrentRow(0);
}

void SettingsWidget::focusShortcut(GuiShortcutId id)
{
    // The shortcuts page is row 0 because the constructor adds it first; keep the two in
    // agreement.
    pageList_->setCurrentRow(0);
    shortcutsPage_->focusShortcut(id);
}

void SettingsWidget::focusUnits()
{
    pageList_->setCurrentRow(pageStack_->indexOf(unitsPage_));
}
