/*
 * Translates between stored key text and QKeySequence and tests key events against such a text.
 * Text that is empty or unreadable ends up as an empty sequence, which matches no event.
 */
#include "config/gui_shortcut_key_text.h"

#include <QKeyEvent>

namespace {

const QString winPrefix = QStringLiteral("Win+");
const QString metaPrefix = QStringLiteral("Meta+");

bool namesUnknownKey(const QKeySequence& sequence)
{
    for (int chord = 0; chord < sequence.count(); ++chord) {
        if (sequence[chord].key() == Qt::Key_unknown)
            return true;
    }
    return false;
}

} // namespace

QKeySequence guiShortcutKeySequence(const QString& text)
{
    QString portable = text.trimmed();
    // Qt's portable format calls this modifier "Meta", so "win+tab" is handed to the parser as
    // "Meta+tab".
    if (portable.startsWith(winPrefix, Qt::CaseInsensitive))
        portable.replace(0, winPrefix.size(), metaPrefix);
    const QKeySequence sequence = QKeySequence::fromString(portable, QKeySequence::PortableText);
    // Qt turns text it cannot read into an unknown key rather than nothing;
    // such a sequence must neither match a key press nor hold a key.
    return namesUnknownKey(sequence) ? QKeySequence() : sequence;
}

QString guiShortcutDisplayText(const QKeySequence& sequence)
{
    return sequence.toString(QKeySequence::PortableText)
        .replace(metaPrefix, winPrefix, Qt::CaseInsensitive);
}

bool guiShortcutMatches(const QKeyEvent* event, const QString& text,
                        Qt::KeyboardModifiers allowedExtra)
{
    if (!event)
        return false;
    const QKeySequence sequence = guiShortcutKeySequence(text);
    // Turns away the empty sequence and also sequences of several chords, since one event carries
    // one key.
    if (sequence.count() != 1)
        return false;
    const QKeyCombination chord = sequence[0];
    const Qt::KeyboardModifiers pressed = event->modifiers();
    const Qt::KeyboardModifiers required = chord.keyboardModifiers();
    // Required modifiers must all be held and further ones must be allowed: "E" with Shift allowed
    // accepts E and Shift+E but refuses Ctrl+E.
    return chord.key() == event->key() && (pressed & required) == required
        && (pressed & ~(required | allowedExtra)) == Qt::NoModifier;
}
