#include "private_home.h"
#include "xvfb_display.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

namespace {

bool listingOnly(int argc, char* argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0)
            return true;
    }
    return false;
}

} // namespace

// OpenGL tests draw on Mesa's software renderer on a private Xvfb server, so
// they run the same on machines with and without a display or a GPU. The
// application is a widget one, so that widgets hosting a renderer run too.
int main(int argc, char* argv[])
{
    ::testing::InitGoogleTest(&argc, argv);
    if (listingOnly(argc, argv))
        return RUN_ALL_TESTS();
    const zarvo::test::PrivateHome home;
    zarvo::test::XvfbDisplay display;
    if (!display.running()) {
        std::fprintf(stderr, "Xvfb did not start; install xvfb\n");
        return 1;
    }
    // A child run that a test started on its own Wayland compositor goes
    // there; a platform set from outside never takes a test to the desktop.
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsSet("ZARVO_TEST_ON_WAYLAND") ? "wayland" : "xcb");
    qputenv("LIBGL_ALWAYS_SOFTWARE", "1");
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
