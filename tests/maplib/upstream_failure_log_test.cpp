/*
 * Drives the failure log with a clock held in a local variable and collects the warnings the log
 * writes by itself. admit() answers whether the caller should write the line: true for the first
 * sighting of a heading, host and reason, false for a repeat, which is counted instead. A count
 * comes out as a warning on a later repeat once the interval has passed, or when the log is
 * destroyed.
 */
#include "maplib/upstream_failure_log.h"

#include "warning_catcher.h"

#include <gtest/gtest.h>

using zarvo::test::WarningCatcher;

namespace {

TEST(UpstreamFailureLog, OneLinePerHostAndReasonThenACountOnceAMinute)
{
    qint64 now = 5000;
    UpstreamFailureLog log([&now] { return now; });
    WarningCatcher warnings;
    const QString failed = QStringLiteral("Tile request failed:");

    EXPECT_TRUE(log.admit(failed, "a.example", "Host a.example not found"));
    EXPECT_TRUE(log.admit(failed, "b.example", "Host a.example not found")) << "another host";
    EXPECT_TRUE(log.admit(failed, "a.example", "Connection refused")) << "another reason";
    EXPECT_TRUE(log.admit("Tile request timed out:", "a.example", "Connection refused"))
        << "another heading";
    for (int i = 0; i < 500; ++i)
        EXPECT_FALSE(log.admit(failed, "a.example", "Host a.example not found"));
    EXPECT_TRUE(warnings.lines.isEmpty()) << "the caller writes the first lines";

    now += UpstreamFailureLog::summaryIntervalMs - 1;
    EXPECT_FALSE(log.admit(failed, "a.example", "Host a.example not found"));
    EXPECT_TRUE(warnings.lines.isEmpty());
    // A full interval after the first line at 5000, the next repeat triggers the report and is
    // part of it: 500 from the loop, one a millisecond early and this one make 502.
    now += 1;
    EXPECT_FALSE(log.admit(failed, "a.example", "Host a.example not found"));
    EXPECT_EQ(warnings.lines,
              QStringList{"Tile request failed: 502 more like this from a.example since the last "
                          "report: Host a.example not found"});

    // The count starts again, and waits another minute.
    now += 1000;
    EXPECT_FALSE(log.admit(failed, "a.example", "Host a.example not found"));
    EXPECT_EQ(warnings.lines.size(), 1);
}

TEST(UpstreamFailureLog, UrlsInTheTextCountAsTheirHost)
{
    qint64 now = 0;
    UpstreamFailureLog log([&now] { return now; });
    WarningCatcher warnings;
    const QString heading = QStringLiteral("Terrain tile request failed:");
    const auto text = [](const QString& url) {
        return QStringLiteral("Failed to download source tile %1: HTTP 0, Host not found").arg(url);
    };

    // The host argument is empty, so the host comes from the URL in the text. Both dem.example
    // paths fall under one entry, and the report shows the bare host in place of the URL.
    EXPECT_TRUE(log.admit(heading, {}, text("https://dem.example/a/N47_E008.tif")));
    EXPECT_FALSE(log.admit(heading, {}, text("https://dem.example/a/N48_E009.tif")));
    EXPECT_TRUE(log.admit(heading, {}, text("https://other.example/a/N48_E009.tif")));
    now = UpstreamFailureLog::summaryIntervalMs;
    EXPECT_FALSE(log.admit(heading, {}, text("http://dem.example:8080/b/S01_W070.tif")))
        << "the port is not part of the host";
    EXPECT_EQ(warnings.lines,
              QStringList{"Terrain tile request failed: 2 more like this from dem.example since "
                          "the last report: Failed to download source tile dem.example: HTTP 0, "
                          "Host not found"});
}

TEST(UpstreamFailureLog, CountsNotYetReportedAreLoggedWhenTheLogCloses)
{
    qint64 now = 0;
    // Declared outside the block so that it still collects what the log writes on destruction.
    WarningCatcher warnings;
    const QString failed = QStringLiteral("Tile request failed:");
    {
        UpstreamFailureLog log([&now] { return now; });
        EXPECT_TRUE(log.admit(failed, "a.example", "Host a.example not found"));
        EXPECT_TRUE(log.admit(failed, "b.example", "Host b.example not found"));
        EXPECT_TRUE(log.admit(failed, "c.example", "Connection refused"));
        for (int i = 0; i < 3; ++i)
            EXPECT_FALSE(log.admit(failed, "a.example", "Host a.example not found"));
        now = UpstreamFailureLog::summaryIntervalMs;
        // Time passing reports nothing by itself: a's three are due as well, but just b is
        // repeated here, so one line appears.
        EXPECT_FALSE(log.admit(failed, "b.example", "Host b.example not found"));
        EXPECT_EQ(warnings.lines.size(), 1) << "b's count, once its minute had passed";
        warnings.lines.clear();
    }
    // b's count was reported and c never repeated: only a's three remain.
    EXPECT_EQ(warnings.lines,
              QStringList{"Tile request failed: 3 more like this from a.example since the last "
                          "report: Host a.example not found"});
}

} // namespace
