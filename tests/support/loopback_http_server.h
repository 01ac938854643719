#pragma once

#include "test_certificates.h"

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <utility>

class QThread;

namespace zarvo::test {

using HttpHeaderList = QList<std::pair<QByteArray, QByteArray>>;

// One request as the server read it off the wire.
struct LoopbackHttpRequest {
    QByteArray method;
    QByteArray path; // the request target as sent, query included
    HttpHeaderList headers;
    QByteArray body;
    int connectionId = 0; // requests on one kept-alive connection share it

    // Value of the first header of that name, compared without letter case.
    QByteArray header(const QByteArray& name) const;
};

// What the server answers, and how it sends it.
struct LoopbackHttpResponse {
    int status = 200;
    HttpHeaderList headers; // Content-Length is added unless given here
    QByteArray body;
    bool stall = false;           // send nothing until releaseStalled()
    int dripChunkBytes = 0;       // > 0: the body goes out in pieces of this size,
    int dripIntervalMs = 0;       //      this many milliseconds apart
    bool stallAfterBody = false;  // after the body neither finish nor close until releaseStalled()
    bool contentLength = true;    // false: no Content-Length, the body ends when the connection closes

    static LoopbackHttpResponse withBody(int status, const QByteArray& contentType,
                                         const QByteArray& body);
    static LoopbackHttpResponse redirect(int status, const QByteArray& location);
};

using LoopbackHttpHandler = std::function<LoopbackHttpResponse(const LoopbackHttpRequest&)>;

class LoopbackHttpServerCore;

// A real HTTP/1.1 server on 127.0.0.1 with an ephemeral port, serving from a
// thread of its own so that clients on the test's thread can block or spin
// their event loop freely. Every public member may be called from any thread.
class LoopbackHttpServer {
public:
    // Plain HTTP without an identity, HTTPS with one.
    explicit LoopbackHttpServer(std::optional<TlsIdentity> tls = std::nullopt);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    quint16 port() const { return port_; }
    // "http://127.0.0.1:port" or "https://...", without a trailing slash.
    QString baseUrl() const;

    // The handler decides every answer; it runs on the server's thread.
    // Paths given to setRoute are answered before the handler is asked.
    void setHandler(LoopbackHttpHandler handler);
    void setRoute(const QByteArray& path, const LoopbackHttpResponse& response);

    // Sends every stalled answer and ends every connection held open after
    // its body. Answers that stall later are held again.
    void releaseStalled();

    QList<LoopbackHttpRequest> requests() const;
    int requestCount() const;
    int peakConnections() const;
    // Requests read but not yet answered in full, now and at the most.
    int inFlight() const;
    int peakInFlight() const;

    // Spins the calling thread's event loop until that many requests have
    // arrived; false when the timeout passes first.
    bool waitForRequests(int count, int timeoutMs = 5000) const;

private:
    friend class LoopbackHttpServerCore;
    friend class LoopbackHttpConnection;

    void stop();
    LoopbackHttpResponse answer(const LoopbackHttpRequest& request);
    void recordRequest(const LoopbackHttpRequest& request);
    void connectionOpened();
    void connectionClosed();
    void answerFinished();

    bool tls_ = false;
    quint16 port_ = 0;
    QThread* thread_ = nullptr;
    LoopbackHttpServerCore* core_ = nullptr;

    mutable QMutex mutex_;
    LoopbackHttpHandler handler_;
    std::map<QByteArray, LoopbackHttpResponse> routes_;
    QList<LoopbackHttpRequest> requests_;
    int connections_ = 0;
    int peakConnections_ = 0;
    int inFlight_ = 0;
    int peakInFlight_ = 0;
};

} // namespace zarvo::test
