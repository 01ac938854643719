/*
 * Drives GpsProvider's gpsd client against two kinds of peer: a real daemon fed with a recorded
 * NMEA log, and a small local server to which the tests write report lines themselves. GpsEventLog
 * records each signal as text, so a test notes the length of the log, acts, and compares what was
 * added. The first tests cover connecting, losing the peer, restarting and stopping. The fixture
 * tests cover how received bytes are cut into lines and which reports become positions.
 */
#include "gps_event_log.h"
#include "gpsfake_peer.h"
#include "map/gps_provider.h"
#include "nmea_sentence.h"
#include "qstring_printer.h"
#include "spin_until.h"
#include "tpv_line_server.h"

#include <QDateTime>
#include <QGeoCoordinate>
#include <QStandardPaths>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <optional>

namespace {

const QString loopback = QStringLiteral("127.0.0.1");

// The status text that opens each connection attempt. It names the port, so tests with two servers
// can tell the attempts apart.
QString connectingTo(quint16 port)
{
    return QStringLiteral("status Connecting to gpsd at 127.0.0.1:%1...").arg(port);
}

TEST(GpsProviderGpsd, FixFromRealDaemonThenRetriesWithoutDisconnectingAfterItStops)
{
    // A missing tool fails the test instead of skipping it.
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("gpsfake")).isEmpty())
        << "gpsfake is not installed (scripts/install-deps.sh)";
    GpsfakePeer gpsd(nmeaFixLog());
    ASSERT_TRUE(gpsd.started()) << gpsd.errorOutput().toStdString();
    GpsProvider provider;
    // A short interval lets several failed attempts fit into the waiting time further down.
    provider.setRetryIntervalMs(50);
    GpsEventLog log(provider);

    provider.startGpsd(loopback, gpsd.port());
    ASSERT_TRUE(spinUntil([&] { return !log.positions.isEmpty(); }, 30000))
        << log.events.join('\n').toStdString() << gpsd.errorOutput().toStdString();
    const qsizetype connectedAt =
        log.events.indexOf(QStringLiteral("connected gpsd://127.0.0.1:%1").arg(gpsd.port()));
    // indexOf returns -1 for a missing entry, which would pass the comparison below, so presence
    // is checked first.
    ASSERT_GE(connectedAt, 0);
    EXPECT_LT(connectedAt, log.events.indexOf(QStringLiteral("position")));
    const QGeoCoordinate fix = log.positions.first().coordinate();
    // NMEA gives degrees and decimal minutes: 7.0381 minutes are 0.1173017 degrees, so the
    // latitude is about 48.1173017.
    EXPECT_NEAR(fix.latitude(), 48.0 + 7.0381 / 60.0, 1e-7);
    EXPECT_NEAR(fix.longitude(), 11.0 + 31.0002 / 60.0, 1e-7);

    const qsizetype stoppedAt = log.events.size();
    ASSERT_TRUE(gpsd.stop());
    // Fixes already on their way may still arrive after the daemon has stopped. They are left out
    // so that only the connection events are compared.
    const auto afterLoss = [&] {
        QStringList events = log.since(stoppedAt);
        events.removeAll(QStringLiteral("position"));
        return events;
    };
    // Five events are the loss itself plus two full retries, each made of a connecting message and
    // an error.
    ASSERT_TRUE(spinUntil([&] { return afterLoss().size() >= 5; }, 15000))
        << log.since(stoppedAt).join('\n').toStdString();
    const QStringList lost = afterLoss();
    EXPECT_EQ(lost.first(), QStringLiteral("status gpsd disconnected"));
    // Steps through the retries in pairs. The bound skips a last connecting message whose error
    // has not arrived yet.
    for (qsizetype i = 1; i + 1 < lost.size(); i += 2) {
        EXPECT_EQ(lost[i], connectingTo(gpsd.port()));
        EXPECT_TRUE(lost[i + 1].startsWith(QStringLiteral("status gpsd error: "))) << lost[i + 1].toStdString();
    }
    // Losing the daemon shows up as a status message only. The disconnected signal is not sent,
    // because the provider keeps retrying.
    EXPECT_FALSE(lost.contains(QStringLiteral("disconnected")));
}

TEST(GpsProviderGpsd, StopWithNothingOpenOnlyReportsStopped)
{
    GpsProvider provider;
    GpsEventLog log(provider);
    provider.stop();
    // The whole log is compared: without an open connection, stop must not report a disconnect.
    EXPECT_EQ(log.events, QStringList{QStringLiteral("status GPS stopped")});
}

