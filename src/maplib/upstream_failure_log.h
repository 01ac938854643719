#pragma once

#include <QHash>
#include <QString>

#include <functional>

// Keeps the log of an offline session readable: the first failure of each
// host and reason is written in full, its repeats only as a count, at most
// once a minute.
class UpstreamFailureLog {
public:
    // Monotonic milliseconds.
    using Clock = std::function<qint64()>;
    static constexpr qint64 summaryIntervalMs = 60000;

    explicit UpstreamFailureLog(Clock clock = {});
    // Logs the counts not yet reported, so that a session's last failures
    // are not lost when it closes.
    ~UpstreamFailureLog();
    UpstreamFailureLog(const UpstreamFailureLog&) = delete;
    UpstreamFailureLog& operator=(const UpstreamFailureLog&) = delete;

    // True when the caller is to log this failure in full. The reason is
    // the error text with each URL in it cut to its host, so that the
    // failures of one host read alike; an empty host is taken from the
    // first URL. A repeat is counted, and the count is logged under the
    // heading once a minute has passed since the last line of its host and
    // reason.
    bool admit(const QString& heading, const QString& host, const QString& error);

private:
    struct Group {
        QString heading;
        QString host;
        QString reason;
        qint64 lastLineMs = 0;
        int unreported = 0;
    };

    static void reportCount(const Group& group);

    Clock clock_;
    QHash<QString, Group> groups_;
};
