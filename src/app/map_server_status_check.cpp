#include "app/map_server_status_check.h"

#include "app/footer_statusbar.h"
#include "map/rest_client.h"

#include <QDebug>
#include <QTimer>

namespace {

// Whatever the server sends must not start a log line of its own or drive
// the console: control characters and line separators become "?", and so do
// bytes that are not UTF-8 (a cap may cut a character), so the text never
// grows past the bytes it came from.
QString loggableText(const QByteArray& bytes)
{
    QString text = QString::fromUtf8(bytes);
    for (QChar& c : text) {
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator || c == QChar::ReplacementCharacter)
            c = u'?';
    }
    return text;
}

} // namespace

MapServerStatusCheck::MapServerStatusCheck(FooterStatusBar* footer, QObject* parent, int intervalMs,
    Clock clock, ConfigurationSource configuration)
    : QObject(parent),
      footer_(footer),
      intervalMs_(intervalMs),
      clock_(std::move(clock)),
      configuration_(std::move(configuration))
{
}

void MapServerStatusCheck::checkServerMapInit()
{
    // Counts as long silent, so the first step shows red.
    lastGoodStatusReply_ = clock_().addSecs(-60);
    footer_->statusUpdateServerMap(StatusColorYellow);
    const MapServerClientConfiguration configuration = configuration_();
    qInfo().noquote() << "Using configured map server URL:" << configuration.baseUrl;
    client_ = new RESTClient(configuration.baseUrl, configuration.apiKey,
        configuration.deleteApiKey, this);
    connect(client_, &RESTClient::requestFinished, this, &MapServerStatusCheck::handleReply);
    connect(client_, &RESTClient::requestError, this, &MapServerStatusCheck::handleError);
    timer_ = new QTimer(this);
    connect(timer_, &QTimer::timeout, this, &MapServerStatusCheck::checkServerMap);
    timer_->start(intervalMs_);
}

void MapServerStatusCheck::checkServerMap()
{
    if (requestPending_ || !client_)
        return;
    const qint64 silentSeconds = lastGoodStatusReply_.secsTo(clock_());
    if (silentSeconds < 5)
        footer_->statusUpdateServerMap(StatusColorGreen);
    else if (silentSeconds < 15)
        footer_->statusUpdateServerMap(StatusColorYellow);
    else
        footer_->statusUpdateServerMap(StatusColorRed);
    requestPending_ = true;
    client_->get(QStringLiteral("/status"));
}

void MapServerStatusCheck::handleReply(const QByteArray& body)
{
    requestPending_ = false;
    if (body.contains("ZARVO map server")) {
        lastGoodStatusReply_ = clock_();
        return;
    }
    qWarning().noquote() << "Configured map server did not return the expected /status response:"
                         << loggableText(body.left(loggedBodyBytes));
}

void MapServerStatusCheck::handleError(const QString& error)
{
    requestPending_ = false;
    // The error text quotes the start of the server's answer.
    qWarning().noquote() << "Map server status request failed:"
                         << loggableText(error.toUtf8());
}
