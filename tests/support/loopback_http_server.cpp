/*
 * Answers HTTP requests over loopback, with pauses and early closes on demand, so that tests can
 * watch how a client copes. A core object on the server's thread accepts sockets and gives each a
 * connection object, which cuts requests out of its buffer, records them, asks the server for an
 * answer and writes it out whole, in pieces or after a release. The handler, routes, request log
 * and counters are shared between threads under one mutex. Work on the sockets is instead passed
 * to the server's thread, and the caller waits for it.
 */
#include "loopback_http_server.h"

#include <QMutexLocker>
#include <QSslConfiguration>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <stdexcept>

namespace zarvo::test {

namespace {

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 304: return "Not Modified";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

bool hasHeader(const HttpHeaderList& headers, const QByteArray& name)
{
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// The statuses whose answers never carry a body.
bool bodyless(int status)
{
    return status == 204 || status == 304 || (status >= 100 && status < 200);
}

// Reads one whole request off the front of `buffer`, or nothing while it is
// still incomplete.
std::optional<LoopbackHttpRequest> takeRequest(QByteArray& buffer)
{
    // The buffer stays untouched until head and body are both there, so the caller can append more
    // bytes and simply try again.
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return std::nullopt;
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    // Splitting at the line feed leaves a carriage return, which trimmed() drops. "GET /a?b=1
    // HTTP/1.1" gives the method "GET" and the path "/a?b=1"; value() yields an empty string where
    // a part is missing.
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    LoopbackHttpRequest request;
    request.method = requestLine.value(0);
    request.path = requestLine.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // Only the first colon separates, so "Time: 12:30" keeps the value "12:30". A line without
        // a colon, or with nothing before it, is skipped.
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.append({lines[i].left(colon).trimmed(), lines[i].mid(colon + 1).trimmed()});
    }
    // Without a Content-Length the value is empty and converts to 0, so the request ends with its
    // head. With headerEnd 40 and a length of 5, the body starts at 44 and the request is complete
    // at 49 bytes.
    const qsizetype bodyLength = request.header("Content-Length").toLongLong();
    const qsizetype bodyStart = headerEnd + 4;
    if (buffer.size() - bodyStart < bodyLength)
        return std::nullopt;
    request.body = buffer.mid(bodyStart, bodyLength);
    // Bytes after the body belong to the next request and stay in the buffer for it.
    buffer.remove(0, bodyStart + bodyLength);
    return request;
}

} // namespace

QByteArray LoopbackHttpRequest::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

// An empty contentType leaves the Content-Type header out altogether.
LoopbackHttpResponse LoopbackHttpResponse::withBody(int status, const QByteArray& contentType,
                                                    const QByteArray& body)
{
    LoopbackHttpResponse response;
    response.status = status;
    if (!contentType.isEmpty())
        response.headers.append({"Content-Type", contentType});
    response.body = body;
    return response;
}

LoopbackHttpResponse LoopbackHttpResponse::redirect(int status, const QByteArray& location)
{
    LoopbackHttpResponse response;
    response.status = status;
    response.headers.append({"Location", location});
    response.headers.append({QByteArray("Content-Type"), QByteArray("text/plain")});
    response.body = "Moved to " + location;
    return response;
}

// One accepted connection: reads requests one after another (HTTP/1.1 keep
// alive, no pipelining needed by our clients) and writes their answers.
class LoopbackHttpConnection : public QObject {
public:
    LoopbackHttpConnection(QTcpSocket* socket, LoopbackHttpServer& owner, int id, QObject* parent)
        : QObject(parent), socket_(socket), owner_(owner), id_(id)
    {
        // The socket comes as a child of the listening server; taking it over ties its life to
        // this connection.
        socket_->setParent(this);
        connect(socket_, &QTcpSocket::readyRead, this, [this] {
            buffer_ += socket_->readAll();
            serveNext();
        });
        connect(socket_, &QTcpSocket::disconnected, this, &LoopbackHttpConnection::closed);
        owner_.connectionOpened();
        // Bytes that came in before readyRead was connected would raise no further signal by
        // themselves, so they are fetched here.
        buffer_ += socket_->readAll();
        serveNext();
    }

    ~LoopbackHttpConnection() override
    {
        // Cuts the signals first, so that the socket's end during destruction can't call closed()
        // on a half-destroyed object.
        socket_->disconnect(this);
        forget();
    }

    // Resumes at the point where the answer was held: before its head was sent, or after its body.
    // A connection held after the body is closed, whatever the request's Connection header said.
    void release()
    {
        if (stalled_) {
            stalled_ = false;
            send();
        } else if (heldOpen_) {
            heldOpen_ = false;
            finish(true);
        }
    }

private:
    void serveNext()
    {
        // One request is answered at a time. Whatever arrives meanwhile waits in buffer_ until
        // finish() calls here again.
        if (answering_ || !open_)
            return;
        std::optional<LoopbackHttpRequest> request = takeRequest(buffer_);
        if (!request)
            return;
        request->connectionId = id_;
        // Recorded before the answer is chosen, so a test can wait for a request whose answer
        // stalls, and a handler already finds its own request in the counts.
        owner_.recordRequest(*request);
        answering_ = true;
        closeAfter_ = request->header("Connection").compare("close", Qt::CaseInsensitive) == 0;
        response_ = owner_.answer(*request);
        if (response_.stall)
            stalled_ = true;
        else
            send();
    }

