/*
 * Checks the loopback HTTP server from the outside, with Qt's own network client sending real
 * requests. Each test sets up routes or a handler, sends its requests, and compares the replies,
 * and in most tests also the server's records and counters. fetch() serves the tests that need one
 * finished reply at a time; the others hold the reply themselves, to look at it while it is
 * pending or to set up its TLS configuration.
 */
#include "loopback_http_server.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using zarvo::test::LoopbackHttpRequest;
using zarvo::test::LoopbackHttpResponse;
using zarvo::test::LoopbackHttpServer;

namespace {

struct Fetched {
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    int status = 0;
    QByteArray contentType;
    QByteArray body;
};

// Waits for the reply in a local event loop. A timeout marks the test as failed but does not end
// it: the result is then whatever the reply holds so far, with status 0 if no HTTP status has
// arrived.
Fetched fetch(QNetworkAccessManager& manager, const QString& url, int timeoutMs = 5000)
{
    std::unique_ptr<QNetworkReply> reply(manager.get(QNetworkRequest(QUrl(url))));
    QSignalSpy finished(reply.get(), &QNetworkReply::finished);
    if (!finished.wait(timeoutMs))
        ADD_FAILURE() << "no answer from " << url.toStdString();
    return {reply->error(), reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
            reply->rawHeader("Content-Type"), reply->readAll()};
}

TEST(LoopbackHttpServer, AnswersAsTheHandlerChoosesAndRecordsTheRequest)
{
    LoopbackHttpServer server;
    server.setRoute("/fixed", LoopbackHttpResponse::withBody(403, "text/plain", "no"));
    server.setHandler([](const LoopbackHttpRequest& request) {
        return LoopbackHttpResponse::withBody(200, "image/png", "echo " + request.path);
    });
    QNetworkAccessManager manager;

    // No route has this path, so the handler answers. The echo shows that the handler sees the
    // query string as part of the path.
    const Fetched handled = fetch(manager, server.baseUrl() + "/tiles/1/2/3.png?x=1");
    EXPECT_EQ(handled.status, 200);
    EXPECT_EQ(handled.contentType, "image/png");
    EXPECT_EQ(handled.body, "echo /tiles/1/2/3.png?x=1");
    // The handler would answer 200 with an echo, so 403 shows that a route goes before the
    // handler.
    const Fetched routed = fetch(manager, server.baseUrl() + "/fixed");
    EXPECT_EQ(routed.status, 403);
    EXPECT_EQ(routed.body, "no");

    const QList<LoopbackHttpRequest> requests = server.requests();
    // Must stop the test on failure, since the lines below index into the list.
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].path, "/tiles/1/2/3.png?x=1");
    EXPECT_EQ(requests[0].header("host"), "127.0.0.1:" + QByteArray::number(server.port()));
    EXPECT_EQ(server.inFlight(), 0);
}

TEST(LoopbackHttpServer, StallsUntilReleasedAndCountsConcurrency)
{
    LoopbackHttpServer server;
    LoopbackHttpResponse stalled = LoopbackHttpResponse::withBody(200, "text/plain", "late");
    stalled.stall = true;
    server.setHandler([&](const LoopbackHttpRequest&) { return stalled; });
    QNetworkAccessManager manager;

    std::unique_ptr<QNetworkReply> first(manager.get(QNetworkRequest(QUrl(server.baseUrl() + "/a"))));
    std::unique_ptr<QNetworkReply> second(manager.get(QNetworkRequest(QUrl(server.baseUrl() + "/b"))));
    // Both requests have to be at the server before the checks below, otherwise an unfinished
    // reply would prove nothing about stalling.
    ASSERT_TRUE(server.waitForRequests(2));
    EXPECT_FALSE(first->isFinished());
    EXPECT_EQ(server.inFlight(), 2);
    EXPECT_EQ(server.peakConnections(), 2);

    // The spies are in place before the release, so neither finished signal can be missed. One
    // signal from each reply makes the sum 2.
    QSignalSpy firstFinished(first.get(), &QNetworkReply::finished);
    QSignalSpy secondFinished(second.get(), &QNetworkReply::finished);
    server.releaseStalled();
    EXPECT_TRUE(QTest::qWaitFor([&] { return firstFinished.size() + secondFinished.size() == 2; }, 5000));
    EXPECT_EQ(first->readAll(), "late");
    // The peak stays at 2 although the current count has gone back to 0.
    EXPECT_EQ(server.peakInFlight(), 2);
    EXPECT_EQ(server.inFlight(), 0);
}

TEST(LoopbackHttpServer, DripsCloseDelimitedBodiesAndRedirects)
{
    LoopbackHttpServer server;
    LoopbackHttpResponse dripped = LoopbackHttpResponse::withBody(200, "", QByteArray(1000, 'x'));
    // 1000 is not a multiple of 300: three full chunks leave 100 bytes, so a lost remainder would
    // show in the comparison of the body.
    dripped.dripChunkBytes = 300;
    dripped.dripIntervalMs = 5;
    // Without a length the client takes the closing of the connection as the end of the body, so
    // closing too early would cut it short.
    dripped.contentLength = false;
    server.setRoute("/drip", dripped);
    server.setRoute("/moved", LoopbackHttpResponse::redirect(302, "/drip"));
    QNetworkAccessManager manager;

    const Fetched fetched = fetch(manager, server.baseUrl() + "/moved");
    EXPECT_EQ(fetched.error, QNetworkReply::NoError);
    EXPECT_EQ(fetched.body, QByteArray(1000, 'x'));
    // Qt's client now and then sends the redirected request twice; the
    // server's record of the final hop is what counts here.
    ASSERT_GE(server.requestCount(), 2);
    EXPECT_EQ(server.requests().front().path, "/moved");
    EXPECT_EQ(server.requests().back().path, "/drip");
}

TEST(LoopbackHttpServer, ServesHttpsThatOnlyATrustingClientAccepts)
{
    QTemporaryDir directory;
    const auto certificates = zarvo::test::makeTestCertificates(directory.path());
    LoopbackHttpServer server(certificates.server);
    server.setRoute("/ok", LoopbackHttpResponse::withBody(200, "text/plain", "secret"));
    EXPECT_TRUE(server.baseUrl().startsWith("https://"));

    QNetworkAccessManager untrusting;
    // This manager uses the default configuration, which does not know the authority made above,
    // so the handshake fails before any HTTP answer.
    EXPECT_EQ(fetch(untrusting, server.baseUrl() + "/ok").error, QNetworkReply::SslHandshakeFailedError);

    QNetworkAccessManager trusting;
    QNetworkRequest request(QUrl(server.baseUrl() + "/ok"));
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    // The authority is added to a copy of the default configuration and set on this one request,
    // so the rest of the process does not come to accept it.
    configuration.addCaCertificate(certificates.authority);
    request.setSslConfiguration(configuration);
    std::unique_ptr<QNetworkReply> reply(trusting.get(request));
    ASSERT_TRUE(QSignalSpy(reply.get(), &QNetworkReply::finished).wait(5000));
    EXPECT_EQ(reply->error(), QNetworkReply::NoError) << reply->errorString().toStdString();
    EXPECT_EQ(reply->readAll(), "secret");
}

} // namespace
