/*
 * Downloads map tiles over HTTP and turns each finished reply into one verdict, which becomes a
 * result signal or, after a first timeout, a second attempt. Control runs from get() to
 * getAttempt(), which arms the deadline and the size cap, and then through the reply's finished
 * signal to handleReply() and judgeReply(). The timer and the cap cannot return a result
 * themselves, so they mark the reply with a property before aborting it, and judgeReply() reads
 * the marks. The canceled flag outlives single attempts, so a cancellation also stops a pending
 * retry.
 */
#include "tile_http_client.h"

#include "tile_image_signature.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>
#include <QTimer>
#include <QUrl>

namespace {

const char* const overallTimeoutProperty = "zarvo_overall_timeout";
// Set when the body outgrew the limit and the transfer was cut short.
const char* const bodyTooLargeProperty = "zarvo_body_too_large";

const QByteArray userAgent = "zarvo-server-map/1.0 (https://zarvo.example/contact)";

QString cancelledText()
{
    return QStringLiteral("Tile download canceled");
}

// The media type of the answer, without parameters, in lower case.
QString normalisedContentType(const QNetworkReply* reply)
{
    const QString header = QString::fromLatin1(reply->rawHeader("Content-Type"));
    return header.section(QLatin1Char(';'), 0, 0).trimmed().toLower();
}

// A missing or generic type passes because the image signature is still checked afterwards; a type
// such as text/html is refused.
bool acceptableContentType(const QString& type)
{
    return type.isEmpty() || type == QLatin1String("application/octet-stream")
           || type.startsWith(QLatin1String("image/"));
}

} // namespace

// The outcome of one reply. TimedOut is kept apart from Failed because it alone may lead to a
// retry. For Accepted the reason is only a filler that handleReply() does not read.
struct TileHttpClient::Verdict {
    enum class Kind { Accepted, Failed, TimedOut };
    Kind kind = Kind::Failed;
    RequestFailureReason reason = UpstreamError;
    QString text;
    QByteArray body;

    static Verdict failed(RequestFailureReason reason, const QString& text)
    {
        return {Kind::Failed, reason, text, {}};
    }
    static Verdict timedOut(const QString& text) { return {Kind::TimedOut, Timeout, text, {}}; }
    static Verdict accepted(const QByteArray& body) { return {Kind::Accepted, UpstreamError, {}, body}; }
};

TileHttpClient::TileHttpClient(QNetworkAccessManager* manager, const QString& baseUrl, QObject* parent,
                               Timing timing)
    : QObject(parent), networkManager(manager), baseUrl(baseUrl), timing(timing)
{
}

void TileHttpClient::get(const QString& path)
{
    // Only a new download clears the flag. The retry enters through getAttempt(), so a cancel()
    // made during the pause still counts.
    canceled = false;
    getAttempt(path, 0);
}

void TileHttpClient::getAttempt(const QString& path, int attempt)
{
    // During the retry pause there is no reply to abort, so a cancellation from that time is
    // reported here.
    if (canceled) {
        emit requestError(Cancelled, cancelledText());
        return;
    }
    // Base and path are joined as they stand, with no separator added.
    QNetworkRequest request(QUrl(baseUrl + path, QUrl::TolerantMode));
    request.setRawHeader("User-Agent", userAgent);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/octet-stream"));
    request.setRawHeader("Accept", "*/*");
    request.setTransferTimeout(timing.transferTimeoutMs);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);

    QNetworkReply* reply = networkManager->get(request);
    currentReply = reply;
    // The reply is the timer's context, so the timer cannot fire on a deleted reply. The property
    // has to be set before abort(), which can emit finished at once and so run judgeReply() inside
    // the call.
    QTimer::singleShot(timing.overallDeadlineMs, Qt::CoarseTimer, reply, [reply] {
        if (reply->isFinished())
            return;
        reply->setProperty(overallTimeoutProperty, true);
        reply->abort();
    });
    capBodyWhileStreaming(reply);
    connect(reply, &QNetworkReply::finished, this,
            [this, reply, path, attempt] { handleReply(reply, true, path, attempt); });
}

// Stops a transfer as soon as its declared or received size is over the
// limit, so that an oversized answer is never buffered whole.
void TileHttpClient::capBodyWhileStreaming(QNetworkReply* reply) const
{
    const auto check = [reply] {
        if (reply->isFinished())
            return;
        // Without a Content-Length header this is 0, and only the received bytes count. Nothing
        // reads from the reply before it finishes, so bytesAvailable() is the whole amount so far.
        // Exactly 10485760 bytes pass; one more aborts.
        const qint64 declared = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        if (declared > maxBodyBytes || reply->bytesAvailable() > maxBodyBytes) {
            reply->setProperty(bodyTooLargeProperty, true);
            reply->abort();
        }
    };
    connect(reply, &QNetworkReply::metaDataChanged, reply, check);
    connect(reply, &QNetworkReply::readyRead, reply, check);
}

