#pragma once

#include "config/map_server_client_configuration.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>

class FooterStatusBar;
class QTimer;
class RESTClient;

// Polls the configured map server's "/status" and colours the footer's build
// label: green while the last identifying reply is under 5 s old, yellow
// under 15 s, red after that. At most one request is in flight.
class MapServerStatusCheck : public QObject {
    Q_OBJECT

public:
    using Clock = std::function<QDateTime()>;
    using ConfigurationSource = std::function<MapServerClientConfiguration()>;

    static constexpr int defaultIntervalMs = 4500;
    // Of a reply that does not identify the server, this much is logged.
    static constexpr qsizetype loggedBodyBytes = 512;

    MapServerStatusCheck(FooterStatusBar* footer, QObject* parent,
        int intervalMs = defaultIntervalMs,
        Clock clock = [] { return QDateTime::currentDateTime(); },
        ConfigurationSource configuration = &mapServerClientConfiguration);

    // Creates the client and starts polling.
    void checkServerMapInit();
    // One poll step; does nothing while a request is pending.
    void checkServerMap();

private:
    void handleReply(const QByteArray& body);
    void handleError(const QString& error);

    FooterStatusBar* footer_;
    int intervalMs_;
    Clock clock_;
    ConfigurationSource configuration_;
    RESTClient* client_ = nullptr;
    QTimer* timer_ = nullptr;
    QDateTime lastGoodStatusReply_;
    bool requestPending_ = false;
};
