/*
 * Turns map requests into calls on a RESTClient and turns its answers back into the interface's
 * signals. Tile requests are noted by key in a pending set, elevation and activity requests by a
 * flag, before the client is called; the handler for the answer or the error clears that note
 * first and then emits. Deletions carry a request id instead and are not tracked here.
 * initRestConnection has to run before any request, since it creates restClient and makes the
 * connections through which answers come back.
 */
#include "map/interface_server_map_rest.h"

#include "map/rest_client.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <cmath>

namespace {

// Both activity queries go to the same path, so the key handed to getControl is what tells their
// answers apart in controlReceived and controlError.
const QString mapActivityKey = QStringLiteral("map-upstream-activity");
const QString terrainActivityKey = QStringLiteral("terrain-upstream-activity");
const QString activityPath = QStringLiteral("/upstream/v1/activity");

// Matches the text in any letter case. The tile error handlers still signal such a failure and
// only leave it out of the log.
bool isUpstreamCancellationError(const QString& error)
{
    return error.contains(QLatin1String("upstream download canceled"), Qt::CaseInsensitive);
}

// A missing, non-numeric or fractional count reads as 0 and a negative one is raised to 0: an
// active count of 3 with a queued count of -1 gives 3 and 0.
MapUpstreamActivity activityOf(const QJsonObject& counts)
{
    return {qMax(0, counts.value(QStringLiteral("active")).toInt(0)),
            qMax(0, counts.value(QStringLiteral("queued")).toInt(0))};
}

// The answer the in-process server gives: a JSON object that says "ready"
// and carries a finite height.
bool isElevationAnswer(const QByteArray& data)
{
    // Malformed JSON parses to a null document, which isObject() turns away together with arrays.
    const QJsonDocument document = QJsonDocument::fromJson(data);
    if (!document.isObject())
        return false;
    const QJsonObject answer = document.object();
    const QJsonValue height = answer.value(QStringLiteral("elevation_m"));
    return answer.value(QStringLiteral("status")).toString() == QLatin1String("ready")
           && height.isDouble() && std::isfinite(height.toDouble());
}

// Each value stays within one path segment: "/" is escaped, and the dot
// segments are refused since servers resolve them.
QString cachePathSegment(const QString& text)
{
    // The empty result stands for a refusal. An empty source ends up the same way, so deleteTiles
    // needs just one check.
    if (text == QLatin1String(".") || text == QLatin1String(".."))
        return {};
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

} // namespace

InterfaceServerMapREST::InterfaceServerMapREST(QObject* parent)
    : InterfaceServerMapREST(mapServerClientConfiguration(), parent)
{
}

InterfaceServerMapREST::InterfaceServerMapREST(const MapServerClientConfiguration& configuration,
                                               QObject* parent)
    : InterfaceServerMap(parent)
{
    initRestConnection(configuration);
}

void InterfaceServerMapREST::initRestConnection(const MapServerClientConfiguration& configuration)
{
    // Just the host is kept, to be handed to failureLog with each failure that may be logged.
    serverHost = QUrl(configuration.baseUrl).host();
    // The client is a child of this object, so Qt deletes the two together.
    restClient = new RESTClient(configuration.baseUrl, configuration.apiKey,
                                configuration.deleteApiKey, this);
    connect(restClient, &RESTClient::requestFinishedTile, this, &InterfaceServerMapREST::tileReceived);
    connect(restClient, &RESTClient::requestTileError, this, &InterfaceServerMapREST::tileError);
    connect(restClient, &RESTClient::requestFinishedTerrainTile, this,
            &InterfaceServerMapREST::terrainTileReceived);
    connect(restClient, &RESTClient::requestTerrainTileError, this,
            &InterfaceServerMapREST::terrainTileError);
    connect(restClient, &RESTClient::requestFinished, this, &InterfaceServerMapREST::elevationReceived);
    connect(restClient, &RESTClient::requestError, this, &InterfaceServerMapREST::elevationError);
    connect(restClient, &RESTClient::requestFinishedControl, this,
            &InterfaceServerMapREST::controlReceived);
    connect(restClient, &RESTClient::requestControlError, this, &InterfaceServerMapREST::controlError);
    connect(restClient, &RESTClient::requestFinishedDelete, this,
            [this](quint64 requestId) { emit signalTilesDeleted(requestId); });
    connect(restClient, &RESTClient::requestDeleteError, this,
            [this](quint64 requestId, const QString& error) {
                emit signalTileDeletionFailed(requestId, error);
            });
}

// The column and row go unused: the endpoint alone tells the client what to fetch.
void InterfaceServerMapREST::requestTile(const QString& endpoint, const QString& key, int, int)
{
    if (pendingTileKeys.contains(key))
        return;
    // Noted before the call, so that an answer arriving while getTile still runs finds its key to
    // remove and cannot leave it stuck in the set.
    pendingTileKeys.insert(key);
    restClient->getTile(endpoint, key);
}

void InterfaceServerMapREST::requestTerrainTile(const QString& endpoint, const QString& key)
{
    if (pendingTerrainTileKeys.contains(key))
        return;
    pendingTerrainTileKeys.insert(key);
    restClient->getTerrainTile(endpoint, key);
}

void InterfaceServerMapREST::requestTerrainElevation(const QString& endpoint)
{
    // An elevation answer carries no key, so two requests under way could not be told apart. The
    // second is refused with a signal, and the first stays pending.
    if (terrainElevationPending) {
        emit signalTerrainElevationFailed(
            QStringLiteral("A terrain elevation request is already in progress"));
        return;
    }
    terrainElevationPending = true;
    restClient->get(endpoint);
}

void InterfaceServerMapREST::deleteTiles(quint64 requestId, const QString& source, int zoom,
                                         int xMin, int xMax, int yMin, int yMax)
{
    const QString segment = cachePathSegment(source);
    if (segment.isEmpty()) {
        emit signalTileDeletionFailed(requestId, QStringLiteral("Invalid tile cache deletion request"));
        return;
    }
    // One pass of arg(): an escaped "/" in the source reads "%2F".
    const QString path = QStringLiteral("/cache/%1/%2/%3/%4/%5/%6")
                             .arg(segment, QString::number(zoom), QString::number(xMin),
                                  QString::number(xMax), QString::number(yMin),
                                  QString::number(yMax));
    // The id goes along with the request and comes back in the signals that the two lambdas in
    // initRestConnection pass on.
    restClient->deleteResource(path, requestId);
}

void InterfaceServerMapREST::requestMapTileUpstreamActivity()
{
    if (mapTileActivityPending)
        return;
    mapTileActivityPending = true;
    restClient->getControl(activityPath, mapActivityKey);
}

void InterfaceServerMapREST::requestTerrainUpstreamActivity()
{
    if (terrainActivityPending)
        return;
    terrainActivityPending = true;
    restClient->getControl(activityPath, terrainActivityKey);
}

void InterfaceServerMapREST::cancelMapTileUpstreamDownloads()
{
    // An answer under this key is ignored by controlReceived, while an error under it is still
    // reported by controlError.
    restClient->deleteControl(QStringLiteral("/upstream/v1/map-tiles"),
                              QStringLiteral("cancel-map-upstream"));
}

void InterfaceServerMapREST::cancelTerrainUpstreamDownloads()
{
    restClient->deleteControl(QStringLiteral("/upstream/v1/terrain"),
                              QStringLiteral("cancel-terrain-upstream"));
}

void InterfaceServerMapREST::tileReceived(const QByteArray& data, const QString& key)
{
    // Removed before any signal goes out, so a slot that asks for the same key again gets a new
    // request instead of being dropped as a duplicate.
    pendingTileKeys.remove(key);
    if (!data.isEmpty()) {
        emit signalTileDataReceived(key, data);
        return;
    }
    qWarning() << "Tile response is empty:" << key;
    emit signalTileFailed(key);
}

void InterfaceServerMapREST::tileError(const QString& key, const QString& error)
{
    pendingTileKeys.remove(key);
    // The cancellation test comes first, so canceled downloads never reach failureLog.
    if (!isUpstreamCancellationError(error) && failureLog.admit("Tile request failed:", serverHost, error))
        qWarning() << "Tile request failed:" << key << error;
    emit signalTileFailed(key);
}

void InterfaceServerMapREST::terrainTileReceived(const QByteArray& data, const QString& key)
{
    pendingTerrainTileKeys.remove(key);
    if (!data.isEmpty()) {
        emit signalTerrainTileDataReceived(key, data);
        return;
    }
    qWarning() << "Terrain response is empty" << key;
    emit signalTerrainTileFailed(key, QStringLiteral("Terrain response is empty"));
}

void InterfaceServerMapREST::terrainTileError(const QString& key, const QString& error)
{
    pendingTerrainTileKeys.remove(key);
    if (!isUpstreamCancellationError(error)
        && failureLog.admit("Terrain tile request failed:", serverHost, error))
        qWarning() << "Terrain tile request failed:" << key << error;
    emit signalTerrainTileFailed(key, error);
}

void InterfaceServerMapREST::elevationReceived(const QByteArray& data)
{
    // With no request waiting the answer is dropped, so one request cannot yield two results.
    if (!terrainElevationPending)
        return;
    terrainElevationPending = false;
    if (isElevationAnswer(data))
        emit signalTerrainElevationDataReceived(data);
    else
        emit signalTerrainElevationFailed(
            QStringLiteral("Map server returned invalid terrain elevation JSON"));
}

void InterfaceServerMapREST::elevationError(const QString& error)
{
    if (!terrainElevationPending)
        return;
    terrainElevationPending = false;
    emit signalTerrainElevationFailed(error);
}

void InterfaceServerMapREST::controlReceived(const QString& requestKey, const QByteArray& data)
{
    // The key selects the flag to clear, the JSON member to read and the signal to emit; an answer
    // under any other key ends here.
    const bool mapQuery = requestKey == mapActivityKey;
    if (mapQuery)
        mapTileActivityPending = false;
    else if (requestKey == terrainActivityKey)
        terrainActivityPending = false;
    else
        return;
    // The flag is already cleared at this point, so an unreadable answer does not block the next
    // activity query.
    const QJsonDocument document = QJsonDocument::fromJson(data);
    if (!document.isObject()) {
        emit signalUpstreamControlError(
            QStringLiteral("Map server returned invalid upstream activity JSON"));
        return;
    }
    // A missing member gives an empty object, and activityOf then reports 0 active and 0 queued
    // rather than an error.
    const QJsonObject counts =
        document.object().value(mapQuery ? QStringLiteral("map_tiles") : QStringLiteral("terrain")).toObject();
    if (mapQuery)
        emit signalMapTileUpstreamActivity(activityOf(counts));
    else
        emit signalTerrainUpstreamActivity(activityOf(counts));
}

void InterfaceServerMapREST::controlError(const QString& requestKey, const QString& error)
{
    if (requestKey == mapActivityKey)
        mapTileActivityPending = false;
    else if (requestKey == terrainActivityKey)
        terrainActivityPending = false;
    // Sent for every key, cancellations included, though only the two activity keys have a flag to
    // clear.
    emit signalUpstreamControlError(error);
}
