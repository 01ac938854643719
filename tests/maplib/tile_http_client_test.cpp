/*
 * Runs the tile download client against a real HTTP server on the loopback interface and checks
 * what it reports for good, bad, slow, oversized and cancelled answers. Each test sets a route or
 * handler, creates a client, starts one request and spins the event loop until a signal arrives.
 * The signals are gathered in one shared record, which must be reset before a further request in
 * the same test. Server request counts show whether the client tried again, and short timings keep
 * the timeout tests quick.
 */
#include "maplib/tile_http_client.h"

#include "loopback_http_server.h"
#include "tile_images.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>

using zarvo::test::LoopbackHttpRequest;
using zarvo::test::LoopbackHttpResponse;
using zarvo::test::LoopbackHttpServer;

namespace {

// Every signal one client emitted.
struct Outcome {
    // Counts both signals together, so a request that reports twice, or reports success and
    // failure, is noticed.
    int emitted = 0;
    bool finished = false;
    QByteArray data;
    // Has meaning only after an error signal; before that it is just the starting value, so tests
    // look at the other fields too.
    TileHttpClient::RequestFailureReason reason = TileHttpClient::UpstreamError;
    QString error;
};

// Holds the server, the network manager and the record of signals for one test. GoogleTest builds
// a new fixture object for each test, so routes, request counts and outcomes do not carry over.
class TileHttpClientTest : public ::testing::Test {
protected:
    // Short waits so that timeouts show within a test run.
    static TileHttpClient::Timing shortTiming()
    {
        TileHttpClient::Timing timing;
        // The three waits are separate: the longest silence during a transfer, the limit for a
        // whole attempt however busy it is, and the pause before the second attempt.
        timing.transferTimeoutMs = 200;
        timing.overallDeadlineMs = 2000;
        timing.retryPauseMs = 20;
        return timing;
    }

    // Connects both signals before returning, so the caller can start the request at once without
    // missing an answer. A test passes its own network manager when it must not reuse the
    // connections of the shared one.
    TileHttpClient* makeClient(const QString& baseUrl, TileHttpClient::Timing timing = TileHttpClient::Timing(),
                               QNetworkAccessManager* through = nullptr)
    {
        QNetworkAccessManager* network = through ? through : &manager;
        auto* client = new TileHttpClient(network, baseUrl, network, timing);
        // The client is also the context object, so the connection ends with it.
        QObject::connect(client, &TileHttpClient::requestFinished, client, [this](const QByteArray& data) {
            ++outcome.emitted;
            outcome.finished = true;
            outcome.data = data;
        });
        QObject::connect(client, &TileHttpClient::requestError, client,
                         [this](TileHttpClient::RequestFailureReason reason, const QString& error) {
                             ++outcome.emitted;
                             outcome.reason = reason;
                             outcome.error = error;
                         });
        return client;
    }

    bool waitForOutcome(int timeoutMs = 10000)
    {
        // Runs the event loop while waiting, which the client needs to make progress. It returns
        // at the first signal, and immediately if an earlier outcome was not cleared.
        return QTest::qWaitFor([this] { return outcome.emitted > 0; }, timeoutMs);
    }

    // Also insists on exactly one signal and no success, so a late or double report fails along
    // with a wrong reason.
    void expectFailure(TileHttpClient::RequestFailureReason reason, const QString& error)
    {
        EXPECT_EQ(outcome.emitted, 1);
        EXPECT_FALSE(outcome.finished);
        EXPECT_EQ(outcome.reason, reason);
        // Compared as std::string so that GoogleTest prints readable text on a mismatch.
        EXPECT_EQ(outcome.error.toStdString(), error.toStdString());
    }

