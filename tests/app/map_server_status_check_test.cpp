/*
 * Steps the map server status check by hand against a loopback HTTP server and reads the result
 * from the colour of a footer label. The test holds the clock, and the timer interval is a day, so
 * a poll happens when a test calls stepAfter. A step colours the label from the age of the last
 * good reply before its own answer can arrive, so an answer shows up in the colour one step later.
 * Tests therefore wait with answered() between steps, because a step taken while a request is
 * pending does nothing.
 */
#include "app/footer_statusbar.h"
#include "app/map_server_status_check.h"
#include "loopback_http_server.h"
#include "map/rest_client.h"
#include "private_configuration.h"
#include "warning_catcher.h"

#include <QLabel>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

using zarvo::test::LoopbackHttpResponse;
using zarvo::test::LoopbackHttpServer;

const QString green = QStringLiteral("color: green;");
const QString yellow = QStringLiteral("color: yellow;");
const QString red = QStringLiteral("color: red;");
const QString badReplyPrefix
    = QStringLiteral("Configured map server did not return the expected /status response: ");

LoopbackHttpResponse statusReply(const QByteArray& body)
{
    return LoopbackHttpResponse::withBody(200, "text/plain", body);
}

// The folder is switched here and not in SetUp, because the fixture builds its footer in a member
// initialiser, which runs before SetUp.
FooterStatusBar* newFooter(QWidget* parent)
{
    zarvo::test::usePrivateConfigurationFolder();
    return new FooterStatusBar(parent);
}

QLabel* buildLabel(const FooterStatusBar& footer)
{
    for (QLabel* label : footer.statusBar()->findChildren<QLabel*>())
        if (label->text() == "[ZARVO Controller Standalone Build]")
            return label;
    return nullptr;
}

// Members are initialised in declaration order: server, now and window must precede footer, label
// and check, which use them. The two lambdas capture this and read the clock and the server
// address when called, so moving now takes effect at the next step.
class MapServerStatusCheckTest : public ::testing::Test {
protected:
    // Long enough that only the test's own steps poll.
    static constexpr int idleIntervalMs = 24 * 3600 * 1000;

    void SetUp() override
    {
        ASSERT_NE(label, nullptr);
        server.setRoute("/status", statusReply("ZARVO map server 2.1"));
        check->checkServerMapInit();
        // The client is looked up after the check has been started, and the spies are attached
        // before the first step, so no answer goes uncounted.
        auto* client = check->findChild<RESTClient*>();
        ASSERT_NE(client, nullptr);
        finished = std::make_unique<QSignalSpy>(client, &RESTClient::requestFinished);
        failed = std::make_unique<QSignalSpy>(client, &RESTClient::requestError);
    }

    // One poll step after the clock moved on by the given time.
    void stepAfter(qint64 milliseconds)
    {
        // The clock moves first, so the step already sees the new age.
        now = now.addMSecs(milliseconds);
        check->checkServerMap();
    }

    // Spins the event loop until the check has seen this many answers.
    bool answered(qsizetype count)
    {
        // The count runs from SetUp on and takes good and failed answers together; it is not the
        // number since the last call. Gives false after 10 s.
        return QTest::qWaitFor([&] { return finished->count() + failed->count() >= count; }, 10000);
    }

    QString colour() const { return label->styleSheet(); }

    LoopbackHttpServer server;
    QDateTime now{QDate(2026, 3, 1), QTime(12, 0), Qt::UTC};
    QWidget window;
    FooterStatusBar* footer = newFooter(&window);
    QLabel* label = buildLabel(*footer);
    MapServerStatusCheck* check = new MapServerStatusCheck(footer, &window, idleIntervalMs,
        [this] { return now; },
        [this] { return MapServerClientConfiguration{server.baseUrl(), "status-key", {}}; });
    std::unique_ptr<QSignalSpy> finished;
    std::unique_ptr<QSignalSpy> failed;
};

TEST_F(MapServerStatusCheckTest, ColourShowsTheAgeOfTheLastGoodReply)
{
    EXPECT_EQ(colour(), yellow);
    const auto* timer = check->findChild<QTimer*>();
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), idleIntervalMs);

    stepAfter(4500);
    EXPECT_EQ(colour(), red); // the start counts as 60 s of silence
    ASSERT_TRUE(server.waitForRequests(1));
    EXPECT_EQ(server.requests().first().path, "/status");
    EXPECT_EQ(server.requests().first().header("X-API-Key"), "status-key");
    ASSERT_TRUE(answered(1));

    // Each step's request is answered well, so each gap is measured from the
    // step before.
    struct Gap {
        qint64 milliseconds;
        QString colour;
    };
    // Both sides of each limit: green below 5000 ms, yellow from 5000 to 14999, red from 15000.
    const Gap gaps[] = {{4500, green}, {4999, green}, {5000, yellow}, {14999, yellow}, {15000, red}};
    qsizetype answers = 1;
    for (const Gap& gap : gaps) {
        stepAfter(gap.milliseconds);
        EXPECT_EQ(colour(), gap.colour) << gap.milliseconds;
        // Without this wait the next step would find the request still pending, and its gap would
        // not start at this step.
        ASSERT_TRUE(answered(++answers));
    }
    EXPECT_EQ(failed->count(), 0);
}

