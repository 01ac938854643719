#pragma once

#include "qstring_printer.h"
#include "scoped_environment.h"
#include "test_support.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace zarvo::test {

// Points the configuration file (APPDATA) and the earlier location
// (XDG_DATA_HOME) into a fresh temporary directory for one test.
class ConfigurationFileTest : public ::testing::Test {
protected:
    std::filesystem::path configurationFile() const
    {
        return directory_.path() / "appdata" / "zarvo-server-gui" / "zarvo-server-gui.ini";
    }
    std::filesystem::path legacyFile() const
    {
        return directory_.path() / "data" / "zarvo-server-gui" / "zarvo-server-gui.ini";
    }
    QString configurationPath() const { return QString::fromStdString(configurationFile().string()); }

    // Writes a file with the given text, making its directory first.
    static void writeFile(const std::filesystem::path& path, const std::string& text)
    {
        std::filesystem::create_directories(path.parent_path());
        writeTextFile(path, text);
    }
    void writeConfiguration(const std::string& text) const { writeFile(configurationFile(), text); }
    std::string readConfiguration() const { return readTextFile(configurationFile()); }

    // Makes the configuration directory a plain file, so that no write can
    // reach the configuration file, whoever runs the test.
    void blockConfigurationDirectory() const
    {
        std::filesystem::remove_all(configurationFile().parent_path());
        writeFile(configurationFile().parent_path(), "");
    }

    TemporaryDirectory directory_;
    ScopedEnvironment appData_{"APPDATA", (directory_.path() / "appdata").string().c_str()};
    ScopedEnvironment dataHome_{"XDG_DATA_HOME", (directory_.path() / "data").string().c_str()};
};

// Collects the messages logged while it lives.
class MessageCapture {
public:
    MessageCapture();
    ~MessageCapture();
    MessageCapture(const MessageCapture&) = delete;
    MessageCapture& operator=(const MessageCapture&) = delete;

    const QStringList& messages() const { return messages_; }
    bool contains(const QString& text) const;

private:
    static void handler(QtMsgType type, const QMessageLogContext& context, const QString& message);
    QStringList messages_;
    QtMessageHandler previous_;
};

} // namespace zarvo::test