TEST(GpsProviderGpsd, StartAimsAtTheLocalDaemon)
{
    GpsProvider provider;
    GpsEventLog log(provider);
    provider.start();
    // 2947 is gpsd's standard port. The message is read straight after start without waiting, so
    // the test does not depend on whether a daemon is running.
    EXPECT_EQ(log.events.first(), connectingTo(2947));
    provider.stop();
    EXPECT_EQ(log.events.last(), QStringLiteral("status GPS stopped"));
}

TEST(GpsProviderGpsd, SecondStartTearsTheFirstConnectionDownOnce)
{
    TpvLineServer first;
    TpvLineServer second;
    GpsProvider provider;
    GpsEventLog log(provider);

    provider.startGpsd(loopback, first.port());
    ASSERT_TRUE(first.waitForClient());
    // The server can see the client before the provider has reported the connection. Waiting for
    // that report keeps it out of the events counted from restartedAt.
    ASSERT_TRUE(spinUntil([&] {
        return log.events.contains(QStringLiteral("connected gpsd://127.0.0.1:%1").arg(first.port()));
    }));
    const qsizetype restartedAt = log.events.size();
    provider.startGpsd(loopback, second.port());
    // Nothing is awaited in between, so both events must come from within startGpsd itself: first
    // the old connection ends, then the new attempt begins.
    EXPECT_EQ(log.since(restartedAt),
              (QStringList{QStringLiteral("disconnected"), connectingTo(second.port())}));
    ASSERT_TRUE(second.waitForClient());
    // The peer notices the closed connection only later, so this has to be waited for.
    EXPECT_TRUE(spinUntil([&] { return first.clientGone(); }));

    const qsizetype stoppedAt = log.events.size();
    provider.stop();
    EXPECT_EQ(log.since(stoppedAt),
              (QStringList{QStringLiteral("disconnected"), QStringLiteral("status GPS stopped")}));
    EXPECT_TRUE(spinUntil([&] { return second.clientGone(); }));
}

// A report the tests append after what they write: once its position has
// arrived, everything written before it has been read.
const QByteArray markerReport = R"({"class":"TPV","mode":2,"lat":-33.5,"lon":151.25})";

// Starts each test with a provider connected to the local server, and turns the question of which
// positions some bytes produce into a plain function call.
class GpsdReportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        provider.setRetryIntervalMs(50);
        provider.startGpsd(loopback, server.port());
        ASSERT_TRUE(server.waitForClient());
        // The provider's request ends with a line feed, so from here on the connection works in
        // both directions. A failed assertion in SetUp keeps the test body from running.
        ASSERT_TRUE(spinUntil([&] { return server.received().endsWith('\n'); }));
    }

    // Writes the chunks one by one, then the marker, and returns the
    // positions that came before the marker's.
    QList<QGeoPositionInfo> positionsFrom(const QList<QByteArray>& chunks)
    {
        // The log grows over the whole test and table tests call this repeatedly, so only
        // positions from this index on belong to the call.
        const qsizetype first = log.positions.size();
        for (const QByteArray& chunk : chunks)
            server.write(chunk);
        server.write(markerReport + '\n');
        // -33.5 is exact in binary, so == is reliable. No report under test may use this latitude,
        // or the wait would end too early.
        const auto markerArrived = [&] {
            return log.positions.size() > first
                   && log.positions.last().coordinate().latitude() == -33.5;
        };
        if (!spinUntil(markerArrived))
            ADD_FAILURE() << "the marker report never arrived";
        QList<QGeoPositionInfo> positions = log.positions.mid(first);
        // Takes the marker's own position off the end and leaves the reports under test.
        if (!positions.isEmpty())
            positions.removeLast();
        return positions;
    }

    TpvLineServer server;
    GpsProvider provider;
    // Connects to the provider while the members are being constructed, so it must be declared
    // after it.
    GpsEventLog log{provider};
};

TEST_F(GpsdReportTest, AsksForJsonReportsOnceConnected)
{
    // Compares everything received, so a second or different request would fail as well.
    EXPECT_EQ(server.received(), QByteArray("?WATCH={\"enable\":true,\"json\":true};\n"));
    const QString address = QStringLiteral("127.0.0.1:%1").arg(server.port());
    EXPECT_EQ(log.events, (QStringList{"status Connecting to gpsd at " + address + "...",
                                       "connected gpsd://" + address,
                                       "status Connected to gpsd at " + address}));
}

// A report line and the position it must produce. An empty accuracy means the attribute must be
// absent, not zero.
struct UsableReport {
    const char* name;
    QByteArray line;
    QGeoCoordinate coordinate;
    QDateTime time; // invalid: the time of arrival
    std::optional<double> horizontalAccuracy;
    std::optional<double> verticalAccuracy;
};

QDateTime utc(int second, int millisecond)
{
    return QDateTime(QDate(2024, 5, 1), QTime(12, 34, second, millisecond), QTimeZone::utc());
}

