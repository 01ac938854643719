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

// Five seconds of a receiver with a 3-D fix at 48°07.0381' N 11°31.0002' E:
// a GGA and an RMC sentence each second.
inline QByteArray nmeaFixLog()
{
    QByteArray log;
    for (int second = 0; second < 5; ++second) {
        const QByteArray time = "1234" + QByteArray::number(second).rightJustified(2, '0') + ".00";
        log += nmeaSentence("GPGGA," + time + ",4807.0381,N,01131.0002,E,1,08,0.9,545.4,M,46.9,M,,");
        log += nmeaSentence("GPRMC," + time + ",A,4807.0381,N,01131.0002,E,0.0,0.0,010524,,,A");
    }
    return log;
}