    void send()
    {
        const bool noBody = bodyless(response_.status);
        HttpHeaderList headers = response_.headers;
        if (!noBody && response_.contentLength && !hasHeader(headers, "Content-Length"))
            headers.append({"Content-Length", QByteArray::number(response_.body.size())});
        // Without a length the client can tell the end of the body only by the close, which
        // endBody() then asks for.
        if (!response_.contentLength)
            headers.append({QByteArray("Connection"), QByteArray("close")});
        QByteArray head = "HTTP/1.1 " + QByteArray::number(response_.status) + ' '
                          + reasonPhrase(response_.status) + "\r\n";
        for (const auto& [name, value] : headers)
            head += name + ": " + value + "\r\n";
        socket_->write(head + "\r\n");
        unsent_ = noBody ? QByteArray() : response_.body;
        if (response_.dripChunkBytes > 0 && !unsent_.isEmpty())
            drip();
        else
            endBody();
    }

    // Sends one piece and books the next. A body of 10 bytes with pieces of 4 goes out as 4, 4 and
    // 2; the first leaves right after the head, and the answer ends with the last piece, without
    // another interval.
    void drip()
    {
        // The timer can fire between the disconnect and the deferred deletion.
        if (!open_)
            return;
        socket_->write(unsent_.left(response_.dripChunkBytes));
        unsent_.remove(0, qMin<qsizetype>(response_.dripChunkBytes, unsent_.size()));
        if (unsent_.isEmpty())
            endBody();
        else
            QTimer::singleShot(response_.dripIntervalMs, this, &LoopbackHttpConnection::drip);
    }

    void endBody()
    {
        // Writes the whole body when it wasn't dripped, and nothing after a drip, which has
        // emptied unsent_.
        socket_->write(unsent_);
        unsent_.clear();
        if (response_.stallAfterBody)
            heldOpen_ = true;
        else
            finish(closeAfter_ || !response_.contentLength);
    }

    void finish(bool close)
    {
        // Cleared before the socket is closed: disconnecting can lead straight into forget(),
        // which would otherwise count the same answer out a second time.
        answering_ = false;
        owner_.answerFinished();
        if (close)
            socket_->disconnectFromHost();
        else
            serveNext();
    }

    void closed()
    {
        forget();
        // Deferred, because this can run inside one of the object's own calls, such as finish(),
        // or while releaseStalled() walks the list of connections.
        deleteLater();
    }

    // Takes this connection and its unfinished answer out of the counts.
    void forget()
    {
        // Reached from both closed() and the destructor; open_ makes the second call do nothing,
        // so the connection is counted out once.
        if (!open_)
            return;
        open_ = false;
        if (answering_) {
            answering_ = false;
            owner_.answerFinished();
        }
        owner_.connectionClosed();
    }

    QTcpSocket* socket_;
    LoopbackHttpServer& owner_;
    int id_;
    QByteArray buffer_;
    LoopbackHttpResponse response_;
    QByteArray unsent_;
    bool open_ = true;
    bool answering_ = false;
    bool closeAfter_ = false;
    // Set while nothing of the answer has been sent; heldOpen_ is set once the body is out. Both
    // leave answering_ true, so a held answer still counts as in flight.
    bool stalled_ = false;
    bool heldOpen_ = false;
};

// Lives on the server's thread and owns everything that runs there.
class LoopbackHttpServerCore : public QObject {
public:
    LoopbackHttpServerCore(LoopbackHttpServer& owner, std::optional<TlsIdentity> tls)
        : owner_(owner), tls_(std::move(tls))
    {
    }

    // Must run on the server's thread, since the listening server and the sockets it makes belong
    // to the thread that creates them. Returns 0 when listening fails.
    quint16 listen()
    {
        if (tls_) {
            auto* server = new QSslServer(this);
            QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
            configuration.setLocalCertificate(tls_->certificate);
            configuration.setPrivateKey(tls_->privateKey);
            configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
            server->setSslConfiguration(configuration);
            server_ = server;
        } else {
            server_ = new QTcpServer(this);
        }
        QObject::connect(server_, &QTcpServer::pendingConnectionAvailable, this, [this] {
            // One signal may stand for several waiting connections, so the queue is emptied. The
            // new object is owned by connections_ through its parent.
            while (QTcpSocket* socket = server_->nextPendingConnection())
                new LoopbackHttpConnection(socket, owner_, ++connectionIds_, &connections_);
        });
        if (!server_->listen(QHostAddress::LocalHost, 0))
            return 0;
        return server_->serverPort();
    }

    void releaseStalled()
    {
        for (QObject* connection : connections_.children())
            static_cast<LoopbackHttpConnection*>(connection)->release();
    }

