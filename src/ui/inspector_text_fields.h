#pragma once

// Text fields of the inspectors: shown without echoing into the model, and
// tag lists as typed.

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QStringList>

// Sets the text only when it differs, so the cursor of an edit in progress
// stays where it is, and with the field's signals blocked.
inline void showFieldText(QLineEdit* edit, const QString& text)
{
    if (edit->text() == text)
        return;
    const QSignalBlocker blocker(edit);
    edit->setText(text);
}

inline void showFieldText(QPlainTextEdit* edit, const QString& text)
{
    if (edit->toPlainText() == text)
        return;
    const QSignalBlocker blocker(edit);
    edit->setPlainText(text);
}

// Comma-separated tags: trimmed, empty pieces and repeats dropped, in the
// order of first appearance.
inline QStringList typedTags(const QString& text)
{
    QStringList tags;
    for (const QString& piece : text.split(QLatin1Char(','))) {
        const QString tag = piece.trimmed();
        if (!tag.isEmpty() && !tags.contains(tag))
            tags.append(tag);
    }
    return tags;
}
