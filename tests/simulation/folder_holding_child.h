#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <filesystem>
#include <functional>
#include <string>

// A child process of this test binary that runs one test in a role: the
// test makes a folder, tells it (holdFolder) and answers each line of its
// input until the input closes or it is killed.
class FolderHoldingChild {
public:
    // The child's environment is this one's with the variables of additions
    // set; folder() is empty when it told none within a minute.
    FolderHoldingChild(const QString& test, const QProcessEnvironment& additions);
    ~FolderHoldingChild();
    FolderHoldingChild(const FolderHoldingChild&) = delete;
    FolderHoldingChild& operator=(const FolderHoldingChild&) = delete;

    const std::filesystem::path& folder() const { return folder_; }

    // The child's answer to the line, or empty when none came in time.
    std::string ask(const std::string& line);
    // Ends it as a program ends: its input closes and it returns.
    void finish();
    void kill();

private:
    // The rest of the first line that starts with prefix, within the time.
    std::string lineAfter(const QString& prefix, int timeoutMs);

    QProcess process_;
    std::filesystem::path folder_;
};

// The role's side: tells the folder, then answers each line of the input
// with answer(line) until the input closes.
void holdFolder(const std::filesystem::path& folder, const std::function<std::string(const std::string&)>& answer);
