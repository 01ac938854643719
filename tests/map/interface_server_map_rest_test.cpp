/*
 * Tests the map back end that talks HTTP, and the RESTClient beneath it, against a loopback server
 * with canned answers. Requests return before their replies arrive, so a test fires them, spins
 * the event loop until its signal spies hold the expected number of answers, and then compares
 * signal arguments with the requests the server recorded. Refusals that need no reply are checked
 * without spinning. Several tests build a RESTClient directly to look at URL joining, API keys,
 * redirects and the spreading of tiles over network managers.
 */
#include "map/interface_server_map_rest.h"
#include "map/rest_client.h"

#include "loopback_http_server.h"
#include "spin_until.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

using zarvo::test::LoopbackHttpRequest;
using zarvo::test::LoopbackHttpResponse;
using zarvo::test::LoopbackHttpServer;

namespace {

const QString tileEndpoint = "/openstreetmap/12/2200/1343.png";
const QString kTerrainTileEndpoint = "/terrain/v1/copernicus-glo30/12/2200/1300.zrvterrain";
const QString elevationEndpoint = "/terrain/v1/elevation?latitude=46.5&longitude=7.9";
const QByteArray elevationJson = R"({"status":"ready","elevation_m":1523.25,"dataset":"copernicus-glo30"})";

// Speaks the map server's protocol with fixed answers; tests override routes.
LoopbackHttpResponse mapServerAnswer(const LoopbackHttpRequest& request)
{
    const QByteArray path = request.path;
    if (request.method == "DELETE")
        return LoopbackHttpResponse::withBody(204, {}, {});
    // This check has to precede the one for /terrain/, which also matches the elevation path and
    // would answer with terrain bytes instead of JSON.
    if (path.startsWith("/terrain/v1/elevation"))
        return LoopbackHttpResponse::withBody(200, "application/json", elevationJson);
    if (path.startsWith("/terrain/"))
        return LoopbackHttpResponse::withBody(200, "application/vnd.zarvo.terrain", "terrain:" + path);
    if (path == "/upstream/v1/activity")
        return LoopbackHttpResponse::withBody(
            200, "application/json", R"({"map_tiles":{"active":2,"queued":5},"terrain":{"active":1}})");
    return LoopbackHttpResponse::withBody(200, "image/png", "png:" + path);
}

// Members are built in declaration order: the server first, because the back end needs its base
// URL, and the spies last, because they connect to the back end. They are destroyed in reverse, so
// the server outlives the back end and its open replies.
class RestBackEndTest : public ::testing::Test {
protected:
    RestBackEndTest() { server.setHandler(mapServerAnswer); }

    std::unique_ptr<InterfaceServerMapREST> makeBackEnd(const QString& baseUrl)
    {
        return std::make_unique<InterfaceServerMapREST>(
            MapServerClientConfiguration{baseUrl, "read-key", "delete-key"}, nullptr);
    }