// Turns a missing attribute into nullopt, so presence and value are checked in a single
// comparison.
std::optional<double> attribute(const QGeoPositionInfo& info, QGeoPositionInfo::Attribute which)
{
    if (!info.hasAttribute(which))
        return std::nullopt;
    return info.attribute(which);
}

TEST_F(GpsdReportTest, UsableReportsBecomePositions)
{
    // With both epx and epy the larger one becomes the horizontal accuracy: 4 and 6 give 6. With
    // epx alone, as in the second report, there is none. epv becomes the vertical accuracy. An
    // altitude makes the coordinate three-dimensional.
    const UsableReport reports[] = {
        {"3-D fix",
         R"({"class":"TPV","device":"/dev/ttyACM0","mode":3,"time":"2024-05-01T12:34:56.789Z",)"
         R"("lat":48.1173,"lon":11.5167,"alt":545.4,"epx":4,"epy":6,"track":90,"speed":1.5})",
         QGeoCoordinate(48.1173, 11.5167, 545.4), utc(56, 789), 6.0, std::nullopt},
        {"vertical error only, time without milliseconds",
         R"({"class":"TPV","mode":3,"time":"2024-05-01T12:34:57Z","lat":-33.8688,)"
         R"("lon":151.2093,"alt":58,"epx":9,"epv":12})",
         QGeoCoordinate(-33.8688, 151.2093, 58.0), utc(57, 0), std::nullopt, 12.0},
        {"2-D fix at the edges of the globe",
         R"({"class":"TPV","mode":2,"time":"2024-05-01T12:34:58.000Z","lat":90,"lon":-180})",
         QGeoCoordinate(90.0, -180.0), utc(58, 0), std::nullopt, std::nullopt},
        {"time that is not ISO 8601",
         R"({"class":"TPV","mode":2,"time":"yesterday at noon","lat":1.5,"lon":2.5})",
         QGeoCoordinate(1.5, 2.5), QDateTime(), std::nullopt, std::nullopt},
    };
    for (const UsableReport& report : reports) {
        SCOPED_TRACE(report.name);
        // The two clock readings bracket the arrival, for the report whose time cannot be parsed
        // and which is stamped on receipt.
        const QDateTime before = QDateTime::currentDateTimeUtc();
        const QList<QGeoPositionInfo> positions = positionsFrom({report.line + '\n'});
        const QDateTime after = QDateTime::currentDateTimeUtc();
        // Fatal, because first() must not be called on an empty list.
        ASSERT_EQ(positions.size(), 1);
        const QGeoPositionInfo& info = positions.first();
        const QGeoCoordinate& expected = report.coordinate;
        EXPECT_EQ(info.coordinate().type(), expected.type());
        EXPECT_DOUBLE_EQ(info.coordinate().latitude(), expected.latitude());
        EXPECT_DOUBLE_EQ(info.coordinate().longitude(), expected.longitude());
        // A coordinate without altitude returns NaN there, which would not compare equal even to
        // itself.
        if (expected.type() == QGeoCoordinate::Coordinate3D) {
            EXPECT_DOUBLE_EQ(info.coordinate().altitude(), expected.altitude());
        }
        if (report.time.isValid()) {
            EXPECT_EQ(info.timestamp().toMSecsSinceEpoch(), report.time.toMSecsSinceEpoch());
        } else {
            EXPECT_TRUE(info.timestamp() >= before && info.timestamp() <= after)
                << info.timestamp().toString(Qt::ISODateWithMs).toStdString();
        }
        EXPECT_EQ(attribute(info, QGeoPositionInfo::HorizontalAccuracy), report.horizontalAccuracy);
        EXPECT_EQ(attribute(info, QGeoPositionInfo::VerticalAccuracy), report.verticalAccuracy);
        // The first report does contain speed and track, yet neither is passed on.
        EXPECT_FALSE(info.hasAttribute(QGeoPositionInfo::GroundSpeed));
        EXPECT_FALSE(info.hasAttribute(QGeoPositionInfo::Direction));
    }
}

