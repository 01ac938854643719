/*
 * Checks how the map server address and its two keys are loaded from and saved to the
 * configuration file. Loading creates a missing file with defaults but leaves an existing
 * incomplete one as it is; saving trims the values, keeps other groups and narrows the file's
 * permissions. Captured log messages serve both as evidence of what happened and as proof that the
 * keys do not appear in them.
 */
#include "config/map_server_client_configuration.h"
#include "configuration_file_fixture.h"
#include "expected_default_text.h"

#include <QSettings>
#include <gtest/gtest.h>

#include <sstream>

using zarvo::test::ConfigurationFileTest;
using zarvo::test::MessageCapture;

namespace {

// The full default text less its lines 34 to 43 (the two map groups).
std::string expectedMapServerDefaultText()
{
    std::istringstream lines(zarvo::test::expectedDefaultText);
    std::string text;
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        // Numbers count from 1 and both bounds are dropped: 33 is kept, 34 to 43 go, 44 is kept.
        // Adding or removing lines in the shared default text above this range means adjusting
        // both numbers.
        if (number < 34 || number > 43)
            text += line + '\n';
    }
    return text;
}

// Holds a two-byte and a three-byte UTF-8 character, so a detour through a narrower encoding would
// change the bytes and fail the comparison.
const QByteArray accessKey = QByteArray("k\xC3\xA9y-\xE2\x82\xAC-42");  // "kéy-€-42"
const QByteArray deleteKey = QByteArray("d\xC3\xBCr-7");               // "dür-7"

class MapServerClientSettings : public ConfigurationFileTest {
protected:
    MapServerClientConfiguration load() const
    {
        return loadMapServerClientConfiguration(configurationPath());
    }
};

} // namespace

TEST_F(MapServerClientSettings, MissingFileIsCreatedWithoutTheMapGroups)
{
    // Has to exist before load(), whose messages it collects.
    MessageCapture log;
    const MapServerClientConfiguration configuration = load();
    EXPECT_EQ(readConfiguration(), expectedMapServerDefaultText());
    EXPECT_EQ(configuration, (MapServerClientConfiguration{"http://localhost:80", {}, {}}));
    EXPECT_EQ(std::filesystem::status(configurationFile()).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_TRUE(log.contains("Created default map server client configuration: " + configurationPath()));
    EXPECT_TRUE(log.contains("Loaded map server client configuration: " + configurationPath()));
}

TEST_F(MapServerClientSettings, StoredValuesAreTrimmed)
{
    writeConfiguration("[map_server]\nbase_url=  http://maps.local:8080/api  \n"
                       "api_key= abc \ndelete_api_key=\n");
    EXPECT_EQ(load(), (MapServerClientConfiguration{"http://maps.local:8080/api", "abc", {}}));
}

TEST_F(MapServerClientSettings, FileWithoutTheGroupLoadsEmptyAndIsNotCompleted)
{
    const std::string text = "[gui]\nexamples_builtin_enable=true\n";
    writeConfiguration(text);
    MessageCapture log;
    // The default address is used only when the file is created; here the address stays empty and
    // the gap is logged.
    EXPECT_EQ(load(), MapServerClientConfiguration{});
    EXPECT_TRUE(log.contains("Missing map_server/base_url in map server client configuration: "
                             + configurationPath()));
    EXPECT_EQ(readConfiguration(), text);
}

TEST_F(MapServerClientSettings, SavedKeysSurviveByteForByteInAnOwnerOnlyFileAndAreNeverLogged)
{
    writeConfiguration("[gui]\nexamples_builtin_enable=false\n");
    // Starts with a file that group and others can read, so the check further down proves that
    // saving takes those rights away.
    std::filesystem::permissions(configurationFile(), std::filesystem::perms::owner_read
                                     | std::filesystem::perms::owner_write
                                     | std::filesystem::perms::group_read
                                     | std::filesystem::perms::others_read);
    // Saving writes only the file. The configuration in memory must still equal this copy
    // afterwards, unlike with the GUI savers, which update their record.
    const MapServerClientConfiguration inMemory = mapServerClientConfiguration();
    MessageCapture log;

    // Each value carries blanks or a tab at its ends, which must be gone after loading.
    ASSERT_TRUE(saveMapServerClientConfiguration(
        {" http://maps.local/ ", " " + accessKey + " ", deleteKey + "\t"}));
    // Runs before the messages are searched, so the log of loading is covered as well as that of
    // saving.
    const MapServerClientConfiguration loaded = load();

    EXPECT_EQ(loaded, (MapServerClientConfiguration{"http://maps.local/", accessKey, deleteKey}));
    EXPECT_EQ(std::filesystem::status(configurationFile()).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // The group that was in the file before the save is still there.
    EXPECT_EQ(QSettings(configurationPath(), QSettings::IniFormat).value("gui/examples_builtin_enable"),
              "false");
    EXPECT_EQ(mapServerClientConfiguration(), inMemory);
    for (const QString& message : log.messages()) {
        EXPECT_FALSE(message.contains(QString::fromUtf8(accessKey))) << message.toStdString();
        EXPECT_FALSE(message.contains(QString::fromUtf8(deleteKey))) << message.toStdString();
    }
}

TEST_F(MapServerClientSettings, FailedSaveIsReported)
{
    blockConfigurationDirectory();
    MessageCapture log;
    EXPECT_FALSE(saveMapServerClientConfiguration({"http://maps.local/", accessKey, {}}));
    EXPECT_TRUE(log.contains("Failed to save map server client configuration: " + configurationPath()));
}
