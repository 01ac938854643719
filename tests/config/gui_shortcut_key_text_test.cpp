/*
 * Covers the conversion between shortcut texts and key sequences in both directions, and the
 * matching of a key press against a text. Parsing accepts "Win" in front as the name of the Meta
 * modifier and answers unusable text with an empty sequence, which in turn matches no key press.
 */
#include "config/gui_shortcut_key_text.h"
#include "qstring_printer.h"

#include <QKeyEvent>
#include <gtest/gtest.h>

TEST(GuiShortcutKeyText, LeadingWinIsTheMetaModifier)
{
    const QKeySequence metaTab(Qt::META | Qt::Key_Tab);
    EXPECT_EQ(guiShortcutKeySequence("win+tab"), metaTab);
    EXPECT_EQ(guiShortcutKeySequence("  Win+Tab  "), metaTab);
    EXPECT_EQ(guiShortcutKeySequence("Win+Tab"), metaTab);
    // "Win" is understood only at the front; after another modifier the whole text is refused.
    EXPECT_EQ(guiShortcutKeySequence("Ctrl+Win+X"), QKeySequence());
}

TEST(GuiShortcutKeyText, TextNamingNoKeyIsEmpty)
{
    EXPECT_TRUE(guiShortcutKeySequence("").isEmpty());
    EXPECT_TRUE(guiShortcutKeySequence("not a key").isEmpty());
    // One unreadable part voids the whole text, although "Ctrl+A" alone would be valid.
    EXPECT_TRUE(guiShortcutKeySequence("Ctrl+A, nonsense").isEmpty());
    // A comma is both a key and the separator between chords: this text is one chord, the next one
    // two.
    EXPECT_EQ(guiShortcutKeySequence("Ctrl+,"), QKeySequence(Qt::CTRL | Qt::Key_Comma));
    EXPECT_EQ(guiShortcutKeySequence("Ctrl+A,Ctrl+B").count(), 2);
}

TEST(GuiShortcutKeyText, FormattingWritesMetaAsWinAndInvertsParsing)
{
    EXPECT_EQ(guiShortcutDisplayText(QKeySequence(Qt::META | Qt::CTRL | Qt::Key_X)), "Win+Ctrl+X");
    EXPECT_EQ(guiShortcutDisplayText(QKeySequence()), "");
    for (const char* text : {"Win+Tab", "Shift+Enter", "Ctrl+F11", "Esc", "Del", "1", "Win+Alt+Shift+P"})
        EXPECT_EQ(guiShortcutDisplayText(guiShortcutKeySequence(text)), text);
}

TEST(GuiShortcutKeyText, MatchingAKeyPress)
{
    // allowedExtra names modifiers that may be held in addition to those of the text. It does not
    // excuse a missing one: "Ctrl+R" without Ctrl fails even with Shift allowed.
    struct Case {
        QString text;
        int key;
        Qt::KeyboardModifiers pressed;
        Qt::KeyboardModifiers allowedExtra;
        bool matches;
    };
    // A text with two chords is not matched by a press of its first one. The rows with Key_unknown
    // make sure that text without a key does not match a press without a known key.
    const Case cases[] = {
        {"Ctrl+R", Qt::Key_R, Qt::ControlModifier, Qt::NoModifier, true},
        {"Ctrl+R", Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier, Qt::NoModifier, false},
        {"Ctrl+R", Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier, Qt::ShiftModifier, true},
        {"Ctrl+R", Qt::Key_R, Qt::NoModifier, Qt::ShiftModifier, false},
        {"Ctrl+R", Qt::Key_T, Qt::ControlModifier, Qt::NoModifier, false},
        {"5", Qt::Key_5, Qt::KeypadModifier, Qt::NoModifier, false},
        {"5", Qt::Key_5, Qt::KeypadModifier, Qt::KeypadModifier, true},
        {"Win+Tab", Qt::Key_Tab, Qt::MetaModifier, Qt::NoModifier, true},
        {"Ctrl+A, Ctrl+B", Qt::Key_A, Qt::ControlModifier, Qt::NoModifier, false},
        {"", Qt::Key_unknown, Qt::NoModifier, Qt::NoModifier, false},
        {"not a key", Qt::Key_unknown, Qt::NoModifier, Qt::NoModifier, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const QKeyEvent press(QEvent::KeyPress, c.key, c.pressed);
        EXPECT_EQ(guiShortcutMatches(&press, c.text, c.allowedExtra), c.matches);
    }
    EXPECT_FALSE(guiShortcutMatches(nullptr, "Ctrl+R", Qt::NoModifier));
}