    // Members are destroyed in reverse order, so the network manager goes before the server it
    // talks to.
    LoopbackHttpServer server;
    QNetworkAccessManager manager;
    Outcome outcome;
};

struct AnswerCase {
    const char* name;
    int status;
    QByteArray contentType;
    QByteArray body;
    bool accepted;
    TileHttpClient::RequestFailureReason reason;
    QString error;
};

TEST_F(TileHttpClientTest, JudgesStatusTypeSizeAndSignatureOfTheAnswer)
{
    const QByteArray png = pngTile("tile");
    // The explicit length is needed because the size field contains zero bytes. These 12 bytes are
    // the whole WebP signature: RIFF, four size bytes, WEBP. The short case cuts off the last one.
    const QByteArray webp = QByteArray("RIFF\x10\0\0\0WEBP", 12);
    const QString notImage = "Tile response is not a supported PNG, JPEG, or WebP image";
    const QString empty = "Tile server returned an empty response";
    // The order of the client's checks shows in the mixed cases: a valid PNG sent with status 500
    // fails on the status, and one sent as text/html fails on the type. 204 passes the status
    // check and fails as empty, but 304 is an upstream error. A missing or generic type is
    // accepted if the signature fits, for which three JPEG bytes are enough and two are not. The
    // size limit of 10485760 bytes is itself still allowed.
    const QList<AnswerCase> cases{
        {"png", 200, "image/png", png, true, {}, {}},
        {"mixed case type with parameter", 200, "Image/PNG; x", png, true, {}, {}},
        {"jpeg without type", 200, "", "\xFF\xD8\xFF", true, {}, {}},
        {"webp as octet stream", 200, "application/octet-stream", webp, true, {}, {}},
        {"largest body", 200, "image/png", pngSizedBody(10485760), true, {}, {}},
        {"html", 200, "text/html", png, false, TileHttpClient::InvalidResponse,
         "Unexpected tile content type: text/html"},
        {"two jpeg bytes", 200, "image/jpeg", "\xFF\xD8", false, TileHttpClient::InvalidResponse, notImage},
        {"short riff", 200, "image/webp", webp.left(11), false, TileHttpClient::InvalidResponse, notImage},
        {"empty 200", 200, "image/png", "", false, TileHttpClient::InvalidResponse, empty},
        {"204", 204, "", "", false, TileHttpClient::InvalidResponse, empty},
        {"304", 304, "", "", false, TileHttpClient::UpstreamError, "Tile server returned HTTP 304"},
        {"403", 403, "text/plain", "no", false, TileHttpClient::UpstreamError, "Tile server returned HTTP 403"},
        {"404", 404, "text/plain", "no", false, TileHttpClient::UpstreamError, "Tile server returned HTTP 404"},
        {"500", 500, "image/png", png, false, TileHttpClient::UpstreamError, "Tile server returned HTTP 500"},
        {"body one byte too large", 200, "image/png", pngSizedBody(10485761), false,
         TileHttpClient::InvalidResponse, "Tile response exceeds the maximum size of 10485760 bytes"},
    };
    for (const AnswerCase& answer : cases) {
        SCOPED_TRACE(answer.name);
        // Without the reset the wait below would return at once with the result of the previous
        // case.
        outcome = {};
        server.setRoute("/tiles/3/1/2.png",
                        LoopbackHttpResponse::withBody(answer.status, answer.contentType, answer.body));
        // The path is the same for all cases; only the answer behind it was replaced.
        makeClient(server.baseUrl() + "/tiles/")->get("3/1/2.png");
        ASSERT_TRUE(waitForOutcome());
        if (answer.accepted) {
            EXPECT_EQ(outcome.emitted, 1);
            EXPECT_TRUE(outcome.finished) << outcome.error.toStdString();
            EXPECT_EQ(outcome.data, answer.body);
        } else {
            expectFailure(answer.reason, answer.error);
        }
    }
}

TEST_F(TileHttpClientTest, SendsTheTileServicesHeadersToBaseUrlPlusPath)
{
    server.setRoute("/cyclosm/5/17/9.png", LoopbackHttpResponse::withBody(200, "image/png", pngTile("t")));
    // Base URL and path are simply joined, so the slash between them has to come from one of the
    // two.
    makeClient(server.baseUrl() + "/cyclosm/")->get("5/17/9.png");
    ASSERT_TRUE(waitForOutcome());
    ASSERT_EQ(server.requestCount(), 1);
    const LoopbackHttpRequest request = server.requests().front();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.path, "/cyclosm/5/17/9.png");
    // The text between the parentheses is left open; only the frame around it is fixed.
    EXPECT_TRUE(request.header("User-Agent").startsWith("zarvo-server-map/1.0 ("));
    EXPECT_TRUE(request.header("User-Agent").endsWith(")"));
    EXPECT_EQ(request.header("Accept"), "*/*");
    EXPECT_EQ(request.header("Content-Type"), "application/octet-stream");
}

TEST_F(TileHttpClientTest, RetriesATimedOutRequestOnce)
{
    std::atomic_int attempts = 0;
    const QByteArray png = pngTile("second");
    server.setHandler([&](const LoopbackHttpRequest&) {
        LoopbackHttpResponse response = LoopbackHttpResponse::withBody(200, "image/png", png);
        // Only the first attempt stalls: the counter is 1 then and 2 on the retry, which gets the
        // picture.
        response.stall = ++attempts == 1;
        return response;
    });
    makeClient(server.baseUrl() + "/", shortTiming())->get("1/0/0.png");
    ASSERT_TRUE(waitForOutcome());
    EXPECT_EQ(outcome.emitted, 1);
    EXPECT_TRUE(outcome.finished);
    EXPECT_EQ(outcome.data, png);
    // Two requests but one signal: the timeout of the first attempt is not reported when the
    // second succeeds.
    EXPECT_EQ(server.requestCount(), 2);
}

