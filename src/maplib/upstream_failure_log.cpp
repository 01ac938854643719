/*
 * Thins out repeated failure messages. Each error text is reduced to a reason without URL paths,
 * and heading, host and reason together pick a group that stores the time of its last line and the
 * repeats since. Summaries are written only when a repeat arrives or the log is destroyed; no
 * timer runs.
 */
#include "maplib/upstream_failure_log.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QUrl>
#include <QtDebug>

namespace {

qint64 steadyMs()
{
    static QElapsedTimer timer = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return timer.elapsed();
}

// The text with every URL in it replaced by the URL's host; the first
// host goes to *host.
QString reasonOf(const QString& text, QString* host)
{
    // The last character may not be a colon or full stop, so punctuation after a URL stays in the
    // text.
    static const QRegularExpression url(QStringLiteral(R"([A-Za-z][A-Za-z0-9+.-]*://[^\s,;]*[^\s,;:.])"));
    host->clear();
    QString reason;
    qsizetype copied = 0;
    for (const QRegularExpressionMatch& match : url.globalMatch(text)) {
        const QString urlHost = QUrl(match.captured()).host();
        if (host->isEmpty())
            *host = urlHost;
        reason += text.mid(copied, match.capturedStart() - copied) + urlHost;
        copied = match.capturedEnd();
    }
    return reason + text.mid(copied);
}

} // namespace

UpstreamFailureLog::UpstreamFailureLog(Clock clock)
    : clock_(clock ? std::move(clock) : Clock(steadyMs))
{
}

UpstreamFailureLog::~UpstreamFailureLog()
{
    for (const Group& group : std::as_const(groups_)) {
        if (group.unreported > 0)
            reportCount(group);
    }
}

bool UpstreamFailureLog::admit(const QString& heading, const QString& host, const QString& error)
{
    const qint64 now = clock_();
    QString urlHost;
    const QString reason = reasonOf(error, &urlHost);
    const QString& named = host.isEmpty() ? urlHost : host;
    // The null characters keep the parts apart, so "ab" with "c" and "a" with "bc" give different
    // keys.
    const QString groupKey = heading + QChar(0) + named + QChar(0) + reason;
    const auto found = groups_.find(groupKey);
    if (found == groups_.end()) {
        groups_.insert(groupKey, Group {heading, named, reason, now, 0});
        return true;
    }
    // Counted before the time test so that the summary includes this repeat: after a first failure
    // at 0 ms, repeats at 10000, 59999 and 60000 ms log a count of 3 at the last one.
    ++found->unreported;
    if (now - found->lastLineMs >= summaryIntervalMs) {
        reportCount(*found);
        found->lastLineMs = now;
        found->unreported = 0;
    }
    return false;
}

void UpstreamFailureLog::reportCount(const Group& group)
{
    // Host and reason are filled in by one arg() call, so a percent sequence inside the host is
    // not taken for a placeholder.
    qWarning().noquote() << group.heading
                         << QStringLiteral("%1 more like this from %2 since the last report: %3")
                                .arg(group.unreported)
                                .arg(group.host.isEmpty() ? QStringLiteral("the server") : group.host,
                                     group.reason);
}
