/*
 * Collects Qt log messages through a process-wide handler that is installed on construction and
 * put back on destruction.
 */
#include "configuration_file_fixture.h"

namespace zarvo::test {

namespace {
// Qt's handler is a plain function without user data, so it finds the capturing object here.
MessageCapture* activeCapture = nullptr;
}

MessageCapture::MessageCapture() : previous_(qInstallMessageHandler(&MessageCapture::handler))
{
    activeCapture = this;
}

MessageCapture::~MessageCapture()
{
    activeCapture = nullptr;
    qInstallMessageHandler(previous_);
}

bool MessageCapture::contains(const QString& text) const
{
    return std::any_of(messages_.begin(), messages_.end(),
                       [&](const QString& message) { return message.contains(text); });
}

void MessageCapture::handler(QtMsgType, const QMessageLogContext&, const QString& message)
{
    if (activeCapture)
        activeCapture->messages_.append(message);
}

} // namespace zarvo::test
