#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>

class QNetworkAccessManager;
class QNetworkReply;

// The waits of one tile download; tests shorten them.
struct TileTransferTiming {
    int transferTimeoutMs = 20000; // no data for this long aborts the transfer
    int overallDeadlineMs = 30000; // per attempt, from sending the request
    int retryPauseMs = 250;        // before the single retry after a timeout
};

// Fetches one raster map tile and hands back either verified image bytes or a
// classified failure. One client serves one download.
class TileHttpClient : public QObject {
    Q_OBJECT

public:
    enum RequestFailureReason {
        UpstreamError = 0,
        Timeout = 1,
        InvalidResponse = 2,
        Cancelled = 3,
    };
    Q_ENUM(RequestFailureReason)

    using Timing = TileTransferTiming;

    static constexpr qint64 maxBodyBytes = 10485760;

    TileHttpClient(QNetworkAccessManager* manager, const QString& baseUrl, QObject* parent,
                   Timing timing = Timing());

    void get(const QString& path);
    void cancel();
    void post(const QString& path, const QJsonObject& json);

signals:
    void requestFinished(const QByteArray& data);
    void requestError(TileHttpClient::RequestFailureReason reason, const QString& error);

private:
    struct Verdict;

    void getAttempt(const QString& path, int attempt);
    void handleReply(QNetworkReply* reply, bool tileRequest, const QString& path, int attempt);
    Verdict judgeReply(QNetworkReply* reply, bool tileRequest) const;
    void capBodyWhileStreaming(QNetworkReply* reply) const;

    QNetworkAccessManager* networkManager;
    QString baseUrl;
    QPointer<QNetworkReply> currentReply;
    std::atomic_bool canceled{false};
    Timing timing;
};
