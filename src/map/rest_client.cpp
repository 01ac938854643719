/*
 * Sends REST requests and reports their outcomes as signals. Each request method builds its
 * request through createRequest, which decides whether the API key goes along, and has
 * monitorReply watch the answer's size. When the reply finishes, a handler emits either a success
 * or an error signal, with the caller's key or id where one was given. Image tiles are spread over
 * a pool of network managers; everything else shares one.
 */
#include "map/rest_client.h"

#include <QDebug>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QSslError>
#include <QSslSocket>
#include <QStringList>
#include <QUrl>

namespace {

const QByteArray userAgent = "ZARVO-SERVER-GUI";
const QByteArray readingAccept = "application/json, text/plain";
// Set on a reply that was cut off for its size, so that the error text can name the limit instead
// of a plain cancellation.
const char* const bodyTooLargeProperty = "zarvo_body_too_large";
constexpr qsizetype describedBodyBytes = 512;

// createRequest starts the path with a slash, so trailing ones here would double it: a base ending
// in "/api//" is kept as "/api".
QString normalisedBaseUrl(const QString& text)
{
    QString url = text.trimmed();
    while (url.endsWith(QLatin1Char('/')))
        url.chop(1);
    return url;
}

bool isLoopbackHost(const QString& host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

// At most the first 512 bytes of what is left of the body, blanks simplified.
QString bodyExcerpt(QNetworkReply* reply)
{
    // An aborted reply is already closed and has nothing to read. Reading here uses up the body,
    // so call this only when nobody needs it afterwards.
    if (!reply->isOpen())
        return {};
    return QString::fromUtf8(reply->readAll().left(describedBodyBytes).simplified());
}

// After a followed redirect Qt may join the redirect's own Content-Type in
// front of the final answer's; the answer's is the last.
QString finalContentType(const QNetworkReply* reply)
{
    const QString header = QString::fromLatin1(reply->rawHeader("Content-Type"));
    // "text/html, image/png" gives "image/png".
    return header.section(QLatin1Char(','), -1).trimmed().toLower();
}

void logHttpsSupport()
{
    const bool available = QSslSocket::supportsSsl();
    qInfo().noquote() << "REST HTTPS support:" << "available=" + QString(available ? "true" : "false")
                      << "build=" + QSslSocket::sslLibraryBuildVersionString()
                      << "runtime=" + QSslSocket::sslLibraryVersionString();
    if (!available)
        qCritical() << "Qt cannot use HTTPS because no TLS backend is available";
}

} // namespace

RESTClient::RESTClient(const QString& baseUrl, const QByteArray& apiKey,
                       const QByteArray& deleteApiKey, QObject* parent, int transferTimeoutMs)
    : QObject(parent),
      baseUrl(normalisedBaseUrl(baseUrl)),
      apiKey(apiKey),
      deleteApiKey(deleteApiKey),
      transferTimeoutMs(transferTimeoutMs)
{
    // The parameter hides the member of the same name; this-> reaches the normalised URL.
    const QUrl url(this->baseUrl, QUrl::TolerantMode);
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty())
        qCritical().noquote() << "Invalid REST base URL:" << this->baseUrl;
    if (url.scheme() == QLatin1String("https"))
        logHttpsSupport();
    if ((!apiKey.isEmpty() || !deleteApiKey.isEmpty()) && !mayCarryKey(url))
        qWarning().noquote() << "REST API keys are not sent: the base URL is neither HTTPS nor a "
                                "loopback host:"
                             << this->baseUrl;
    // A manager opens only a limited number of connections to one host, so several let more tiles
    // load at once. The two lists run in parallel: a manager and its count share an index.
    for (int i = 0; i < tileManagerCount; ++i) {
        tileNetworkManagers.append(new QNetworkAccessManager(this));
        tileRequestsInFlight.append(0);
    }
}

RESTClient::RESTClient(const QString& baseUrl, QObject* parent)
    : RESTClient(baseUrl, QByteArray(), QByteArray(), parent)
{
}

bool RESTClient::mayCarryKey(const QUrl& url) const
{
    return url.scheme() == QLatin1String("https") || isLoopbackHost(url.host());
}

