/*
 * Lists the registry's shortcuts in a tree, one row for each definition, and lets the user change
 * them. An edit is checked by validateShortcutEditor, which only reports, and stored by
 * commitShortcutEditor, which leaves the decision to the registry. The registry's shortcutChanged
 * signal then brings the editor and the filter up to date. Rows and editors are found through two
 * hashes keyed by the id as an int. The event filter covers what the editor's signals do not tell
 * in time: a clash during the capture, a cleared field, and when an editor has the focus.
 */
#include "app/keyboard_shortcuts_settings_widget.h"

#include "app/settings_page_style.h"
#include "config/gui_configuration_path.h"
#include "config/gui_shortcut_key_text.h"
#include "config/gui_shortcut_registry.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Column 0 of a row keeps its shortcut id under this role; refreshShortcutFilter reads it back to
// find the definition.
constexpr int shortcutIdRole = Qt::UserRole + 1;

// The editor holds one chord at most; whatever follows the first is dropped.
QKeySequence keepFirstChord(QKeySequenceEdit* editor)
{
    const QKeySequence sequence = editor->keySequence();
    if (sequence.count() <= 1)
        return sequence;
    // Ctrl+K followed by Ctrl+C becomes Ctrl+K alone.
    const QKeySequence first(sequence[0]);
    // Setting the sequence would otherwise emit keySequenceChanged and enter onKeySequenceChanged
    // again from within this call.
    const QSignalBlocker blocker(editor);
    editor->setKeySequence(first);
    return first;
}

} // namespace

KeyboardShortcutsSettingsWidget::KeyboardShortcutsSettingsWidget(QWidget* parent)
    : QWidget(parent)
{
    buildShortcutSettings();
    GuiShortcutRegistry* registry = guiShortcutRegistry();
    // Connected after the widgets are built, as both refreshes use them. The filter runs too
    // because it matches the current key text: with "ctrl+k" in the search, a row moved to another
    // key may have to disappear.
    connect(registry, &GuiShortcutRegistry::shortcutChanged, this, [this](GuiShortcutId id) {
        refreshShortcutEditor(id);
        refreshShortcutFilter();
    });
    connect(registry, &GuiShortcutRegistry::shortcutsReset, this, [this] {
        showStatus(QStringLiteral("All keyboard shortcuts were reset to their advertised defaults."),
                   false);
    });
}

void KeyboardShortcutsSettingsWidget::buildShortcutSettings()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(12);
    layout->addWidget(createSettingsTitle(QStringLiteral("Keyboard Shortcuts"), 4, this));

    auto* description = new QLabel(
        QStringLiteral("Change application shortcuts here. Changes apply immediately and are "
                       "saved to %1.")
            .arg(guiConfigurationFilePath()),
        this);
    description->setWordWrap(true);
    description->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(description);

    auto* searchRow = new QHBoxLayout;
    search_ = new QLineEdit(this);
    search_->setClearButtonEnabled(true);
    search_->setPlaceholderText(QStringLiteral("Search commands or shortcuts…"));
    resetAll_ = new QPushButton(QStringLiteral("Reset All to Defaults"), this);
    searchRow->addWidget(search_, 1);
    searchRow->addWidget(resetAll_, 0);
    layout->addLayout(searchRow);

    status_ = new QLabel(this);
    status_->setWordWrap(true);
    // Keeps room for one line while the text is empty, so the tree below does not jump when the
    // first message appears.
    status_->setMinimumHeight(status_->fontMetrics().height() + 6);
    layout->addWidget(status_);

    tree_ = createSettingsTree({QStringLiteral("Action"), QStringLiteral("Shortcut"),
                                QStringLiteral("Scope"), QStringLiteral("Default"), QString()},
                               this);
    layout->addWidget(tree_, 1);

    QHash<QString, QTreeWidgetItem*> groups;
    for (const GuiShortcutDefinition& definition : guiShortcutRegistry()->definitions()) {
        // A group not seen before gets a null entry, and assigning through the reference fills it
        // in the hash. Groups thus appear in the order of their first definition, and later
        // definitions join them even when they are not adjacent.
        QTreeWidgetItem*& group = groups[definition.group];
        if (!group) {
            group = new QTreeWidgetItem(tree_, {definition.group});
            QFont font = group->font(0);
            font.setWeight(QFont::Bold);
            group->setFont(0, font);
            group->setFirstColumnSpanned(true);
        }
        addShortcutRow(definition.id, group);
    }

    tree_->expandAll();
    connect(search_, &QLineEdit::textChanged, this, [this] { refreshShortcutFilter(); });
    connect(resetAll_, &QPushButton::clicked, this, [this] { resetAllShortcuts(); });
}