TEST_F(GpsdReportTest, ReportsWithoutAUsableFixGiveNothing)
{
    // Types count as well as values: a number sent as text is not accepted. 1e400 exceeds the
    // range of a double. The SKY report holds a complete fix, so only its class keeps it out.
    const std::pair<const char*, QByteArray> reports[] = {
        {"no fix", R"({"class":"TPV","mode":1,"lat":48.1,"lon":11.5})"},
        {"no mode", R"({"class":"TPV","lat":48.1,"lon":11.5})"},
        {"mode as text", R"({"class":"TPV","mode":"3","lat":48.1,"lon":11.5})"},
        {"latitude as text", R"({"class":"TPV","mode":3,"lat":"48.1","lon":11.5})"},
        {"no longitude", R"({"class":"TPV","mode":3,"lat":48.1})"},
        {"latitude above 90", R"({"class":"TPV","mode":3,"lat":91,"lon":11.5})"},
        {"latitude below -90", R"({"class":"TPV","mode":3,"lat":-90.001,"lon":11.5})"},
        {"longitude below -180", R"({"class":"TPV","mode":3,"lat":48.1,"lon":-181})"},
        {"longitude above 180", R"({"class":"TPV","mode":3,"lat":48.1,"lon":180.5})"},
        {"infinite latitude", R"({"class":"TPV","mode":3,"lat":1e400,"lon":11.5})"},
        {"infinite altitude", R"({"class":"TPV","mode":3,"lat":48.1,"lon":11.5,"alt":-1e400})"},
        {"version", R"({"class":"VERSION","release":"3.22","proto_major":3,"proto_minor":14})"},
        {"sky", R"({"class":"SKY","mode":3,"lat":48.1,"lon":11.5,"satellites":[]})"},
        {"class in lower case", R"({"class":"tpv","mode":3,"lat":48.1,"lon":11.5})"},
        {"array", R"([{"class":"TPV","mode":3,"lat":48.1,"lon":11.5}])"},
        {"broken JSON", R"({"class":"TPV","mode":3,"lat":48.1,"lon":)"},
    };
    for (const auto& [name, line] : reports) {
        SCOPED_TRACE(name);
        // An empty result is meaningful because the marker sent afterwards did arrive: the bad
        // line was skipped and the connection went on reading.
        EXPECT_TRUE(positionsFrom({line + '\n'}).isEmpty());
    }
}

// A valid report that is recognised by its latitude. The padding makes the line as long as needed
// without changing the fix.
QByteArray reportAt(double latitude, qsizetype padding = 0)
{
    return R"({"class":"TPV","mode":2,"lat":)" + QByteArray::number(latitude)
           + R"(,"lon":7,"pad":")" + QByteArray(padding, 'x') + R"("})";
}

TEST_F(GpsdReportTest, LinesAreCutAtLineFeedsWhateverTheReads)
{
    // Lines of 60 KiB are accepted and lines of 70 KiB are dropped. When the end of an overlong
    // line is still to come, the rest up to the next line feed is dropped too, so report 6 is read
    // normally. Report 7 is dropped even though it arrives complete, and report 8 behind it
    // survives.
    const struct {
        const char* name;
        QList<QByteArray> chunks;
        QList<double> latitudes;
    } cases[] = {
        {"CR LF and empty lines", {"\r\n\n" + reportAt(1) + "\r\n\r\n" + reportAt(2) + "\r\n"}, {1, 2}},
        {"a report over three reads", {reportAt(3).left(10), reportAt(3).mid(10, 20), reportAt(3).mid(30) + '\n'}, {3}},
        {"a line of 60 KiB", {reportAt(4, 60 * 1024) + '\n'}, {4}},
        {"a line of 70 KiB without its end, then a report",
         {reportAt(5, 70 * 1024), "\n" + reportAt(6) + '\n'}, {6}},
        {"a line of 70 KiB in one piece", {reportAt(7, 70 * 1024) + '\n' + reportAt(8) + '\n'}, {8}},
    };
    for (const auto& [name, chunks, latitudes] : cases) {
        SCOPED_TRACE(name);
        QList<double> got;
        // Compares latitudes in order, so lost, repeated and swapped reports all show up.
        for (const QGeoPositionInfo& info : positionsFrom(chunks))
            got.append(info.coordinate().latitude());
        EXPECT_EQ(got, latitudes);
    }
}

TEST_F(GpsdReportTest, HalfAReportWaitsForItsRest)
{
    const QByteArray third = reportAt(3);
    // The cut after 20 bytes falls inside the key "mode", so the third report cannot be parsed
    // yet.
    server.write(reportAt(1) + '\n' + reportAt(2) + '\n' + third.left(20));
    ASSERT_TRUE(spinUntil([&] { return log.positions.size() >= 2; }));
    // The wait ends at two or more, so this checks that the fragment produced nothing of its own.
    EXPECT_EQ(log.positions.size(), 2);

    server.write(third.mid(20) + '\n');
    ASSERT_TRUE(spinUntil([&] { return log.positions.size() >= 3; }));
    QList<double> latitudes;
    for (const QGeoPositionInfo& info : log.positions)
        latitudes.append(info.coordinate().latitude());
    // The fragment was kept and joined with its rest: the third report appears once, after the
    // other two.
    EXPECT_EQ(latitudes, (QList<double>{1, 2, 3}));
}

} // namespace