QNetworkRequest RESTClient::createRequest(const QString& path, const QByteArray& key) const
{
    QString fullPath = path;
    if (!fullPath.startsWith(QLatin1Char('/')))
        fullPath.prepend(QLatin1Char('/'));
    QNetworkRequest request(QUrl(baseUrl + fullPath, QUrl::TolerantMode));
    // A redirect never takes the key to another scheme, host or port.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::SameOriginRedirectPolicy);
    request.setTransferTimeout(transferTimeoutMs);
    request.setRawHeader("User-Agent", userAgent);
    // A key that may not travel is left out and the request still goes, so the server answers it
    // as one without a key.
    if (!key.isEmpty() && mayCarryKey(request.url()))
        request.setRawHeader("X-API-Key", key);
    return request;
}

// Call this right after sending. The reply is the context of these connections, so they end with
// it. TLS errors are only logged here, not ignored.
void RESTClient::monitorReply(QNetworkReply* reply, qint64 maxBody) const
{
    connect(reply, &QNetworkReply::sslErrors, reply, [reply](const QList<QSslError>& errors) {
        QStringList texts;
        for (const QSslError& error : errors)
            texts.append(error.errorString());
        qWarning().noquote() << "TLS errors for" << reply->request().url().toString()
                             << texts.join(QStringLiteral("; "));
    });
    // Cut an oversized answer off as soon as its size shows.
    const auto check = [reply, maxBody] {
        // Aborting emits signals of its own; a finished reply must not be aborted again.
        if (reply->isFinished())
            return;
        // An answer without a declared length reads as 0 here and is caught by the bytes received.
        // Nothing reads the body before the reply finishes, so the bytes available are all that
        // have come so far. A body of exactly maxBody passes.
        const qint64 declared = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        if (declared > maxBody || reply->bytesAvailable() > maxBody) {
            // Set before abort(), which emits finished() at once: the handler runs inside that
            // call and already reads the property.
            reply->setProperty(bodyTooLargeProperty, maxBody);
            reply->abort();
        }
    };
    connect(reply, &QNetworkReply::metaDataChanged, reply, check);
    connect(reply, &QNetworkReply::readyRead, reply, check);
}

QNetworkReply* RESTClient::send(QNetworkAccessManager& manager, const QByteArray& method,
                                const QString& path, const QByteArray& key,
                                const QByteArray& accept, qint64 maxBody)
{
    QNetworkRequest request = createRequest(path, key);
    request.setRawHeader("Accept", accept);
    // Any method other than DELETE is sent as GET.
    QNetworkReply* reply = method == "DELETE" ? manager.deleteResource(request) : manager.get(request);
    monitorReply(reply, maxBody);
    return reply;
}

void RESTClient::get(const QString& path)
{
    QNetworkReply* reply = send(networkManager, "GET", path, apiKey, readingAccept, maxBodyBytes);
    connect(reply, &QNetworkReply::finished, this, [this, reply] { handleReply(reply); });
}

void RESTClient::post(const QString& path, const QJsonObject& json)
{
    // Unlike send(), this sets no Accept header.
    QNetworkRequest request = createRequest(path, apiKey);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
    QNetworkReply* reply =
        networkManager.post(request, QJsonDocument(json).toJson(QJsonDocument::Indented));
    monitorReply(reply);
    connect(reply, &QNetworkReply::finished, this, [this, reply] { handleReply(reply); });
}

void RESTClient::deleteResource(const QString& path, quint64 requestId)
{
    // Deletions carry their own key, never the ordinary one. The id comes back with the result, so
    // that the caller can match answers that arrive out of order.
    QNetworkReply* reply = send(networkManager, "DELETE", path, deleteApiKey, "*/*", maxBodyBytes);
    connect(reply, &QNetworkReply::finished, this,
            [this, reply, requestId] { handleReplyDelete(reply, requestId); });
}

void RESTClient::getTile(const QString& path, const QString& key)
{
    // Picks the manager with the fewest tiles in flight, the first among equals: counts of 2, 1, 1
    // choose index 1.
    int chosen = 0;
    for (int i = 1; i < tileRequestsInFlight.size(); ++i) {
        if (tileRequestsInFlight[i] < tileRequestsInFlight[chosen])
            chosen = i;
    }
    // Counted before sending, so that a burst of calls in one turn spreads over the managers.
    tileRequestsInFlight[chosen] += 1;
    QNetworkReply* reply = send(*tileNetworkManagers[chosen], "GET", path, apiKey, "image/*",
                                maxTileBodyBytes);
    connect(reply, &QNetworkReply::finished, this, [this, reply, key, chosen] {
        // Released on success and failure alike, and before the handler emits: a slot that asks
        // for another tile at once then sees the place as free.
        tileRequestsInFlight[chosen] = qMax(0, tileRequestsInFlight[chosen] - 1);
        handleReplyTile(reply, key);
    });
}

