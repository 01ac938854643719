#pragma once

#include "config/gui_shortcut_id.h"

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QString>

struct GuiShortcutDefinition {
    GuiShortcutId id;
    QString settingKey;   // key under [shortcuts]
    QString label;        // user-visible name, also used in conflict messages
    QString group;        // heading of the settings page
    QString scope;        // where the shortcut acts
    QString defaultText;  // advertised default key text
};

// A row resetAllShortcuts could not save, with the reason.
struct GuiShortcutFailure {
    GuiShortcutId id;
    QString error;
};

// Holds the current shortcuts while the application runs: refuses
// conflicting assignments, saves every change to the [shortcuts] group of the
// configuration file before taking it, and announces changes.
class GuiShortcutRegistry : public QObject {
    Q_OBJECT

public:
    explicit GuiShortcutRegistry(QObject* parent = nullptr);

    const QList<GuiShortcutDefinition>& definitions() const { return definitions_; }
    const GuiShortcutDefinition* definition(GuiShortcutId id) const;
    int indexForId(GuiShortcutId id) const;

    // Current key text; empty when switched off or not in the table.
    QString shortcut(GuiShortcutId id) const;
    QKeySequence keySequence(GuiShortcutId id) const;

    // Label of the first other row the candidate would clash with, or empty.
    QString conflictDisplayName(GuiShortcutId id, const QKeySequence& candidate) const;

    bool setShortcut(GuiShortcutId id, const QKeySequence& sequence, QString* error);
    bool resetShortcut(GuiShortcutId id, QString* error);
    // Restores every default; returns the rows that could not be saved.
    QList<GuiShortcutFailure> resetAllShortcuts();

    void requestEdit(GuiShortcutId id);

    // Set while a shortcut editor captures key presses, so that global key
    // handlers do not also act on the key being captured.
    bool shortcutCaptureActive() const { return captureActive_; }
    void setShortcutCaptureActive(bool active);

signals:
    void shortcutChanged(GuiShortcutId id);
    void shortcutsReset();
    void editShortcutRequested(GuiShortcutId id);
    void shortcutCaptureActiveChanged(bool active);

private:
    bool persistShortcut(const GuiShortcutDefinition& definition, const QString& text,
                         QString* error);
    // Makes text current for a row; true when it differed.
    bool takeText(int index, const QString& text);

    QList<GuiShortcutDefinition> definitions_;
    QList<QString> currentTexts_;
    bool captureActive_ = false;
};

// The one registry of the process, created on first use.
GuiShortcutRegistry* guiShortcutRegistry();

// The current text of a shortcut, or "—" when it is off or not in the table.
QString guiShortcutPresentation(GuiShortcutId id);