void KeyboardShortcutsSettingsWidget::addShortcutRow(GuiShortcutId id, QTreeWidgetItem* group)
{
    GuiShortcutRegistry* registry = guiShortcutRegistry();
    // The id has to be one the registry defines, since the definition is used unchecked;
    // buildShortcutSettings passes ids from definitions() itself.
    const GuiShortcutDefinition* definition = registry->definition(id);
    auto* row = new QTreeWidgetItem(group);
    row->setText(0, definition->label);
    row->setText(2, definition->scope);
    row->setText(3, definition->defaultText);
    row->setData(0, shortcutIdRole, static_cast<int>(id));

    auto* editor = new QKeySequenceEdit(registry->keySequence(id), tree_);
    editor->setClearButtonEnabled(true);
    editor->setToolTip(
        QStringLiteral("Press a key combination. Clear the field to disable this shortcut."));
    // Focus changes and key releases reach this widget only through the filter; the editor has no
    // signals for them.
    editor->installEventFilter(this);
    tree_->setItemWidget(row, 1, editor);

    auto* reset = new QPushButton(QStringLiteral("Reset"), tree_);
    reset->setToolTip(QStringLiteral("Reset to %1").arg(definition->defaultText));
    tree_->setItemWidget(row, 4, reset);

    // Both hashes are filled before the signals are connected, because the slots look the editor
    // up by id.
    rowItems_.insert(static_cast<int>(id), row);
    keyEditors_.insert(static_cast<int>(id), editor);
    connect(editor, &QKeySequenceEdit::keySequenceChanged, this,
            [this, id] { onKeySequenceChanged(id); });
    connect(editor, &QKeySequenceEdit::editingFinished, this, [this, id] { commitShortcutEditor(id); });
    connect(reset, &QPushButton::clicked, this, [this, id] { resetShortcut(id); });
}

void KeyboardShortcutsSettingsWidget::refreshShortcutEditor(GuiShortcutId id)
{
    QKeySequenceEdit* editor = keyEditors_.value(static_cast<int>(id));
    const QKeySequence current = guiShortcutRegistry()->keySequence(id);
    // Setting a different sequence emits keySequenceChanged, which writes a status message of its
    // own. An editor that already shows the stored sequence is left alone, so no such message
    // appears.
    if (editor && editor->keySequence() != current)
        editor->setKeySequence(current);
}

void KeyboardShortcutsSettingsWidget::refreshShortcutFilter()
{
    const GuiShortcutRegistry* registry = guiShortcutRegistry();
    // The search is one piece of text, not a list of words: "ctrl+k" finds the row with that
    // shortcut, while "ctrl k" does not match it. Case and outer spaces do not count.
    const QString needle = search_->text().trimmed().toLower();
    for (int g = 0; g < tree_->topLevelItemCount(); ++g) {
        QTreeWidgetItem* group = tree_->topLevelItem(g);
        bool anyShown = false;
        for (int r = 0; r < group->childCount(); ++r) {
            QTreeWidgetItem* row = group->child(r);
            const auto id = static_cast<GuiShortcutId>(row->data(0, shortcutIdRole).toInt());
            const GuiShortcutDefinition* definition = registry->definition(id);
            if (!definition)
                continue;
            // The key text comes from the registry, as column 1 holds an editor and no item text.
            // The group name is included, so searching for a group shows its rows.
            const QString haystack = QStringList{definition->label, definition->group,
                                                 definition->scope, registry->shortcut(id),
                                                 definition->defaultText}
                                         .join(u' ')
                                         .toLower();
            // An empty search hides nothing.
            const bool hidden = !needle.isEmpty() && !haystack.contains(needle);
            row->setHidden(hidden);
            anyShown = anyShown || !hidden;
        }
        // A group heading goes when none of its rows matched, and returns with the first that
        // does.
        group->setHidden(!anyShown);
    }
}

