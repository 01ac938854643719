/*
 * Checks which path the GUI settings file and its legacy counterpart get, and what syncing a
 * settings object to disk guarantees. The path tests point environment variables at fresh
 * temporary directories and compare the result with a path built from the same directory. The sync
 * tests write through a real INI file and look at its permission bits or at the reported failure.
 */
#include "config/gui_configuration_path.h"
#include "config/gui_configuration_settings.h"
#include "scoped_environment.h"
#include "test_support.h"

#include <QDir>
#include <gtest/gtest.h>

using zarvo::test::ScopedEnvironment;
using zarvo::test::TemporaryDirectory;

namespace {

QString qtPath(const std::filesystem::path& path)
{
    return QString::fromStdString(path.string());
}

} // namespace

TEST(GuiConfigurationPath, AppDataWinsOverTheConfigurationDirectory)
{
    TemporaryDirectory appData;
    TemporaryDirectory configHome;
    // Stays set for the whole test: the inner block shows APPDATA winning over it, and the last
    // expectation falls back to it.
    ScopedEnvironment configEnvironment("XDG_CONFIG_HOME", configHome.path().string().c_str());
    {
        ScopedEnvironment appDataEnvironment("APPDATA", appData.path().string().c_str());
        EXPECT_EQ(guiConfigurationFilePath(),
                  QDir(qtPath(appData.path())).filePath("zarvo-server-gui/zarvo-server-gui.ini"));
    }
    // An empty APPDATA counts as not set.
    ScopedEnvironment emptyAppData("APPDATA", "");
    EXPECT_EQ(guiConfigurationFilePath(),
              QDir(qtPath(configHome.path())).filePath("zarvo-server-gui/zarvo-server-gui.ini"));
}

TEST(GuiConfigurationPath, LegacyFileLiesBelowTheDataLocation)
{
    TemporaryDirectory dataHome;
    ScopedEnvironment dataEnvironment("XDG_DATA_HOME", dataHome.path().string().c_str());
    EXPECT_EQ(legacyGuiConfigurationFilePath(),
              QDir(qtPath(dataHome.path())).filePath("zarvo-server-gui/zarvo-server-gui.ini"));
}

TEST(GuiConfigurationSettings, SyncWritesTheFileForItsOwnerOnly)
{
    TemporaryDirectory directory;
    const QString path = qtPath(directory.file("settings.ini"));
    QSettings settings(path, QSettings::IniFormat);
    settings.setValue("map_server/api_key", "secret");
    ASSERT_TRUE(syncGuiConfigurationSettings(settings));
    EXPECT_EQ(std::filesystem::status(directory.file("settings.ini")).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST(GuiConfigurationSettings, SyncReportsAnUnwritableLocation)
{
    TemporaryDirectory directory;
    // A plain file stands where the settings path needs a directory, so settings.ini cannot be
    // created below it, whatever rights the test user has.
    zarvo::test::writeTextFile(directory.file("blocker"), "");
    QSettings settings(qtPath(directory.file("blocker")) + "/settings.ini", QSettings::IniFormat);
    settings.setValue("gui/examples_builtin_enable", false);
    EXPECT_FALSE(syncGuiConfigurationSettings(settings));
}
