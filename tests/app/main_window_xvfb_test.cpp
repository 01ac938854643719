#include "main_window_test_support.h"

#include "config/gui_configuration.h"
#include "resources/zarvo_resources.h"
#include "spin_until.h"
#include "test_support.h"
#include "xvfb_display.h"

#include <QApplication>
#include <QIcon>
#include <QProcess>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The window with a real renderer needs an X server: the offscreen run
// starts this test again in a child process on a private Xvfb, with Mesa's
// software renderer and private data and cache folders for the map stores.
// The child's exit code also tells whether the process ended cleanly.
void runOnPrivateXServer(const char* filter)
{
    zarvo::test::XvfbDisplay display;
    ASSERT_TRUE(display.running()) << "Xvfb did not start";
    const zarvo::test::TemporaryDirectory home;
    const QString folder = QString::fromStdString(home.path().string());
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("DISPLAY", QString::fromStdString(display.display()));
    environment.insert("LIBGL_ALWAYS_SOFTWARE", "1");
    environment.insert("XDG_DATA_HOME", folder + "/data");
    environment.insert("XDG_CACHE_HOME", folder + "/cache");
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=") + filter, "--gtest_brief=1"});
    ASSERT_TRUE(child.waitForFinished(180000));
    const QByteArray output = child.readAll();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
}

TEST(MainWindowOnX, StartsAsTheProgramDoesAndATableSelectionShowsItsInspector)
{
    if (QGuiApplication::platformName() != "xcb") {
        runOnPrivateXServer("MainWindowOnX.*");
        return;
    }
    // What the program's entry point does before the window exists.
    guiConfiguration();
    zarvoRegisterResources();
    QApplication::setWindowIcon(QIcon(":/icon/zarvo_light_128.png"));
    {
        MainWindow window;
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const MainWindowParts parts{window};
        ASSERT_TRUE(spinUntil([&] { return parts.monitor()->isRendererReady(); }, 60000));

        parts.chooseExample("ZARVO 4 Tanks");
        parts.navigation()->setCurrentIndex(9);
        QWidget* pipes = parts.navigation()->currentWidget();
        ASSERT_STREQ(pipes->metaObject()->className(), "PipesWidget");
        auto* table = pipes->findChild<QTableView*>();
        ASSERT_NE(table, nullptr);
        ASSERT_TRUE(spinUntil([&] { return table->model()->rowCount() > 0; }));
        const QRect row = table->visualRect(table->model()->index(0, 0));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, row.center());

        EntityInspectorDock* inspector = parts.inspector();
        EXPECT_TRUE(inspector->isVisible());
        ASSERT_NE(inspector->widget(), nullptr);
        EXPECT_STREQ(inspector->widget()->metaObject()->className(), "EntityInspectorPipe");
        window.close();
        QCoreApplication::processEvents();
    }
}

} // namespace