TEST_F(MapServerStatusCheckTest, BadReplyLogsOneCappedLineAndIsNotGood)
{
    // The line breaks and the escape character would let a server forge log lines or control a
    // terminal. Each such byte is expected as one "?" in the log.
    QByteArray body = "<html>\r\nWARNING forged entry\n\x1b[2K";
    for (int i = 0; i < 300; ++i)
        body += "\xc3\xa9"; // é: the cap falls inside one of them
    server.setRoute("/status", statusReply(body));
    {
        zarvo::test::WarningCatcher warnings;
        stepAfter(4500);
        ASSERT_TRUE(answered(1));
        // A wrong body still counts as a finished request; it is the text that makes it bad, not
        // the transfer.
        ASSERT_EQ(finished->count(), 1);
        ASSERT_EQ(warnings.lines.filter("forged").size(), 1) << warnings.lines.join('|').toStdString();
        const QString line = warnings.lines.filter("forged").first();
        ASSERT_TRUE(line.startsWith(badReplyPrefix)) << line.toStdString();
        const QString logged = line.mid(badReplyPrefix.size());
        EXPECT_LE(logged.toUtf8().size(), MapServerStatusCheck::loggedBodyBytes);
        const int shownBytes = body.indexOf("\xc3\xa9");
        // There are 33 bytes before the first é and each é takes two. With a cap of 200, say, 167
        // bytes remain: 83 whole letters and half of one, which is logged as "?". An even cap is
        // needed for that half to exist.
        const int fullLetters = (MapServerStatusCheck::loggedBodyBytes - shownBytes) / 2;
        EXPECT_EQ(logged, "<html>??WARNING forged entry??[2K" + QString(fullLetters, u'é') + "?");
    }
    server.setRoute("/status", statusReply("ZARVO map server 2.1"));
    // Had the bad reply counted as good, its age would now be 1 s and the label green.
    stepAfter(1000);
    EXPECT_EQ(colour(), red);
}

TEST_F(MapServerStatusCheckTest, StepsWaitForThePendingRequest)
{
    stepAfter(4500);
    ASSERT_TRUE(answered(1));
    LoopbackHttpResponse stalled = statusReply("ZARVO map server 2.1");
    stalled.stall = true;
    server.setRoute("/status", stalled);
    stepAfter(1000);
    EXPECT_EQ(colour(), green);
    ASSERT_TRUE(server.waitForRequests(2));

    // Long silence, but the request is still out: no colour change, no request.
    stepAfter(30000);
    stepAfter(30000);
    EXPECT_EQ(colour(), green);

    // The route is replaced before the release, so that the third request is not held back as
    // well.
    server.setRoute("/status", statusReply("ZARVO map server 2.1"));
    server.releaseStalled();
    ASSERT_TRUE(answered(2));
    // Age counts from the arrival of the reply, 1 s ago. Counted from the sending of the request
    // it would be 61 s, which is red.
    stepAfter(1000);
    EXPECT_EQ(colour(), green); // the stalled reply was good when it came
    ASSERT_TRUE(answered(3));
    // Five steps made three requests, as the two during the stall sent none.
    EXPECT_EQ(server.requestCount(), 3);
    EXPECT_EQ(server.peakInFlight(), 1);
    EXPECT_EQ(finished->count(), 3);
}

TEST_F(MapServerStatusCheckTest, FailedRequestIsLoggedAndTurnsNothingGreen)
{
    server.setRoute("/status", LoopbackHttpResponse::withBody(503, "text/plain", "down\nWARNING forged"));
    zarvo::test::WarningCatcher warnings;
    stepAfter(4500);
    ASSERT_TRUE(answered(1));
    ASSERT_EQ(failed->count(), 1);
    const QStringList lines = warnings.lines.filter("Map server status request failed:");
    ASSERT_EQ(lines.size(), 1);
    // The server's body contains a line break, which must not reach the log.
    EXPECT_FALSE(lines.first().contains('\n'));
    stepAfter(1000);
    EXPECT_EQ(colour(), red);
}

// Stands outside the fixture, which passes its own interval and clock; here the defaults are under
// test. The event loop does not turn, so the timer never fires.
TEST(MapServerStatusCheckDefaults, PollsEveryFourAndAHalfSeconds)
{
    QWidget window;
    FooterStatusBar* footer = newFooter(&window);
    auto* check = new MapServerStatusCheck(footer, &window);
    EXPECT_EQ(check->findChild<QTimer*>(), nullptr); // built, not started
    check->checkServerMapInit();
    const auto* timer = check->findChild<QTimer*>();
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->interval(), 4500);
    EXPECT_FALSE(timer->isSingleShot());
}

} // namespace
