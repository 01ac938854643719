#pragma once

#include "config/gui_shortcut_id.h"

#include <QHash>
#include <QWidget>

class QKeySequence;
class QKeySequenceEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// Lists the registry's keyboard shortcuts under their groups and edits them.
// The registry validates and saves every change; the page only mirrors it.
class KeyboardShortcutsSettingsWidget : public QWidget {
    Q_OBJECT

public:
    explicit KeyboardShortcutsSettingsWidget(QWidget* parent = nullptr);

    // Clears the search and puts the shortcut's key editor in view and focus.
    void focusShortcut(GuiShortcutId id);

protected:
    // Keeps the registry's capture flag set while a key editor has focus.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildShortcutSettings();
    void addShortcutRow(GuiShortcutId id, QTreeWidgetItem* group);
    void refreshShortcutEditor(GuiShortcutId id);
    void refreshShortcutFilter();
    void onKeySequenceChanged(GuiShortcutId id);
    void onKeyReleased(QKeySequenceEdit* editor);
    void validateShortcutEditor(GuiShortcutId id, const QKeySequence& sequence);
    void commitShortcutEditor(GuiShortcutId id);
    void resetShortcut(GuiShortcutId id);
    void resetAllShortcuts();
    void showStatus(const QString& text, bool error);

    QLineEdit* search_ = nullptr;
    QLabel* status_ = nullptr;
    QTreeWidget* tree_ = nullptr;
    QPushButton* resetAll_ = nullptr;
    QHash<int, QTreeWidgetItem*> rowItems_;
    QHash<int, QKeySequenceEdit*> keyEditors_;
};