TEST_F(TileHttpClientTest, ReportsTheCauseOfTheSecondTimeout)
{
    // Silence ends the transfer; a steady trickle runs into the deadline.
    LoopbackHttpResponse silent = LoopbackHttpResponse::withBody(200, "image/png", pngTile("t"));
    silent.stall = true;
    LoopbackHttpResponse trickle = LoopbackHttpResponse::withBody(200, "image/png", pngSizedBody(100000));
    // One byte each 20 ms never leaves the 200 ms of silence that end a transfer, yet 100000 bytes
    // would take over half an hour, so only the deadline can stop it.
    trickle.dripChunkBytes = 1;
    trickle.dripIntervalMs = 20;
    server.setRoute("/silent", silent);
    server.setRoute("/trickle", trickle);
    TileHttpClient::Timing timing = shortTiming();
    // Still longer than the 200 ms transfer timeout, so the silent route fails for its silence and
    // not at the deadline.
    timing.overallDeadlineMs = 300;

    makeClient(server.baseUrl(), timing)->get("/silent");
    ASSERT_TRUE(waitForOutcome());
    expectFailure(TileHttpClient::Timeout, "Tile transfer timed out after 200 ms without data");
    // The error comes only after the second attempt has failed as well.
    EXPECT_EQ(server.requestCount(), 2);

    // The server keeps counting across both halves, hence 4 below. The second trickle request also
    // shows that the deadline applies to each attempt anew and not to both together.
    outcome = {};
    makeClient(server.baseUrl(), timing)->get("/trickle");
    ASSERT_TRUE(waitForOutcome());
    expectFailure(TileHttpClient::Timeout, "Overall tile request timed out after 300 ms");
    EXPECT_EQ(server.requestCount(), 4);
}

TEST_F(TileHttpClientTest, CapsAnOversizedBodyWhileItStreams)
{
    // Neither answer ever completes: only a client that counts the bytes as
    // they come fails before its transfer timeout.
    LoopbackHttpResponse declared = LoopbackHttpResponse::withBody(200, "image/png", pngSizedBody(1000));
    // Announces 20000000 bytes but sends 1000, so this answer can be refused only on its declared
    // length.
    declared.headers.append({QByteArray("Content-Length"), QByteArray("20000000")});
    declared.stallAfterBody = true;
    LoopbackHttpResponse undeclared = LoopbackHttpResponse::withBody(200, "image/png", pngSizedBody(11000000));
    // With no declared length the client has to add up what arrives; 11000000 bytes pass the limit
    // before the body ends.
    undeclared.contentLength = false;
    undeclared.stallAfterBody = true;
    server.setRoute("/declared", declared);
    server.setRoute("/undeclared", undeclared);
    TileHttpClient::Timing timing;
    // Longer than the 4000 ms wait below, so a client that noticed nothing and ran into its
    // timeout would fail the wait.
    timing.transferTimeoutMs = 5000;

    // Both routes must lead to the same message, however the excess was found.
    for (const QString path : {"/declared", "/undeclared"}) {
        SCOPED_TRACE(path.toStdString());
        outcome = {};
        makeClient(server.baseUrl(), timing)->get(path);
        ASSERT_TRUE(waitForOutcome(4000));
        expectFailure(TileHttpClient::InvalidResponse, "Tile response exceeds the maximum size of 10485760 bytes");
    }
    // Both answers are still being held open at this point.
    server.releaseStalled();
}

TEST_F(TileHttpClientTest, CancelEndsARunningRequestOrAWaitingRetry)
{
    LoopbackHttpResponse stalled = LoopbackHttpResponse::withBody(200, "image/png", pngTile("t"));
    stalled.stall = true;
    server.setHandler([&](const LoopbackHttpRequest&) { return stalled; });

    TileHttpClient* running = makeClient(server.baseUrl() + "/");
    running->get("1/1/1.png");
    // Cancelling before the request has reached the server would test a different situation.
    ASSERT_TRUE(server.waitForRequests(1));
    running->cancel();
    ASSERT_TRUE(waitForOutcome());
    expectFailure(TileHttpClient::Cancelled, "Tile download canceled");

    outcome = {};
    TileHttpClient::Timing timing = shortTiming();
    // The default short pause of 20 ms could be over before the test cancels; 300 ms leaves time
    // to hit the pause.
    timing.retryPauseMs = 300;
    TileHttpClient* retrying = makeClient(server.baseUrl() + "/", timing);
    retrying->get("1/0/1.png");
    // The count includes the request of the first client, so 2 means the first attempt of this
    // one.
    ASSERT_TRUE(server.waitForRequests(2));
    // The first attempt times out and drops its connection; the pause begins.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.inFlight() == 0; }, 5000));
    retrying->cancel();
    ASSERT_TRUE(waitForOutcome());
    expectFailure(TileHttpClient::Cancelled, "Tile download canceled");
    // Still 2: the cancelled pause was not followed by another attempt.
    EXPECT_EQ(server.requestCount(), 2);
    server.releaseStalled();
}

