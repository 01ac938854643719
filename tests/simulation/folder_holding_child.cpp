/*
 * Runs one test of this binary as a child process and talks to it line by line over its standard
 * streams. The constructor starts the child and blocks until a "holding" line arrives or time runs
 * out; ask() writes a line and waits for an "answer" line. holdFolder() is the child's end and
 * shares the two prefixes.
 */
#include "folder_holding_child.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <iostream>

namespace {

constexpr char kHolding[] = "holding ";
constexpr char kAnswer[] = "answer ";
constexpr int kTimeoutMs = 120000;

} // namespace

FolderHoldingChild::FolderHoldingChild(const QString& test, const QProcessEnvironment& additions)
{
    // setProcessEnvironment replaces the whole environment, so the additions go on top of a copy
    // of this process's own.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& name : additions.keys())
        environment.insert(name, additions.value(name));
    process_.setProcessEnvironment(environment);
    process_.start(QCoreApplication::applicationFilePath(),
                   {QStringLiteral("--gtest_filter=") + test, "--gtest_brief=1"});
    folder_ = lineAfter(kHolding, kTimeoutMs);
}

FolderHoldingChild::~FolderHoldingChild()
{
    finish();
}

std::string FolderHoldingChild::ask(const std::string& line)
{
    process_.write((line + '\n').c_str());
    return lineAfter(kAnswer, kTimeoutMs);
}

void FolderHoldingChild::finish()
{
    process_.closeWriteChannel();
    process_.waitForFinished(kTimeoutMs);
}

void FolderHoldingChild::kill()
{
    process_.kill();
    process_.waitForFinished(kTimeoutMs);
}

std::string FolderHoldingChild::lineAfter(const QString& prefix, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    do {
        while (process_.canReadLine()) {
            // Lines without the prefix, such as the test framework's output, are read and dropped;
            // chopped(1) takes off the newline.
            const QString line = QString::fromLocal8Bit(process_.readLine()).chopped(1);
            if (line.startsWith(prefix))
                return line.mid(prefix.size()).toStdString();
        }
    } while (process_.waitForReadyRead(int(deadline.remainingTime())));
    return {};
}

void holdFolder(const std::filesystem::path& folder, const std::function<std::string(const std::string&)>& answer)
{
    // std::endl flushes, since a line left in the buffer would keep the parent waiting.
    std::cout << kHolding << folder.string() << std::endl;
    for (std::string line; std::getline(std::cin, line);) {
        const std::string answered = answer(line);
        std::cout << kAnswer << answered << std::endl;
    }
}
