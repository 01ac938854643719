/*
 * Installs a Qt message handler for the object's lifetime and puts the previous one back at the
 * end. The handler is a plain function without an object, so it reaches the list through a static
 * pointer.
 */
#pragma once

#include <QStringList>
#include <QtGlobal>

namespace zarvo::test {

// Collects the warnings logged while it lives.
class WarningCatcher {
public:
    WarningCatcher() : previous_(qInstallMessageHandler(&WarningCatcher::handle)) { lines_ = &lines; }
    ~WarningCatcher()
    {
        qInstallMessageHandler(previous_);
        lines_ = nullptr;
    }
    WarningCatcher(const WarningCatcher&) = delete;
    WarningCatcher& operator=(const WarningCatcher&) = delete;

    QStringList lines;

private:
    static void handle(QtMsgType type, const QMessageLogContext&, const QString& message)
    {
        // Messages of other types are dropped here, not handed to the previous handler.
        if (type == QtWarningMsg && lines_)
            lines_->append(message);
    }
    static inline QStringList* lines_ = nullptr;
    QtMessageHandler previous_;
};

} // namespace zarvo::test
