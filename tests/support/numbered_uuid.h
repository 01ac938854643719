#pragma once

#include <QString>
#include <QUuid>

namespace zarvo::test {

// Fixed UUIDs, 00000000-0000-4000-8000-<number>, keep expected texts literal.
inline QUuid uuid(int number)
{
    return QUuid(QStringLiteral("00000000-0000-4000-8000-%1").arg(number, 12, 10, QLatin1Char('0')));
}

} // namespace zarvo::test