void TileHttpClient::post(const QString& path, const QJsonObject& json)
{
    QNetworkRequest request(QUrl(baseUrl + path, QUrl::TolerantMode));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
    QNetworkReply* reply = networkManager->post(request, QJsonDocument(json).toJson(QJsonDocument::Indented));
    // With tileRequest false the reply is never retried, and a 2xx body is accepted without the
    // size, type and signature checks.
    connect(reply, &QNetworkReply::finished, this, [this, reply] { handleReply(reply, false, {}, 0); });
}

void TileHttpClient::handleReply(QNetworkReply* reply, bool tileRequest, const QString& path, int attempt)
{
    // Cleared before any signal is emitted, so a cancel() from a slot finds no finished reply
    // here.
    if (reply == currentReply)
        currentReply = nullptr;
    // The flag is tested first because an aborted reply carries OperationCanceledError, which
    // judgeReply() would take for a timeout and so cause a retry.
    const Verdict verdict =
        canceled ? Verdict::failed(Cancelled, cancelledText()) : judgeReply(reply, tileRequest);
    // Attempt 0 that times out schedules attempt 1; when that one times out too, the condition
    // fails and the Timeout error is emitted.
    if (verdict.kind == Verdict::Kind::TimedOut && attempt <= 0 && tileRequest && !path.isEmpty()) {
        reply->deleteLater();
        QTimer::singleShot(timing.retryPauseMs, Qt::PreciseTimer, this,
                           [this, path, attempt] { getAttempt(path, attempt + 1); });
        return;
    }
    if (verdict.kind == Verdict::Kind::Accepted)
        emit requestFinished(verdict.body);
    else
        emit requestError(verdict.reason, verdict.text);
    reply->deleteLater();
}

TileHttpClient::Verdict TileHttpClient::judgeReply(QNetworkReply* reply, bool tileRequest) const
{
    const bool deadlineFired = reply->property(overallTimeoutProperty).toBool();
    const bool tooLarge = reply->property(bodyTooLargeProperty).toBool();
    // The abort by the size cap leaves OperationCanceledError behind. Masking it keeps an
    // oversized answer from being taken for a timeout, so it goes on to the status checks and the
    // size error.
    const QNetworkReply::NetworkError error = tooLarge ? QNetworkReply::NoError : reply->error();
    const QString transferTimeoutText =
        QStringLiteral("Tile transfer timed out after %1 ms without data").arg(timing.transferTimeoutMs);
    if (deadlineFired)
        return Verdict::timedOut(
            QStringLiteral("Overall tile request timed out after %1 ms").arg(timing.overallDeadlineMs));
    // An elapsed transfer timeout reaches us as OperationCanceledError, the same code an explicit
    // abort gives, so the deadline had to be told apart above.
    if (error == QNetworkReply::TimeoutError || error == QNetworkReply::OperationCanceledError)
        return Verdict::timedOut(transferTimeoutText);

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const bool statusOk = status.isValid() && status.toInt() >= 200 && status.toInt() <= 299;
    // Qt reports HTTP error statuses as network errors too; those are told by
    // their status. Any other error means the body cannot be trusted.
    if (error != QNetworkReply::NoError && (!status.isValid() || statusOk))
        return Verdict::failed(UpstreamError, reply->errorString());
    if (!status.isValid())
        return Verdict::failed(InvalidResponse, QStringLiteral("Tile response has no HTTP status code"));
    // A 404 arrives here despite its network error, because its status is valid but outside 200 to
    // 299. A connection lost after a 200 has already failed above with Qt's error text.
    if (!statusOk)
        return Verdict::failed(UpstreamError, QStringLiteral("Tile server returned HTTP %1").arg(status.toInt()));

    const QByteArray body = tooLarge ? QByteArray() : reply->readAll();
    if (!tileRequest)
        return Verdict::accepted(body);
    // The streaming check skips finished replies, so the size is tested again on the complete
    // body.
    if (tooLarge || body.size() > maxBodyBytes)
        return Verdict::failed(InvalidResponse,
                               QStringLiteral("Tile response exceeds the maximum size of %1 bytes").arg(maxBodyBytes));
    if (body.isEmpty())
        return Verdict::failed(InvalidResponse, QStringLiteral("Tile server returned an empty response"));
    const QString type = normalisedContentType(reply);
    if (!acceptableContentType(type))
        return Verdict::failed(InvalidResponse, QStringLiteral("Unexpected tile content type: %1").arg(type));
    if (!hasSupportedImageSignature(body))
        return Verdict::failed(InvalidResponse,
                               QStringLiteral("Tile response is not a supported PNG, JPEG, or WebP image"));
    return Verdict::accepted(body);
}

void TileHttpClient::cancel()
{
    // Set before the abort, so that handleReply() already sees it when finished is emitted.
    canceled = true;
    const QPointer<QNetworkReply> reply = currentReply;
    if (!reply)
        return;
    // abort() must run in the thread the reply lives in. By the time the queued call runs the
    // reply may have finished or been deleted, so the QPointer and the state are tested again
    // there.
    if (reply->thread() != QThread::currentThread()) {
        QMetaObject::invokeMethod(
            reply,
            [reply] {
                if (reply && !reply->isFinished())
                    reply->abort();
            },
            Qt::QueuedConnection);
    } else if (!reply->isFinished()) {
        reply->abort();
    }
}
