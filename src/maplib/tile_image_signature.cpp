/*
 * Recognizes PNG, JPEG and WebP by their leading bytes. Both public checks rest on one format
 * lookup; the stricter one also decodes the data where Qt has a decoder.
 */
#include "tile_image_signature.h"

#include <QImage>
#include <QImageReader>

namespace {

bool isPng(const QByteArray& data)
{
    static const QByteArray png_signature("\x89PNG\r\n\x1a\n", 8);
    return data.startsWith(png_signature);
}

bool isJpeg(const QByteArray& data)
{
    return data.size() >= 3 && data.startsWith("\xFF\xD8\xFF");
}

bool isWebp(const QByteArray& data)
{
    // Bytes 4 to 7 hold the RIFF chunk size, which varies, so they are skipped; the second tag
    // ends at byte 12.
    return data.size() >= 12 && data.startsWith("RIFF") && data.mid(8, 4) == "WEBP";
}

// The names are Qt's own format names, since isUsableTileImage() hands them to QImageReader and
// QImage.
QByteArray formatOf(const QByteArray& data)
{
    if (isPng(data))
        return "png";
    if (isJpeg(data))
        return "jpeg";
    if (isWebp(data))
        return "webp";
    return {};
}

} // namespace

bool hasSupportedImageSignature(const QByteArray& data)
{
    return !formatOf(data).isEmpty();
}

bool isUsableTileImage(const QByteArray& data)
{
    const QByteArray format = formatOf(data);
    if (format.isEmpty())
        return false;
    // Without a decoder for the format the signature is all we can judge.
    if (!QImageReader::supportedImageFormats().contains(format))
        return true;
    return !QImage::fromData(data, format.constData()).isNull();
}
