/*
 * Checks that GpsdLineBuffer takes a bounded amount per read and still splits the stream into the
 * right lines. The device offers all its bytes at once, a helper alternates reading and draining
 * until a read brings nothing, and the test compares the lines, the largest single read and what
 * the device still holds.
 */
#include "map/gpsd_line_buffer.h"

#include <QIODevice>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A socket stand-in that has received everything at once.
class HeldBytes : public QIODevice {
public:
    explicit HeldBytes(QByteArray bytes) : bytes_(std::move(bytes))
    {
        // Unbuffered stops QIODevice from reading ahead into a buffer of its own, which would make
        // bytesAvailable() fall by more than the caller took.
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return bytes_.size(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const qint64 count = std::min<qint64>(maxSize, bytes_.size());
        std::copy_n(bytes_.constData(), count, data);
        bytes_.remove(0, count);
        return count;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray bytes_;
};

// Every line, and the most bytes one read took from the device.
QList<QByteArray> readAllLines(GpsdLineBuffer& buffer, QIODevice& device, qint64* largestRead)
{
    QList<QByteArray> lines;
    qint64 held = device.bytesAvailable();
    // The fall in bytesAvailable() across one readFrom() is the size of that read.
    while (buffer.readFrom(device)) {
        *largestRead = std::max(*largestRead, held - device.bytesAvailable());
        held = device.bytesAvailable();
        while (const auto line = buffer.takeLine())
            lines.append(*line);
    }
    return lines;
}

TEST(GpsdLineBuffer, ReadsNoMoreThanTheCapAllowsWhateverTheDeviceHolds)
{
    constexpr qsizetype cap = GpsdLineBuffer::maxLineBytes;
    // An overlong line is dropped, not cut: after 4 MiB of x, just the TPV line comes out.
    const struct {
        const char* name;
        QByteArray held;
        QList<QByteArray> lines;
    } cases[] = {
        {"a line of 4 MiB without its end", QByteArray(4 * 1024 * 1024, 'x'), {}},
        {"a line of 4 MiB, then a report", QByteArray(4 * 1024 * 1024, 'x') + "\nTPV\n", {"TPV"}},
        {"a line of exactly the cap, then another", QByteArray(cap, 'y') + "\n b \r\n",
         {QByteArray(cap, 'y'), "b"}},
        {"many short lines", QByteArray("a\n").repeated(100000), QList<QByteArray>(100000, "a")},
    };
    for (const auto& [name, held, lines] : cases) {
        SCOPED_TRACE(name);
        HeldBytes device(held);
        GpsdLineBuffer buffer;
        qint64 largestRead = 0;
        EXPECT_EQ(readAllLines(buffer, device, &largestRead), lines);
        // A line of exactly the cap needs one byte more for its newline.
        EXPECT_LE(largestRead, cap + 1);
        EXPECT_EQ(device.bytesAvailable(), 0);
    }
}

} // namespace