    void shutdown()
    {
        qDeleteAll(connections_.children());
        delete server_;
        server_ = nullptr;
    }

private:
    LoopbackHttpServer& owner_;
    std::optional<TlsIdentity> tls_;
    QTcpServer* server_ = nullptr;
    QObject connections_{this}; // parent of every LoopbackHttpConnection, and of nothing else
    int connectionIds_ = 0;
};

LoopbackHttpServer::LoopbackHttpServer(std::optional<TlsIdentity> tls)
    : tls_(tls.has_value()), thread_(new QThread), core_(new LoopbackHttpServerCore(*this, std::move(tls)))
{
    // Takes connections_ along, as it is a child of the core. The blocking call below needs the
    // thread's event loop running, and has port_ written before it is read here.
    core_->moveToThread(thread_);
    thread_->start();
    QMetaObject::invokeMethod(core_, [this] { port_ = core_->listen(); }, Qt::BlockingQueuedConnection);
    if (port_ == 0) {
        // A constructor that throws gets no destructor call, so the thread has to be ended here.
        stop();
        throw std::runtime_error("the loopback HTTP server cannot listen");
    }
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    stop();
}

void LoopbackHttpServer::stop()
{
    if (!thread_)
        return;
    // Sockets and timers must be destroyed on their own thread while it still runs. Once the
    // thread has ended, the emptied core can be deleted from here.
    QMetaObject::invokeMethod(core_, [this] { core_->shutdown(); }, Qt::BlockingQueuedConnection);
    thread_->quit();
    thread_->wait();
    delete core_;
    delete thread_;
    core_ = nullptr;
    thread_ = nullptr;
}

QString LoopbackHttpServer::baseUrl() const
{
    return QStringLiteral("%1://127.0.0.1:%2").arg(tls_ ? "https" : "http").arg(port_);
}

void LoopbackHttpServer::setHandler(LoopbackHttpHandler handler)
{
    QMutexLocker lock(&mutex_);
    handler_ = std::move(handler);
}

void LoopbackHttpServer::setRoute(const QByteArray& path, const LoopbackHttpResponse& response)
{
    QMutexLocker lock(&mutex_);
    // Replaces an earlier answer for the same path. The match is exact and includes the query, so
    // a route for "/a" doesn't serve "/a?x=1".
    routes_[path] = response;
}

void LoopbackHttpServer::releaseStalled()
{
    // A handler calls this on the server's thread, where a blocking queued call would wait for
    // itself forever. The answer that handler is about to return isn't stalled yet and so isn't
    // released.
    const auto type = QThread::currentThread() == thread_ ? Qt::DirectConnection
                                                          : Qt::BlockingQueuedConnection;
    QMetaObject::invokeMethod(core_, [this] { core_->releaseStalled(); }, type);
}

QList<LoopbackHttpRequest> LoopbackHttpServer::requests() const
{
    QMutexLocker lock(&mutex_);
    return requests_;
}

int LoopbackHttpServer::requestCount() const
{
    QMutexLocker lock(&mutex_);
    return int(requests_.size());
}

int LoopbackHttpServer::peakConnections() const
{
    QMutexLocker lock(&mutex_);
    return peakConnections_;
}

int LoopbackHttpServer::inFlight() const
{
    QMutexLocker lock(&mutex_);
    return inFlight_;
}

int LoopbackHttpServer::peakInFlight() const
{
    QMutexLocker lock(&mutex_);
    return peakInFlight_;
}

bool LoopbackHttpServer::waitForRequests(int count, int timeoutMs) const
{
    // Counts from the server's start, not from this call: after two requests, waiting for one more
    // takes a count of 3.
    return QTest::qWaitFor([&] { return requestCount() >= count; }, timeoutMs);
}

LoopbackHttpResponse LoopbackHttpServer::answer(const LoopbackHttpRequest& request)
{
    LoopbackHttpHandler handler;
    {
        QMutexLocker lock(&mutex_);
        const auto route = routes_.find(request.path);
        if (route != routes_.end())
            return route->second;
        // The handler is copied and called outside the lock, since the mutex isn't recursive and a
        // handler may well call setRoute() or requestCount().
        handler = handler_;
    }
    if (handler)
        return handler(request);
    return LoopbackHttpResponse::withBody(404, "text/plain", "not found");
}

void LoopbackHttpServer::recordRequest(const LoopbackHttpRequest& request)
{
    QMutexLocker lock(&mutex_);
    requests_.append(request);
    // The count rises before the comparison, so the peak includes this request: going 1, 2, 1, 2
    // leaves a peak of 2.
    peakInFlight_ = qMax(peakInFlight_, ++inFlight_);
}

void LoopbackHttpServer::connectionOpened()
{
    QMutexLocker lock(&mutex_);
    peakConnections_ = qMax(peakConnections_, ++connections_);
}

void LoopbackHttpServer::connectionClosed()
{
    QMutexLocker lock(&mutex_);
    --connections_;
}

void LoopbackHttpServer::answerFinished()
{
    QMutexLocker lock(&mutex_);
    // Pairs with the increment in recordRequest(), when an answer is complete or its connection
    // goes away first.
    --inFlight_;
}

} // namespace zarvo::test
