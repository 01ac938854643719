#pragma once

#include <QByteArray>

// True when the bytes start like a PNG, JPEG or WebP file.
bool hasSupportedImageSignature(const QByteArray& data);

// True when the bytes are a tile image that can still be shown: the
// signature is right and, for the formats this build can decode, they decode.
bool isUsableTileImage(const QByteArray& data);
