#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// How the bytes of an input file, and so of the engine's texts read from it
// (IDs, comments, tags, titles), stand for characters: every valid UTF-8
// sequence as UTF-8, every other byte as the Windows code page that desktop
// tools on Windows save in. A file wholly in that code page reads right, and
// one stray byte in a UTF-8 file spoils no other character.
QString decodeEpanetText(QByteArrayView bytes);

// Whether some byte is not part of a valid UTF-8 sequence.
bool hasEpanetStrayBytes(QByteArrayView bytes);

// The number of bytes from the start that end on a character of the
// decoding above, at most limit: a text the engine kept to limit bytes
// without cutting a UTF-8 sequence in two.
qsizetype epanetTextBoundary(QByteArrayView bytes, qsizetype limit);

// The number of bytes at the end that begin a UTF-8 sequence and stop short
// of its end, as where a limit cut a character in two; 0 when none do.
qsizetype epanetCutCharacterBytes(QByteArrayView bytes);

// Whether the character is what a byte that the code page leaves without a
// character decodes to: the invisible control character of its value.
bool isEpanetUndefinedByteCharacter(char16_t character);

// Whether Unicode counts the character as a line break where the engine
// reads it as part of a token: U+0085, U+2028 and U+2029.
bool isEpanetUnicodeLineBreak(char16_t character);

// The text with every control character shown as \xNN and every Unicode
// line break as <U+NNNN>, for messages that quote a text whose characters
// would otherwise not show or would break the message's line.
QString visibleEpanetText(const QString& text);