void RESTClient::getTerrainTile(const QString& path, const QString& key)
{
    QNetworkReply* reply = send(networkManager, "GET", path, apiKey,
                                "application/vnd.zarvo.terrain", maxBodyBytes);
    connect(reply, &QNetworkReply::finished, this,
            [this, reply, key] { handleReplyTerrainTile(reply, key); });
}

void RESTClient::getControl(const QString& path, const QString& requestKey)
{
    QNetworkReply* reply = send(networkManager, "GET", path, apiKey, readingAccept, maxBodyBytes);
    connect(reply, &QNetworkReply::finished, this,
            [this, reply, requestKey] { handleReplyControl(reply, requestKey); });
}

void RESTClient::deleteControl(const QString& path, const QString& requestKey)
{
    QNetworkReply* reply = send(networkManager, "DELETE", path, deleteApiKey,
                                "application/json, text/plain, */*", maxBodyBytes);
    connect(reply, &QNetworkReply::finished, this,
            [this, reply, requestKey] { handleReplyControl(reply, requestKey); });
}

QString RESTClient::replyErrorDescription(QNetworkReply* reply) const
{
    const QVariant limit = reply->property(bodyTooLargeProperty);
    // A size abort would otherwise read as a cancelled operation. The parts add up to, say, "url:
    // reason [HTTP 404] Response: no such tile", with status and body left out when there are
    // none.
    const QString reason = limit.isValid()
                               ? QStringLiteral("Response body is larger than %1 bytes")
                                     .arg(limit.toLongLong())
                               : reply->errorString();
    QString text = QStringLiteral("%1: %2").arg(reply->request().url().toString(), reason);
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid())
        text += QStringLiteral(" [HTTP %1]").arg(status.toInt());
    const QString body = bodyExcerpt(reply);
    if (!body.isEmpty())
        text += QStringLiteral(" Response: %1").arg(body);
    return text;
}

QString RESTClient::typedReplyError(QNetworkReply* reply, const QString& typePrefix,
                                    const QString& kindText) const
{
    // A null string means the answer is acceptable; the body is then still unread for the caller.
    // On an error its excerpt has been taken out.
    if (reply->error() != QNetworkReply::NoError)
        return replyErrorDescription(reply);
    const QString type = finalContentType(reply);
    // A missing content type is let through. The type is in lower case, so the prefix must be too;
    // matching by prefix accepts trailing parameters.
    if (type.isEmpty() || type.startsWith(typePrefix))
        return {};
    return QStringLiteral("%1 returned %2 content type %3. Response: %4")
        .arg(reply->request().url().toString(), kindText, type, bodyExcerpt(reply));
}

void RESTClient::handleReply(QNetworkReply* reply)
{
    // Deletion waits for the event loop, so the reply can still be read below.
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError)
        emit requestError(replyErrorDescription(reply));
    else
        emit requestFinished(reply->readAll());
}

void RESTClient::handleReplyDelete(QNetworkReply* reply, quint64 requestId)
{
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError)
        emit requestDeleteError(requestId, replyErrorDescription(reply));
    else
        emit requestFinishedDelete(requestId);
}

void RESTClient::handleReplyTile(QNetworkReply* reply, const QString& key)
{
    reply->deleteLater();
    const QString error = typedReplyError(reply, QStringLiteral("image/"), QStringLiteral("non-image"));
    // The body is read only once the type has passed, since a failed check consumes it.
    if (!error.isNull())
        emit requestTileError(key, error);
    else
        emit requestFinishedTile(reply->readAll(), key);
}

void RESTClient::handleReplyTerrainTile(QNetworkReply* reply, const QString& key)
{
    reply->deleteLater();
    const QString error = typedReplyError(reply, QStringLiteral("application/vnd.zarvo.terrain"),
                                          QStringLiteral("non-terrain"));
    if (!error.isNull())
        emit requestTerrainTileError(key, error);
    else
        emit requestFinishedTerrainTile(reply->readAll(), key);
}

void RESTClient::handleReplyControl(QNetworkReply* reply, const QString& requestKey)
{
    reply->deleteLater();
    // Control answers get no content type check: the body is handed on as it came.
    if (reply->error() != QNetworkReply::NoError)
        emit requestControlError(requestKey, replyErrorDescription(reply));
    else
        emit requestFinishedControl(requestKey, reply->readAll());
}
