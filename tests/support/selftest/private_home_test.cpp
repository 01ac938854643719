#include "private_configuration.h"
#include "private_home.h"
#include "scoped_environment.h"
#include "test_support.h"

#include <QStandardPaths>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// A death test's child ends without its destructors. What it makes as
// tests do (the private configuration folder, Qt's runtime folder) must
// still not be left in the temporary folder.
TEST(PrivateHome, ADeathTestsChildLeavesNothingInTheTemporaryFolder)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child runs this test again up to the statement: a folder named,
    // not made afresh, is the same one there.
    ASSERT_FALSE(zarvo::test::privateHomeFolder().empty());
    const std::filesystem::path temporary = zarvo::test::privateHomeFolder() / "temporary";
    std::filesystem::create_directories(temporary);
    const zarvo::test::ScopedEnvironment tmpdir("TMPDIR", QByteArray(temporary.c_str()));
    EXPECT_EXIT(
        {
            zarvo::test::usePrivateConfigurationFolder();
            const bool made = !QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation).isEmpty();
            std::_Exit(made ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(zarvo::test::filesUnder(temporary), std::vector<std::string>());
    std::filesystem::remove_all(temporary);
}