void KeyboardShortcutsSettingsWidget::onKeySequenceChanged(GuiShortcutId id)
{
    // Runs for changes made by refreshShortcutEditor as well as by the user, so a caller with its
    // own message must show it after the refresh.
    validateShortcutEditor(id, keepFirstChord(keyEditors_.value(static_cast<int>(id))));
}

// The editor announces a capture only when it ends, a second after the last
// key; checking on every released key shows a clash while the user types,
// and a second chord ends the capture at once.
void KeyboardShortcutsSettingsWidget::onKeyReleased(QKeySequenceEdit* editor)
{
    // A lookup by value, from editor back to id; -1 marks an editor that is not in the hash.
    const int key = keyEditors_.key(editor, -1);
    if (key < 0)
        return;
    const auto id = static_cast<GuiShortcutId>(key);
    // Read before keepFirstChord, which cuts the sequence to one chord and would make this false
    // every time.
    const bool secondChord = editor->keySequence().count() > 1;
    const QKeySequence sequence = keepFirstChord(editor);
    if (secondChord) {
        validateShortcutEditor(id, sequence);
        // Stores the first chord and replaces the message of the check with the outcome.
        commitShortcutEditor(id);
    } else if (sequence != guiShortcutRegistry()->keySequence(id)) {
        // Reported but not stored, as the capture still runs and its end commits. A release that
        // leaves the stored sequence unchanged says nothing.
        validateShortcutEditor(id, sequence);
    }
}

void KeyboardShortcutsSettingsWidget::validateShortcutEditor(GuiShortcutId id,
                                                             const QKeySequence& sequence)
{
    const GuiShortcutRegistry* registry = guiShortcutRegistry();
    // An empty name means no clash. A clash is only shown here; whether the sequence is refused is
    // decided when commitShortcutEditor hands it to the registry.
    const QString conflict = registry->conflictDisplayName(id, sequence);
    if (!conflict.isEmpty()) {
        showStatus(QStringLiteral("Conflict: this shortcut is already assigned to \"%1\".")
                       .arg(conflict),
                   true);
        return;
    }
    const GuiShortcutDefinition* definition = registry->definition(id);
    if (!definition)
        return;
    // An empty sequence is a valid choice and disables the shortcut.
    if (sequence.isEmpty())
        showStatus(QStringLiteral("%1 will have no keyboard shortcut.").arg(definition->label),
                   false);
    else
        showStatus(QStringLiteral("%1 → %2").arg(definition->label,
                                                 guiShortcutDisplayText(sequence)),
                   false);
}

void KeyboardShortcutsSettingsWidget::commitShortcutEditor(GuiShortcutId id)
{
    QKeySequenceEdit* editor = keyEditors_.value(static_cast<int>(id));
    if (!editor)
        return;
    GuiShortcutRegistry* registry = guiShortcutRegistry();
    QString error;
    if (!registry->setShortcut(id, editor->keySequence(), &error)) {
        // The editor goes back to the stored sequence before the error is shown: the refresh
        // triggers a check whose message would otherwise overwrite the error.
        refreshShortcutEditor(id);
        showStatus(error, true);
        return;
    }
    const QString label = registry->definition(id)->label;
    // Read back from the registry, so the message names what is stored and not what the editor
    // holds.
    const QString stored = registry->shortcut(id);
    if (stored.isEmpty())
        showStatus(QStringLiteral("%1 shortcut disabled.").arg(label), false);
    else
        showStatus(QStringLiteral("%1 set to %2.").arg(label, stored), false);
}

