#pragma once

#include <QByteArray>

// "$" + body + "*" + the XOR of the body's bytes in two hex digits + CR LF.
inline QByteArray nmeaSentence(const QByteArray& body)
{
    unsigned char checksum = 0;
    for (const char c : body)
        checksum ^= static_cast<unsigned char>(c);
    return '$' + body + '*' + QByteArray::number(checksum, 16).rightJustified(2, '0').toUpper()
           + "\r\n";
}