    LoopbackHttpServer server;
    // The spaces and slashes around the URL have to be stripped by the client; otherwise the paths
    // recorded by the server would not match the expected ones.
    std::unique_ptr<InterfaceServerMapREST> backEnd = makeBackEnd(" " + server.baseUrl() + "/// ");
    QSignalSpy tileData{backEnd.get(), &InterfaceServerMap::signalTileDataReceived};
    QSignalSpy tileFailed{backEnd.get(), &InterfaceServerMap::signalTileFailed};
    QSignalSpy terrainData{backEnd.get(), &InterfaceServerMap::signalTerrainTileDataReceived};
    QSignalSpy terrainFailed{backEnd.get(), &InterfaceServerMap::signalTerrainTileFailed};
};

TEST_F(RestBackEndTest, EachOperationSendsItsMethodPathAcceptAndKey)
{
    QSignalSpy elevation(backEnd.get(), &InterfaceServerMap::signalTerrainElevationDataReceived);
    QSignalSpy deleted(backEnd.get(), &InterfaceServerMap::signalTilesDeleted);
    QSignalSpy activity(backEnd.get(), &InterfaceServerMap::signalMapTileUpstreamActivity);
    QSignalSpy control(backEnd.get(), &InterfaceServerMap::signalUpstreamControlError);
    // The end of the two cancels can be seen in the client's own signal, so the client is looked
    // up among the back end's child objects.
    QSignalSpy controlReplies(backEnd->findChild<RESTClient*>(), &RESTClient::requestFinishedControl);
    backEnd->requestTile(tileEndpoint, "tile", 2200, 1343);
    backEnd->requestTerrainTile(kTerrainTileEndpoint, "terrain");
    backEnd->requestTerrainElevation(elevationEndpoint);
    backEnd->requestMapTileUpstreamActivity();
    backEnd->cancelMapTileUpstreamDownloads();
    backEnd->cancelTerrainUpstreamDownloads();
    backEnd->deleteTiles(7, "arcgis", 12, 5, 9, 3, 4);
    ASSERT_TRUE(spinUntil([&] {
        return tileData.size() + terrainData.size() + elevation.size() + activity.size()
                   + deleted.size() == 5
               && controlReplies.size() == 3;
    }));
    EXPECT_EQ(control.size(), 0); // a successful cancel emits nothing

    struct Expected {
        QByteArray method, path, accept, key;
    };
    // GET requests carry the read key and DELETE requests the delete key. In the last path,
    // /12/5/9/3/4 is zoom 12, x 5 to 9 and y 3 to 4; the request number 7 stays out of the URL and
    // comes back in the signal.
    const QList<Expected> expected{
        {"GET", tileEndpoint.toUtf8(), "image/*", "read-key"},
        {"GET", kTerrainTileEndpoint.toUtf8(), "application/vnd.zarvo.terrain", "read-key"},
        {"GET", elevationEndpoint.toUtf8(), "application/json, text/plain", "read-key"},
        {"GET", "/upstream/v1/activity", "application/json, text/plain", "read-key"},
        {"DELETE", "/upstream/v1/map-tiles", "application/json, text/plain, */*", "delete-key"},
        {"DELETE", "/upstream/v1/terrain", "application/json, text/plain, */*", "delete-key"},
        {"DELETE", "/cache/arcgis/12/5/9/3/4", "*/*", "delete-key"},
    };
    const QList<LoopbackHttpRequest> requests = server.requests();
    for (const Expected& e : expected) {
        // The requests run side by side and may reach the server in any order, so each is looked
        // up by method and path.
        const auto sent = std::find_if(requests.cbegin(), requests.cend(), [&](const auto& r) {
            return r.method == e.method && r.path == e.path;
        });
        ASSERT_NE(sent, requests.cend()) << e.method.constData() << ' ' << e.path.constData();
        EXPECT_EQ(sent->header("Accept"), e.accept) << e.path.constData();
        EXPECT_EQ(sent->header("X-API-Key"), e.key) << e.path.constData();
        EXPECT_EQ(sent->header("User-Agent"), "ZARVO-SERVER-GUI");
    }
    EXPECT_EQ(tileData.first().at(1).toByteArray(), "png:" + tileEndpoint.toUtf8());
    EXPECT_EQ(terrainData.first().at(0).toString(), "terrain");
    EXPECT_EQ(elevation.first().first().toByteArray(), elevationJson);
    EXPECT_EQ(deleted.first().first().toULongLong(), 7u);
    // The pair is the active and queued count of the map_tiles object; the terrain object in the
    // same answer is left aside.
    EXPECT_EQ(activity.first().first().value<MapUpstreamActivity>(), (MapUpstreamActivity{2, 5}));
}

TEST_F(RestBackEndTest, DuplicateKeysGetOneRequestAndOneAnswer)
{
    server.setRoute("/fail.png", LoopbackHttpResponse::withBody(500, "text/plain", "broken"));
    // Nine calls use three distinct keys. No event loop runs inside the loop, so each repeat meets
    // its first request still open and is dropped without a signal: three requests reach the
    // server.
    for (int i = 0; i < 3; ++i) {
        backEnd->requestTile(tileEndpoint, "ok", 1, 2);
        backEnd->requestTile("/fail.png", "bad", 1, 2);
        backEnd->requestTerrainTile(kTerrainTileEndpoint, "t");
    }
    ASSERT_TRUE(spinUntil(
        [&] { return tileData.size() + tileFailed.size() == 2 && terrainData.size() == 1; }));
    EXPECT_EQ(server.requestCount(), 3);
    EXPECT_EQ(tileFailed.first().first().toString(), "bad");
    backEnd->requestTile(tileEndpoint, "ok", 1, 2); // answered: sent again
    ASSERT_TRUE(spinUntil([&] { return tileData.size() == 2; }));
    EXPECT_EQ(server.requestCount(), 4);
}

TEST_F(RestBackEndTest, ContentTypesAndEmptyBodiesDecideTileAnswers)
{
    // A tile without a content type is accepted, and IMAGE/PNG shows that case does not count; a
    // text/html page and an empty body fail. Terrain matches its type up to the semicolon, so v=1
    // does no harm, and refuses the JSON type and the empty body.
    server.setRoute("/none.png", LoopbackHttpResponse::withBody(200, {}, "x"));
    server.setRoute("/upper.png", LoopbackHttpResponse::withBody(200, "IMAGE/PNG", "x"));
    server.setRoute("/html.png", LoopbackHttpResponse::withBody(200, "text/html", "<p>login</p>"));
    server.setRoute("/empty.png", LoopbackHttpResponse::withBody(200, "image/png", {}));
    server.setRoute("/t/params.zrvterrain",
                    LoopbackHttpResponse::withBody(200, "application/vnd.zarvo.terrain; v=1", "t"));
    server.setRoute("/t/json.zrvterrain", LoopbackHttpResponse::withBody(200, "application/json", "{}"));
    server.setRoute("/t/empty.zrvterrain",
                    LoopbackHttpResponse::withBody(200, "application/vnd.zarvo.terrain", {}));
    for (const QString name : {"none", "upper", "html", "empty"})
        backEnd->requestTile("/" + name + ".png", name, 0, 0);
    // The key "empty" is in use for a tile at the same time; tile and terrain keys are tracked
    // apart, so both get an answer.
    for (const QString name : {"params", "json", "empty"})
        backEnd->requestTerrainTile("/t/" + name + ".zrvterrain", name);
    ASSERT_TRUE(spinUntil([&] {
        return tileData.size() + tileFailed.size() == 4 && terrainData.size() + terrainFailed.size() == 3;
    }));
    QStringList good;
    for (const auto& arguments : tileData)
        good.append(arguments.first().toString());
    good.sort();
    EXPECT_EQ(good, QStringList({"none", "upper"}));
    ASSERT_EQ(terrainData.size(), 1);
    EXPECT_EQ(terrainData.first().first().toString(), "params");
    QStringList errors;
    for (const auto& arguments : terrainFailed)
        errors.append(arguments.at(0).toString() + ": " + arguments.at(1).toString());
    // Replies come in any order. Sorting puts the "empty" error before the "json" one, which the
    // fixed indexes below depend on.
    errors.sort();
    EXPECT_EQ(errors[0], "empty: Terrain response is empty");
    EXPECT_EQ(errors[1], QStringLiteral("json: %1/t/json.zrvterrain returned non-terrain content "
                                        "type application/json. Response: {}")
                             .arg(server.baseUrl()));
}

TEST_F(RestBackEndTest, FailuresDescribeUrlStatusAndTheBodyStart)
{
    QByteArray body(2000, 'a');
    // The replacement is ten bytes for ten, so 1990 of the letters a remain. The message holds 502
    // of them: together with the ten bytes in front that is the first 512 bytes of the body, cut
    // before the runs of white space shrink to single spaces.
    body.replace(0, 10, "  two\n\n  w");
    server.setRoute("/missing.zrvterrain", LoopbackHttpResponse::withBody(404, "text/plain", body));
    backEnd->requestTerrainTile("missing.zrvterrain", "m"); // no leading slash: one is added
    ASSERT_TRUE(spinUntil([&] { return terrainFailed.size() == 1; }));
    const QString error = terrainFailed.first().at(1).toString();
    EXPECT_TRUE(error.startsWith(server.baseUrl() + "/missing.zrvterrain: ")) << error.toStdString();
    EXPECT_TRUE(error.contains(" [HTTP 404] Response: two w" + QString(502, 'a')))
        << error.toStdString();
    EXPECT_FALSE(error.contains(QString(503, 'a')));
}

TEST_F(RestBackEndTest, OversizedBodiesAreCutOffWhileTheyStream)
{
    LoopbackHttpResponse declared =
        LoopbackHttpResponse::withBody(200, "application/vnd.zarvo.terrain",
                                       QByteArray(RESTClient::maxBodyBytes + 1, 't'));
    LoopbackHttpResponse streamed = declared;
    // Without a declared length the client can find the excess only by counting the bytes as they
    // arrive; with one it shows in the header already.
    streamed.contentLength = false;
    server.setRoute("/declared.zrvterrain", declared);
    server.setRoute("/streamed.zrvterrain", streamed);
    backEnd->requestTerrainTile("/declared.zrvterrain", "declared");
    backEnd->requestTerrainTile("/streamed.zrvterrain", "streamed");
    ASSERT_TRUE(spinUntil([&] { return terrainFailed.size() == 2; }));
    for (const auto& arguments : terrainFailed)
        EXPECT_TRUE(arguments.at(1).toString().contains("Response body is larger than 1048576 bytes"))
            << arguments.at(1).toString().toStdString();
    EXPECT_EQ(terrainData.size(), 0);
}

TEST_F(RestBackEndTest, ASecondElevationQueryFailsAtOnceAndAnswersAreChecked)
{
    QSignalSpy data(backEnd.get(), &InterfaceServerMap::signalTerrainElevationDataReceived);
    QSignalSpy failed(backEnd.get(), &InterfaceServerMap::signalTerrainElevationFailed);
    backEnd->requestTerrainElevation(elevationEndpoint);
    backEnd->requestTerrainElevation(elevationEndpoint);
    // The second query fails inside the call, before a reply is in, and the first one goes on to
    // its answer.
    ASSERT_EQ(failed.size(), 1);
    EXPECT_EQ(failed.first().first().toString(), "A terrain elevation request is already in progress");
    ASSERT_TRUE(spinUntil([&] { return data.size() == 1; }));

    // Each of these replies arrives with status 200 and still fails: no body, an array instead of
    // an object, no elevation, and an elevation under a status other than ready.
    for (const QByteArray& answer : {QByteArray(), QByteArray("[1]"), QByteArray(R"({"status":"ready"})"),
                                     QByteArray(R"({"status":"error","elevation_m":3})")}) {
        server.setRoute("/e", LoopbackHttpResponse::withBody(200, "application/json", answer));
        const qsizetype before = failed.size();
        backEnd->requestTerrainElevation("/e");
        // Waiting for the failure closes the query; otherwise the next pass would be refused as
        // already in progress and show the wrong message.
        ASSERT_TRUE(spinUntil([&] { return failed.size() > before; }));
        EXPECT_EQ(failed.last().first().toString(), "Map server returned invalid terrain elevation JSON");
    }
    EXPECT_EQ(data.size(), 1);
}

TEST_F(RestBackEndTest, ActivityQueriesAreReadAndNotRepeatedWhileOpen)
{
    QSignalSpy mapActivity(backEnd.get(), &InterfaceServerMap::signalMapTileUpstreamActivity);
    QSignalSpy terrainActivity(backEnd.get(), &InterfaceServerMap::signalTerrainUpstreamActivity);
    QSignalSpy control(backEnd.get(), &InterfaceServerMap::signalUpstreamControlError);
    // A negative count is read as 0, and so is a missing one: active -3 without queued gives {0,
    // 0}, and terrain, absent altogether, gives the same.
    server.setRoute("/upstream/v1/activity",
                    LoopbackHttpResponse::withBody(200, "application/json",
                                                   R"({"map_tiles":{"active":-3}})"));
    backEnd->requestMapTileUpstreamActivity();
    // The repeat of an open map query is dropped silently. The terrain query is tracked on its own
    // and goes to the same URL, so the server sees two requests, not three and not one.
    backEnd->requestMapTileUpstreamActivity();
    backEnd->requestTerrainUpstreamActivity();
    ASSERT_TRUE(spinUntil([&] { return mapActivity.size() == 1 && terrainActivity.size() == 1; }));
    EXPECT_EQ(server.requestCount(), 2);
    EXPECT_EQ(mapActivity.first().first().value<MapUpstreamActivity>(), (MapUpstreamActivity{0, 0}));
    EXPECT_EQ(terrainActivity.first().first().value<MapUpstreamActivity>(), (MapUpstreamActivity{0, 0}));

    // An empty array is valid JSON but not an object, so it is reported as an error rather than as
    // zero activity.
    server.setRoute("/upstream/v1/activity", LoopbackHttpResponse::withBody(200, "application/json", "[]"));
    backEnd->requestMapTileUpstreamActivity();
    ASSERT_TRUE(spinUntil([&] { return control.size() == 1; }));
    EXPECT_EQ(control.first().first().toString(), "Map server returned invalid upstream activity JSON");
    server.setRoute("/upstream/v1/activity", LoopbackHttpResponse::withBody(503, "text/plain", "busy"));
    backEnd->requestMapTileUpstreamActivity();
    ASSERT_TRUE(spinUntil([&] { return control.size() == 2; }));
    EXPECT_TRUE(control.last().first().toString().contains("[HTTP 503]"));
    EXPECT_EQ(server.requestCount(), 4);
}

TEST_F(RestBackEndTest, CacheDeletionKeepsTheSourceInOneSegment)
{
    QSignalSpy deleted(backEnd.get(), &InterfaceServerMap::signalTilesDeleted);
    QSignalSpy refused(backEnd.get(), &InterfaceServerMap::signalTileDeletionFailed);
    // Percent-encoding leaves dots as they are, and a URL path segment of two dots means one level
    // up, so this source is refused inside the call.
    backEnd->deleteTiles(1, "..", 3, 0, 1, 0, 1);
    ASSERT_EQ(refused.size(), 1);
    EXPECT_EQ(refused.first().at(0).toULongLong(), 1u);
    // Here the slashes are encoded as %2F, so the whole source stays one segment and the numbers
    // after it keep their places.
    backEnd->deleteTiles(2, "../a/b", 3, 0, 1, 0, 1);
    server.setRoute("/cache/x/3/0/1/0/1", LoopbackHttpResponse::withBody(403, "text/plain", "no"));
    backEnd->deleteTiles(3, "x", 3, 0, 1, 0, 1);
    ASSERT_TRUE(spinUntil([&] { return deleted.size() == 1 && refused.size() == 2; }));
    EXPECT_EQ(server.requests().first().path, "/cache/..%2Fa%2Fb/3/0/1/0/1");
    EXPECT_EQ(deleted.first().first().toULongLong(), 2u);
    EXPECT_EQ(refused.last().at(0).toULongLong(), 3u);
    EXPECT_TRUE(refused.last().at(1).toString().contains("[HTTP 403]"));
}

TEST(RestClient, BaseUrlAndPathsAreJoinedWithOneSlash)
{
    RESTClient client("  http://127.0.0.1:9/base/// ", nullptr);
    EXPECT_EQ(client.createRequest("x/y", {}).url().toString(), "http://127.0.0.1:9/base/x/y");
    EXPECT_EQ(client.createRequest("/x/y?q=1", {}).url().toString(), "http://127.0.0.1:9/base/x/y?q=1");
    EXPECT_FALSE(client.createRequest("/x", {}).hasRawHeader("X-API-Key")); // no empty header
}

TEST(RestClient, KeysTravelOnlyOverHttpsOrToLoopback)
{
    const struct {
        const char* baseUrl;
        bool keySent;
    } cases[] = {
        {"http://map.example.org", false},
        {"http://10.0.0.5:8080", false},
        {"https://map.example.org", true},
        {"http://127.0.0.1:8080", true},
        {"http://localhost:8080", true},
        {"http://[::1]:8080", true},
    };
    for (const auto& c : cases) {
        RESTClient client(c.baseUrl, "read", "delete", nullptr);
        EXPECT_EQ(client.createRequest("/a", "read").hasRawHeader("X-API-Key"), c.keySent) << c.baseUrl;
    }
}

TEST(RestClient, RedirectsAreFollowedWithinTheOriginOnly)
{
    // Same host but another port, which makes it a different origin.
    LoopbackHttpServer elsewhere;
    elsewhere.setHandler(mapServerAnswer);
    LoopbackHttpServer server;
    server.setHandler(mapServerAnswer);
    server.setRoute("/moved.png", LoopbackHttpResponse::redirect(302, "/openstreetmap/1/0/0.png"));
    server.setRoute("/away.png",
                    LoopbackHttpResponse::redirect(302, (elsewhere.baseUrl() + "/steal.png").toUtf8()));
    RESTClient client(server.baseUrl(), "read", "delete", nullptr);
    QSignalSpy done(&client, &RESTClient::requestFinishedTile);
    QSignalSpy failed(&client, &RESTClient::requestTileError);
    client.getTile("/moved.png", "moved");
    client.getTile("/away.png", "away");
    ASSERT_TRUE(spinUntil([&] { return done.size() == 1 && failed.size() == 1; }))
        << done.size() << " " << failed.size() << " " << server.requestCount() << " "
        << (failed.isEmpty() ? "" : failed.first().at(1).toString().toStdString()) << " | "
        << (failed.size() < 2 ? "" : failed.last().at(1).toString().toStdString());
    // The client's success signal carries the body first and the key second; its error signal
    // starts with the key, as the back end's tile signals do.
    EXPECT_EQ(done.first().at(1).toString(), "moved");
    EXPECT_EQ(done.first().at(0).toByteArray(), "png:/openstreetmap/1/0/0.png");
    EXPECT_EQ(failed.first().at(0).toString(), "away");
    EXPECT_EQ(elsewhere.requestCount(), 0);
    const QList<LoopbackHttpRequest> requests = server.requests();
    const auto target = std::find_if(requests.cbegin(), requests.cend(), [](const auto& request) {
        return request.path == "/openstreetmap/1/0/0.png";
    });
    ASSERT_NE(target, requests.cend());
    EXPECT_EQ(target->header("X-API-Key"), "read"); // the same origin keeps the key
}

TEST(RestClient, TilesGoToTheLeastBusyManager)
{
    LoopbackHttpServer server;
    LoopbackHttpResponse stalled = LoopbackHttpResponse::withBody(200, "image/png", "x");
    // Held-back replies keep the requests open, so the counts stand still while they are checked.
    stalled.stall = true;
    server.setHandler([stalled](const LoopbackHttpRequest&) { return stalled; });
    RESTClient client(server.baseUrl(), nullptr);
    QSignalSpy done(&client, &RESTClient::requestFinishedTile);
    for (int i = 0; i < 9; ++i)
        client.getTile(QStringLiteral("/%1.png").arg(i), QString::number(i));
    // Eight managers take one request each, and the ninth request finds a tie and goes to the
    // first, giving 2 there and 1 elsewhere.
    EXPECT_EQ(client.tileRequestCounts(), QList<int>({2, 1, 1, 1, 1, 1, 1, 1}));
    ASSERT_TRUE(server.waitForRequests(9));
    server.releaseStalled();
    ASSERT_TRUE(spinUntil([&] { return done.size() == 9; }));
    EXPECT_EQ(client.tileRequestCounts(), QList<int>(8, 0));
}

} // namespace

