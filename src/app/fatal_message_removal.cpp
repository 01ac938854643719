/*
 * Puts a handler in front of the installed Qt message handler; the constructor stores a callback
 * for it and the destructor restores the earlier handler before dropping the callback.
 */
#include "app/fatal_message_removal.h"

#include <QtGlobal>

#include <mutex>

namespace {

std::mutex removalMutex;
std::function<void()> removalOnFatal;
QtMessageHandler previousHandler = nullptr;

void onMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // Forwarded first, since Qt aborts a fatal message once this handler returns.
    previousHandler(type, context, message);
    if (type != QtFatalMsg)
        return;
    const std::lock_guard<std::mutex> lock(removalMutex);
    if (removalOnFatal)
        removalOnFatal();
}

} // namespace

FatalMessageRemoval::FatalMessageRemoval(std::function<void()> removal)
{
    {
        const std::lock_guard<std::mutex> lock(removalMutex);
        removalOnFatal = std::move(removal);
    }
    previousHandler = qInstallMessageHandler(onMessage);
}

FatalMessageRemoval::~FatalMessageRemoval()
{
    qInstallMessageHandler(previousHandler);
    const std::lock_guard<std::mutex> lock(removalMutex);
    removalOnFatal = nullptr;
}
