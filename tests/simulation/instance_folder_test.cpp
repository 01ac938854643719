#include "simulation/instance_folder.h"

#include "test_support.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

// A program the instance started and that still runs once the instance has
// let go of its folder (it was killed) holds no lock on the folder: the
// next start removes it.
TEST(InstanceFolder, AProgramItStartedKeepsNoHoldOnTheFolder)
{
    const zarvo::test::TemporaryDirectory temporary;
    int error = 0;
    std::optional<InstanceFolder> folder = InstanceFolder::make(temporary.path(), &error);
    ASSERT_TRUE(folder) << error;
    const std::filesystem::path path = folder->path();
    QProcess started;
    started.start("sleep", {"600"});
    ASSERT_TRUE(started.waitForStarted(30000));
    folder.reset();
    removeAbandonedInstanceFolders(temporary.path());
    EXPECT_FALSE(std::filesystem::exists(path));
    started.kill();
    started.waitForFinished(30000);
}