void KeyboardShortcutsSettingsWidget::resetShortcut(GuiShortcutId id)
{
    GuiShortcutRegistry* registry = guiShortcutRegistry();
    QString error;
    if (!registry->resetShortcut(id, &error)) {
        // Refresh first and error second, for the same reason as in commitShortcutEditor.
        refreshShortcutEditor(id);
        showStatus(error, true);
        return;
    }
    // Shown after the registry call, whose change signal refreshes the editor and leaves a check
    // message that this one replaces.
    if (const GuiShortcutDefinition* definition = registry->definition(id))
        showStatus(QStringLiteral("%1 reset to %2.").arg(definition->label, definition->defaultText),
                   false);
}

// A failed write is skipped by the registry and not reported here.
void KeyboardShortcutsSettingsWidget::resetAllShortcuts()
{
    // Cancel is the default button, so pressing Enter without choosing keeps the shortcuts.
    const QMessageBox::StandardButton answer = QMessageBox::question(
        this, QStringLiteral("Reset Keyboard Shortcuts"),
        QStringLiteral("Reset all keyboard shortcuts to their advertised defaults?"),
        QMessageBox::Yes | QMessageBox::Cancel, QMessageBox::Cancel);
    if (answer == QMessageBox::Yes)
        guiShortcutRegistry()->resetAllShortcuts();
}

void KeyboardShortcutsSettingsWidget::focusShortcut(GuiShortcutId id)
{
    // A search could be hiding the wanted row. Clearing it runs the filter at once through
    // textChanged, so the row is visible again before it is scrolled to.
    search_->clear();
    QTreeWidgetItem* row = rowItems_.value(static_cast<int>(id));
    QKeySequenceEdit* editor = keyEditors_.value(static_cast<int>(id));
    if (!row || !editor)
        return;
    // A collapsed group would keep the row out of view, so it is opened before scrolling.
    if (row->parent())
        row->parent()->setExpanded(true);
    tree_->setCurrentItem(row);
    tree_->scrollToItem(row, QAbstractItemView::PositionAtCenter);
    // When the focus arrives, eventFilter reports the capture to the registry, just as after a
    // click into the field.
    editor->setFocus(Qt::ShortcutFocusReason);
    if (const GuiShortcutDefinition* definition = guiShortcutRegistry()->definition(id))
        showStatus(QStringLiteral("Editing keyboard shortcut for %1.").arg(definition->label),
                   false);
}

bool KeyboardShortcutsSettingsWidget::eventFilter(QObject* watched, QEvent* event)
{
    auto* editor = qobject_cast<QKeySequenceEdit*>(watched);
    if (!editor)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn:
        guiShortcutRegistry()->setShortcutCaptureActive(true);
        break;
    case QEvent::FocusOut: {
        // Clearing the field is no capture, so the editor never reports its
        // end: leaving the field does.
        const int key = keyEditors_.key(editor, -1);
        const auto id = static_cast<GuiShortcutId>(key);
        // The id is used only after the key is known to be valid. A shortcut that is already
        // disabled is not stored again, so passing through an empty field changes nothing.
        if (key >= 0 && editor->keySequence().isEmpty()
            && !guiShortcutRegistry()->keySequence(id).isEmpty())
            commitShortcutEditor(id);
        guiShortcutRegistry()->setShortcutCaptureActive(false);
        break;
    }
    case QEvent::KeyRelease:
        // A filter sees the event before the editor does; the sequence read here was built by the
        // preceding key press.
        onKeyReleased(editor);
        break;
    default:
        break;
    }
    // The event is passed on and not consumed, so the editor still handles its own focus and keys.
    return QWidget::eventFilter(watched, event);
}

void KeyboardShortcutsSettingsWidget::showStatus(const QString& text, bool error)
{
    showSettingsStatus(status_, this, text, error);
}