namespace {

TEST(RestClient, DestroyingWithOpenRepliesAnswersNothing)
{
    LoopbackHttpServer server;
    LoopbackHttpResponse stalled = LoopbackHttpResponse::withBody(200, "application/json", "{}");
    stalled.stall = true;
    server.setHandler([stalled](const LoopbackHttpRequest&) { return stalled; });
    auto backEnd = std::make_unique<InterfaceServerMapREST>(
        MapServerClientConfiguration{server.baseUrl(), {}, {}}, nullptr);
    // The listener is a separate object that outlives the back end, so a failure signalled during
    // destruction would still reach the counter.
    QObject listener;
    int answers = 0;
    QObject::connect(backEnd.get(), &InterfaceServerMap::signalTerrainTileFailed, &listener,
                     [&] { ++answers; });
    QObject::connect(backEnd.get(), &InterfaceServerMap::signalTerrainElevationFailed, &listener,
                     [&] { ++answers; });
    QObject::connect(backEnd.get(), &InterfaceServerMap::signalTileFailed, &listener, [&] { ++answers; });
    backEnd->requestTile("/a.png", "a", 0, 0);
    backEnd->requestTerrainTile("/t.zrvterrain", "t");
    backEnd->requestTerrainElevation("/e");
    // All three requests have to be at the server first; otherwise the back end could be destroyed
    // before a reply was open and the test would prove nothing.
    ASSERT_TRUE(server.waitForRequests(3));
    backEnd.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(answers, 0);
}

} // namespace
