#include <QProcess>
#include <gtest/gtest.h>

namespace zarvo::test {
namespace {

// A process that ends with the OpenGL renderer up must exit cleanly, whether
// its application is torn down first or outlives main.
TEST(GlExit, ProcessEndingWithTheRendererUpExitsCleanly)
{
    for (const char* mode : {"application-ends", "application-kept"}) {
        SCOPED_TRACE(mode);
        QProcess probe;
        probe.start(QStringLiteral(ZGFX_EXIT_PROBE), {QString::fromLatin1(mode)});
        ASSERT_TRUE(probe.waitForFinished(120000)) << probe.errorString().toStdString();
        EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit) << probe.readAllStandardError().toStdString();
        EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
    }
}

} // namespace
} // namespace zarvo::test
