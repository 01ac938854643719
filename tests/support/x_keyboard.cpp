/*
 * Runs xdotool as a process of its own for each action and waits for it. Success means a normal
 * end with exit code 0 within 30 seconds.
 */
#include "x_keyboard.h"

#include <QProcess>
#include <QProcessEnvironment>

namespace zarvo::test {

namespace {

bool xdotool(const std::string& display, const QStringList& arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // DISPLAY is changed for the child alone; the environment of the test process stays as it is.
    environment.insert("DISPLAY", QString::fromStdString(display));
    QProcess tool;
    tool.setProcessEnvironment(environment);
    tool.start(QStringLiteral("xdotool"), arguments);
    return tool.waitForFinished(30000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

} // namespace

bool focusWindow(const std::string& display, std::uint32_t window)
{
    const QString id = QString::number(window);
    // With --sync xdotool returns after the focus has changed, so keys sent next reach this
    // window.
    return xdotool(display, {"mousemove", "--window", id, "10", "10"})
        && xdotool(display, {"windowfocus", "--sync", id});
}

bool pressKeys(const std::string& display, const QStringList& keys)
{
    return xdotool(display, QStringList{"key", "--delay", "50"} + keys);
}

bool typeText(const std::string& display, const QString& text)
{
    return xdotool(display, {"type", "--delay", "10", text});
}

} // namespace zarvo::test
