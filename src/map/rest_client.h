#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QObject>
#include <QString>

class QJsonObject;
class QNetworkReply;

// HTTP client of a companion map server. Every request gets exactly one
// answering signal once its reply has finished. The API keys travel only in
// the "X-API-Key" header, only over HTTPS or to a loopback host, and never
// to another origin: redirects are followed within the same origin only.
class RESTClient : public QObject {
    Q_OBJECT

public:
    static constexpr int defaultTransferTimeoutMs = 65000;
    static constexpr int tileManagerCount = 8;
    // Bodies larger than these are cut off while they stream in.
    static constexpr qint64 maxTileBodyBytes = 10485760;
    static constexpr qint64 maxBodyBytes = 1048576;

    RESTClient(const QString& baseUrl, const QByteArray& apiKey, const QByteArray& deleteApiKey,
               QObject* parent, int transferTimeoutMs = defaultTransferTimeoutMs);
    RESTClient(const QString& baseUrl, QObject* parent);

    QNetworkRequest createRequest(const QString& path, const QByteArray& key) const;

    void get(const QString& path);
    void post(const QString& path, const QJsonObject& json);
    void deleteResource(const QString& path, quint64 requestId);
    void getTile(const QString& path, const QString& key);
    void getTerrainTile(const QString& path, const QString& key);
    void getControl(const QString& path, const QString& requestKey);
    void deleteControl(const QString& path, const QString& requestKey);

    QString replyErrorDescription(QNetworkReply* reply) const;
    void monitorReply(QNetworkReply* reply, qint64 maxBody = maxBodyBytes) const;

    // Tile replies still open on each pool manager, in pool order.
    QList<int> tileRequestCounts() const { return tileRequestsInFlight; }

signals:
    void requestFinished(const QByteArray& data);
    void requestFinishedTile(const QByteArray& data, const QString& key);
    void requestFinishedTerrainTile(const QByteArray& data, const QString& key);
    void requestFinishedDelete(quint64 request_id);
    void requestFinishedControl(const QString& request_key, const QByteArray& data);
    void requestError(const QString& error);
    void requestTileError(const QString& key, const QString& error);
    void requestTerrainTileError(const QString& key, const QString& error);
    void requestDeleteError(quint64 request_id, const QString& error);
    void requestControlError(const QString& request_key, const QString& error);

private:
    QNetworkReply* send(QNetworkAccessManager& manager, const QByteArray& method,
                        const QString& path, const QByteArray& key, const QByteArray& accept,
                        qint64 maxBody);
    bool mayCarryKey(const QUrl& url) const;
    void handleReply(QNetworkReply* reply);
    void handleReplyDelete(QNetworkReply* reply, quint64 requestId);
    void handleReplyTile(QNetworkReply* reply, const QString& key);
    void handleReplyTerrainTile(QNetworkReply* reply, const QString& key);
    void handleReplyControl(QNetworkReply* reply, const QString& requestKey);
    // The error text of a typed reply: its failure, or a content type that
    // does not start with the expected prefix; null when the reply is good.
    QString typedReplyError(QNetworkReply* reply, const QString& typePrefix,
                            const QString& kindText) const;

    QNetworkAccessManager networkManager;
    QList<QNetworkAccessManager*> tileNetworkManagers;
    QList<int> tileRequestsInFlight;
    QString baseUrl;
    QByteArray apiKey;
    QByteArray deleteApiKey;
    int transferTimeoutMs;
};
