/*
 * Works in alternation: the caller reads one bounded chunk, takes lines until none is left, and
 * reads again.
 */
#include "map/gpsd_line_buffer.h"

#include <QIODevice>

bool GpsdLineBuffer::readFrom(QIODevice& device)
{
    // One byte past the cap is enough to see that a line is too long.
    const qsizetype unfinished = pending_.size() - (pending_.lastIndexOf('\n') + 1);
    // With 100 unfinished bytes pending, at most 65536 + 1 - 100 = 65437 are read.
    const QByteArray bytes = device.read(maxLineBytes + 1 - unfinished);
    pending_.append(bytes);
    return !bytes.isEmpty();
}

std::optional<QByteArray> GpsdLineBuffer::takeLine()
{
    qsizetype end;
    while ((end = pending_.indexOf('\n')) >= 0) {
        const bool dropped = discarding_ || end > maxLineBytes;
        QByteArray line = dropped ? QByteArray() : pending_.left(end).trimmed();
        pending_.remove(0, end + 1);
        discarding_ = false;
        if (!line.isEmpty())
            return line;
    }
    // Only an unfinished line remains here. Its bytes go, and the flag makes the next line feed
    // end the drop instead of yielding the tail as a line.
    if (pending_.size() > maxLineBytes) {
        pending_.clear();
        discarding_ = true;
    }
    return std::nullopt;
}

void GpsdLineBuffer::clear()
{
    pending_.clear();
    discarding_ = false;
}
