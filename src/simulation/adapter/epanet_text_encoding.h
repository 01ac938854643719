#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// How the bytes of an input file, and so of the engine's texts read from it
// (IDs, comments, tags, titles), stand for characters.
enum class EpanetTextEncoding { Utf8, Windows1252 };

// UTF-8 when the bytes are valid UTF-8; otherwise the Windows code page
// that desktop tools on Windows save in.
EpanetTextEncoding detectEpanetTextEncoding(QByteArrayView bytes);

QString decodeEpanetText(QByteArrayView bytes, EpanetTextEncoding encoding);

// The bytes the engine holds for a text of that encoding. Every text
// decoded from the code page encodes back to its bytes; a character the code
// page lacks becomes '?'.
QByteArray encodeEpanetText(const QString& text, EpanetTextEncoding encoding);
