#include "main_window_test_support.h"

#include "child_test_process.h"
#include "map/map_model.h"
#include "map/map_widget.h"
#include "map/render/gfx/zgfx.h"
#include "map/render/map_bgfx_surface.h"
#include "map_bgfx_surface_fixture.h"
#include "private_configuration.h"
#include "spin_until.h"
#include "test_support.h"
#include "top_control_bar_test_support.h"
#include "weston_display.h"

#include <QDir>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QOpenGLContext>
#include <QPluginLoader>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWindow>
#include <QtGui/qopenglcontext_platform.h>

#include <gtest/gtest.h>

namespace {

const QColor kEmptyMap(22, 50, 74);
const QStringList kEglFailures{"QEGLPlatformContext", "eglMakeCurrent", "eglSwapBuffers", "EGL_BAD"};

bool onWayland()
{
    return QGuiApplication::platformName().startsWith("wayland");
}

bool openGlThroughEgl()
{
    QOpenGLContext context;
    return context.create() && context.nativeInterface<QNativeInterface::QEGLContext>() != nullptr;
}

// Weston hands a screenshot to any client when started with --debug; its
// tool writes the picture into the folder it runs in.
QImage compositorScreenshot()
{
    QTemporaryDir folder;
    QProcess tool;
    tool.setWorkingDirectory(folder.path());
    tool.start("weston-screenshooter", {});
    if (!tool.waitForFinished(10000))
        return {};
    const QStringList shots = QDir(folder.path()).entryList({"*.png"});
    return shots.isEmpty() ? QImage() : QImage(folder.filePath(shots.first()));
}

// The whole display as its server shows it.
QImage displayed()
{
    const QImage image =
        onWayland() ? compositorScreenshot() : QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    return image.convertToFormat(QImage::Format_RGB32);
}

// The smallest rectangle holding every pixel of the colour.
QRect boundsOfColour(const QImage& image, const QColor& colour)
{
    const QRgb wanted = colour.rgb();
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (line[x] == wanted)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

// The junctions in view whose centre the last frame drew in another colour
// than the empty map's, and those in view.
std::pair<int, int> junctionsDrawn(const HydraulicData& data, const MapWidget& map, const QImage& frame)
{
    int drawn = 0;
    int inView = 0;
    for (const HydraulicNodeJunction& junction : data.networkHydraulic().junctions) {
        const QPoint at = map.model()->screenFromWgs84(junction.coordinate, map.size()).toPoint();
        if (!frame.rect().contains(at))
            continue;
        ++inView;
        drawn += frame.pixelColor(at) != kEmptyMap ? 1 : 0;
    }
    return {drawn, inView};
}

// The window as the program opens it, on whichever display this process
// has: the empty map shows its colour over the whole map, and once an
// example is picked and framed, the display shows the network's frame pixel
// for pixel. OpenGL goes through EGL where asked, and no EGL call fails.
TEST(MainWindowDisplay, TheEmptyMapAndANetworkShowAsDrawn)
{
    const bool eglExpected = onWayland() || qgetenv("QT_XCB_GL_INTEGRATION") == "xcb_egl";
    ASSERT_EQ(openGlThroughEgl(), eglExpected);
    zarvo::test::usePrivateConfigurationFolder();
    const RecordedInspectorTerrain terrain;
    const zarvo::test::MessageLog log;
    MainWindow window(nullptr, recordedMapServices());
    const MainWindowParts parts{window};
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(spinUntil([&] { return parts.monitor()->isRendererReady(); }, 60000));
    MapWidget* map = parts.monitor()->getMap();
    auto* surface = parts.monitor()->findChild<MapBgfxSurface*>();
    ASSERT_NE(surface, nullptr);
    const QSize mapSize = surface->nativeInputWindow()->size();

    QRect shownMap;
    ASSERT_TRUE(spinUntil([&] {
        shownMap = boundsOfColour(displayed(), kEmptyMap);
        return shownMap.size() == mapSize;
    }, 30000)) << "the empty map's colour covers " << shownMap.width() << " x " << shownMap.height()
               << " px of the display, the map is " << mapSize.width() << " x " << mapSize.height();

    parts.chooseExample("ZARVO 4 Tanks");
    ASSERT_TRUE(spinUntil([&] { return !parts.model()->networkHydraulic().junctions.isEmpty(); }));
    QTest::mouseClick(buttonWithTooltip(*parts.bar(), "Show on map"), Qt::LeftButton);
    std::pair<int, int> junctions;
    QImage frame;
    QImage shown;
    const bool drawnAndShown = spinUntil([&] {
        frame = zgfx::readBackBuffer().convertToFormat(QImage::Format_RGB32);
        junctions = junctionsDrawn(*parts.model(), *map, frame);
        shown = displayed().copy(shownMap);
        return junctions.second > 0 && 2 * junctions.first >= junctions.second && shown == frame;
    }, 30000);
    EXPECT_TRUE(drawnAndShown) << junctions.first << " of the " << junctions.second
                               << " junctions in view drawn; display and frame "
                               << (shown == frame ? "agree" : "differ");
    EXPECT_EQ(log.matching(kEglFailures), QStringList());
    window.close();
    QCoreApplication::processEvents();
}

void runInChild(const QProcessEnvironment& environment)
{
    zarvo::test::passInChildProcess("MainWindowDisplay.TheEmptyMapAndANetworkShowAsDrawn", environment, 240000);
}

// Qt's EGL integration on X, the only one a Wayland desktop offers: the map
// draws and shows as it does through GLX.
TEST(MainWindowDisplay, UnderEglAsUnderGlx)
{
    QProcessEnvironment environment;
    environment.insert("QT_XCB_GL_INTEGRATION", "xcb_egl");
    runInChild(environment);
}

// A platform plugin of Qt's, found where the child run will look for it.
bool qtPlatformPluginInstalled(const QString& key)
{
    for (const QString& libraries : QCoreApplication::libraryPaths()) {
        const QDir platforms(libraries + "/platforms");
        for (const QString& file : platforms.entryList(QDir::Files)) {
            const QJsonObject metaData =
                QPluginLoader(platforms.filePath(file)).metaData().value("MetaData").toObject();
            if (metaData.value("Keys").toArray().contains(key))
                return true;
        }
    }
    return false;
}

// What this machine lacks for a client on a Wayland compositor; empty when
// nothing.
QString missingForWayland()
{
    QStringList missing;
    if (QStandardPaths::findExecutable("weston").isEmpty())
        missing << "weston is not on the PATH";
    if (!qtPlatformPluginInstalled("wayland"))
        missing << "Qt's Wayland platform plugin is not installed";
    return missing.join("; ");
}

// The same on a Wayland compositor: Mesa's software renderer hands the
// compositor shared-memory buffers, which its CPU renderer shows.
TEST(MainWindowDisplay, OnAWaylandCompositorAsOnX)
{
    const QString missing = missingForWayland();
    if (!missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    const zarvo::test::TemporaryDirectory folder;
    const zarvo::test::WestonDisplay weston(folder.path());
    ASSERT_TRUE(weston.running()) << "weston did not start: " << weston.log();
    QProcessEnvironment environment;
    environment.insert("ZARVO_TEST_ON_WAYLAND", "1");
    environment.insert("WAYLAND_DISPLAY", zarvo::test::WestonDisplay::socketName());
    environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(weston.runtimeFolder().string()));
    // The headless compositor has no seat, and Qt 6.4's client for the
    // compositor's text input protocol crashes without one when asked for
    // the input locale; a protocol it does not offer leaves text input out.
    environment.insert("QT_WAYLAND_TEXT_INPUT_PROTOCOL", "zwp_text_input_v2");
    runInChild(environment);
}

} // namespace
