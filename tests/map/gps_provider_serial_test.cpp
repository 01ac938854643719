/*
 * Drives a GpsProvider's serial side with a port list supplied by the test, so the ports the
 * machine really has play no part. A GpsEventLog turns statuses, connections, positions and
 * disconnections into strings in the order they happen, and the assertions read that order. It
 * must be attached before startSerial(), since that call already reports the first statuses. One
 * test checks which listed ports are tried, the other follows a receiver on a pseudo-terminal from
 * plug-in to hang-up.
 */
#include "gps_event_log.h"
#include "map/gps_provider.h"
#include "nmea_sentence.h"
#include "pty_pair.h"
#include "qstring_printer.h"
#include "spin_until.h"

#include <QDateTime>
#include <QGeoCoordinate>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

// A port the system lists but that cannot be opened.
GpsPortInfo unopenablePort(const QString& name, const QString& description = {},
                           const QString& manufacturer = {})
{
    // Opening a path under this missing directory fails, so a port that was tried gives itself
    // away by a status with its name, while a skipped port leaves none.
    return {name, QStringLiteral("/nonexistent/") + name, description, manufacturer};
}

TEST(GpsProviderSerial, OnlyPortsThatLookLikeAReceiverAreTried)
{
    // With a preferred name set, that exact name alone decides: COM3 is refused despite its
    // receiver texts and COM7 is taken without them. With an empty one, a telling word in the
    // name, description or maker is enough.
    const struct {
        const char* name;
        QString preferred;
        GpsPortInfo port;
        bool tried;
    } cases[] = {
        {"preferred name refuses another receiver", "COM7",
         unopenablePort("COM3", "u-blox GNSS receiver", "u-blox AG"), false},
        {"preferred name takes its port", "COM7", unopenablePort("COM7", "USB Serial", "FTDI"), true},
        {"preferred name is case-sensitive", "COM7", unopenablePort("com7", "GPS"), false},
        {"acm in the port name", "", unopenablePort("ttyACM0"), true},
        {"receiver maker", "", unopenablePort("ttyUSB0", "USB-Serial Controller", "u-blox AG"), true},
        {"description in capitals", "", unopenablePort("ttyUSB1", "NMEA Receiver"), true},
        {"none of the words", "", unopenablePort("ttyS0", "Serial Port", "Prolific"), false},
    };
    for (const auto& [name, preferred, port, tried] : cases) {
        SCOPED_TRACE(name);
        GpsProvider provider;
        provider.setPreferredPortName(preferred);
        provider.setPortLister([&port] { return QList<GpsPortInfo>{port}; });
        GpsEventLog log(provider);
        provider.startSerial();
        // Both outcomes are there as soon as startSerial() returns, so no event loop runs here. A
        // tried port leaves two statuses, its own failure and then the result of the round.
        if (tried) {
            ASSERT_EQ(log.events.size(), 2);
            EXPECT_TRUE(log.events[0].startsWith("status GPS receiver found on " + port.portName
                                                 + ", but could not open it: "))
                << log.events[0].toStdString();
            EXPECT_EQ(log.events[1],
                      QStringLiteral("status GPS receiver found, but no usable port could be opened."));
        } else {
            EXPECT_EQ(log.events, QStringList{QStringLiteral("status No GPS receiver found. Waiting...")});
        }
    }
}

TEST(GpsProviderSerial, ReceiverOnAPseudoTerminalGivesPositionsUntilItHangsUp)
{
    PtyPair pty;
    ASSERT_TRUE(pty.isValid());
    const QString ptyName = pty.slavePath().mid(QStringLiteral("/dev/").size());
    QList<GpsPortInfo> ports{unopenablePort("gps0")};
    GpsProvider provider;
    provider.setRetryIntervalMs(20);
    // The list is captured by reference, so the port appended later shows up in the next retry's
    // scan.
    provider.setPortLister([&ports] { return ports; });
    GpsEventLog log(provider);

    provider.startSerial();
    EXPECT_EQ(log.events.last(),
              QStringLiteral("status GPS receiver found, but no usable port could be opened."));

    // The receiver is plugged in: the next retry finds it after the broken port.
    ports.append({ptyName, pty.slavePath(), QStringLiteral("GNSS receiver"), QString()});
    ASSERT_TRUE(spinUntil([&] { return log.events.contains("connected " + ptyName); }))
        << log.events.join('\n').toStdString();
    const qsizetype connectedAt = log.events.indexOf("connected " + ptyName);
    // The broken port stays first in the list, so the round that connects reports its failure
    // right before the connection.
    EXPECT_TRUE(log.events[connectedAt - 1].startsWith("status GPS receiver found on gps0"));
    EXPECT_EQ(log.events.value(connectedAt + 1), "status GPS connected: " + ptyName);

    ASSERT_TRUE(pty.write(
        nmeaSentence("GPRMC,123519.00,A,4807.038,N,01131.000,E,022.4,084.4,010524,003.1,W")));
    ASSERT_TRUE(spinUntil([&] { return !log.positions.isEmpty(); }))
        << log.events.join('\n').toStdString();
    const QGeoPositionInfo& fix = log.positions.first();
    // NMEA packs degrees and minutes together: 4807.038 is 48 degrees and 7.038 minutes, so 48 +
    // 0.1173 = 48.1173.
    EXPECT_NEAR(fix.coordinate().latitude(), 48.0 + 7.038 / 60.0, 1e-9);
    EXPECT_NEAR(fix.coordinate().longitude(), 11.0 + 31.0 / 60.0, 1e-9);
    // The date field 010524 reads day, month, year, and the time field 123519.00 is UTC.
    EXPECT_EQ(fix.timestamp(), QDateTime(QDate(2024, 5, 1), QTime(12, 35, 19), QTimeZone::utc()))
        << fix.timestamp().toString(Qt::ISODateWithMs).toStdString();
    // Retry ticks leave an open port alone.
    for (const QString& event : log.since(connectedAt + 2))
        EXPECT_EQ(event, QStringLiteral("position"));

    const qsizetype hungUpAt = log.events.size();
    pty.closeMaster();
    ASSERT_TRUE(spinUntil([&] { return log.since(hungUpAt).contains(QStringLiteral("disconnected")); }))
        << log.since(hungUpAt).join('\n').toStdString();
    const QStringList lost = log.since(hungUpAt);
    EXPECT_TRUE(lost[0].startsWith(QStringLiteral("status GPS serial error: "))) << lost[0].toStdString();
    EXPECT_EQ(lost[1], QStringLiteral("disconnected"));
    EXPECT_EQ(lost.count(QStringLiteral("disconnected")), 1);
}

} // namespace
