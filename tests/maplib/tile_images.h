#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QString>

// A small PNG that decodes, told apart from others by the label it carries.
inline QByteArray pngTile(const QString& label)
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    image.setText(QStringLiteral("label"), label);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A body of the given size that starts with the PNG signature.
inline QByteArray pngSizedBody(qsizetype size)
{
    QByteArray body(size, 'p');
    body.replace(0, 8, QByteArray("\x89PNG\r\n\x1a\n", 8));
    return body;
}
