#pragma once

#include <QByteArray>
#include <QString>

// The built-in text a missing configuration file is created from.
const QByteArray& guiConfigurationDefaultText();

// The copy the map-server settings write when they find no file: the same
// text without the [map_navigation] and [map_performance] groups.
const QByteArray& mapServerClientDefaultText();

// What each owner of the file logs while creating it.
struct DefaultFileMessages {
    const char* directoryFailed;
    const char* createFailed;
    const char* writeFailed;
    const char* created;
    const char* commitFailed;
};

// Writes text to a new file at path through a save file, so that a failed
// write never leaves a half file behind. Failures are logged, not returned:
// the callers go on with their defaults either way.
void createDefaultConfigurationFile(const QString& path, const QByteArray& text,
                                    const DefaultFileMessages& messages);
