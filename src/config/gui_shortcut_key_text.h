#pragma once

#include <QKeySequence>
#include <QString>
#include <Qt>

class QKeyEvent;

// Key text is Qt's portable key-sequence text with the Meta modifier written
// "Win+"; the empty text means switched off.

// The key sequence of a key text; empty when the text is empty or names a
// key that does not exist.
QKeySequence guiShortcutKeySequence(const QString& text);

// The key text of a key sequence.
QString guiShortcutDisplayText(const QKeySequence& sequence);

// Whether a key press is the one-chord shortcut of the text; modifiers in
// allowedExtra may be held in addition.
bool guiShortcutMatches(const QKeyEvent* event, const QString& text,
                        Qt::KeyboardModifiers allowedExtra);