TEST_F(TileHttpClientTest, CancelAfterTheAnswerChangesNothing)
{
    server.setRoute("/0/0/0.png", LoopbackHttpResponse::withBody(200, "image/png", pngTile("t")));
    TileHttpClient* client = makeClient(server.baseUrl() + "/");
    client->get("0/0/0.png");
    ASSERT_TRUE(waitForOutcome());
    client->cancel();
    // Delivers whatever the late cancel may have queued, so that a second signal would be counted
    // below.
    QCoreApplication::processEvents();
    EXPECT_EQ(outcome.emitted, 1);
    EXPECT_TRUE(outcome.finished);
}

TEST_F(TileHttpClientTest, ReportsNetworkErrorsAtOnceWithoutRetry)
{
    quint16 closedPort = 0;
    {
        // The server lives just long enough to be given a free port. Once it is gone nobody
        // listens there and the connection is refused.
        LoopbackHttpServer gone;
        closedPort = gone.port();
    }
    makeClient(QStringLiteral("http://127.0.0.1:%1/").arg(closedPort), shortTiming())->get("0/0/0.png");
    ASSERT_TRUE(waitForOutcome());
    EXPECT_EQ(outcome.emitted, 1);
    EXPECT_EQ(outcome.reason, TileHttpClient::UpstreamError);
    // The wording comes from the network layer and can differ between platforms, so only its
    // presence is checked.
    EXPECT_FALSE(outcome.error.isEmpty());
}

TEST_F(TileHttpClientTest, TrustsAnHttpsServerOnlyThroughItsAuthority)
{
    QTemporaryDir directory;
    // Makes a test authority and a server certificate in a temporary directory that vanishes with
    // the test.
    const auto certificates = zarvo::test::makeTestCertificates(directory.path());
    LoopbackHttpServer tlsServer(certificates.server);
    const QByteArray png = pngTile("secure");
    tlsServer.setRoute("/0/0/0.png", LoopbackHttpResponse::withBody(200, "image/png", png));

    // The authority is not known yet, so the TLS handshake must fail and no data may come through.
    makeClient(tlsServer.baseUrl() + "/")->get("0/0/0.png");
    ASSERT_TRUE(waitForOutcome());
    EXPECT_EQ(outcome.emitted, 1);
    EXPECT_EQ(outcome.reason, TileHttpClient::UpstreamError);
    EXPECT_FALSE(outcome.finished);

    // The default TLS configuration belongs to the whole process, so the old one is kept to be put
    // back.
    const QSslConfiguration previous = QSslConfiguration::defaultConfiguration();
    QSslConfiguration trusting = previous;
    trusting.addCaCertificate(certificates.authority);
    QSslConfiguration::setDefaultConfiguration(trusting);
    outcome = {};
    QNetworkAccessManager freshManager; // no TLS session left over from the refused attempt
    makeClient(tlsServer.baseUrl() + "/", TileHttpClient::Timing(), &freshManager)->get("0/0/0.png");
    const bool answered = waitForOutcome();
    // Restored before the assertion, because a failing ASSERT leaves the function and the extra
    // authority would then stay trusted in later tests.
    QSslConfiguration::setDefaultConfiguration(previous);
    ASSERT_TRUE(answered);
    EXPECT_TRUE(outcome.finished) << outcome.error.toStdString();
    EXPECT_EQ(outcome.data, png);
}

// A POST is still judged by its status, but an empty answer that a GET would report as an invalid
// response counts as success here.
TEST_F(TileHttpClientTest, PostSendsJsonAndSkipsTheBodyChecks)
{
    server.setRoute("/fail", LoopbackHttpResponse::withBody(500, "text/plain", "broken"));
    server.setRoute("/empty", LoopbackHttpResponse::withBody(200, "", ""));

    makeClient(server.baseUrl())->post("/fail", QJsonObject{{"zoom", 3}});
    ASSERT_TRUE(waitForOutcome());
    expectFailure(TileHttpClient::UpstreamError, "Tile server returned HTTP 500");
    const LoopbackHttpRequest request = server.requests().front();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    // The body is parsed again rather than compared as text, so spacing in the JSON does not
    // matter.
    EXPECT_EQ(QJsonDocument::fromJson(request.body).object().value("zoom").toInt(), 3);

    outcome = {};
    makeClient(server.baseUrl())->post("/empty", QJsonObject{});
    ASSERT_TRUE(waitForOutcome());
    EXPECT_EQ(outcome.emitted, 1);
    EXPECT_TRUE(outcome.finished);
    EXPECT_TRUE(outcome.data.isEmpty());
}

} // namespace
