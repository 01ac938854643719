#pragma once

#include <QByteArray>
#include <QString>

// What the REST map-server client needs: kept in the [map_server] group of
// the configuration file. The keys are secrets: never logged, and the file
// holding them is readable by its owner only.
struct MapServerClientConfiguration {
    QString baseUrl;          // base of every request; required
    QByteArray apiKey;        // UTF-8, sent with ordinary requests; empty for none
    QByteArray deleteApiKey;  // UTF-8, sent with delete requests; empty for none

    bool operator==(const MapServerClientConfiguration&) const = default;
};

// The values of this process, read from guiConfigurationFilePath() on the
// first call; a saved change takes effect at the next start.
const MapServerClientConfiguration& mapServerClientConfiguration();

// Writes the three values trimmed; the in-memory values stay as they are.
bool saveMapServerClientConfiguration(const MapServerClientConfiguration& configuration);

// Reads the values from the file at path, creating the file when missing.
// mapServerClientConfiguration() runs it once; tests run it on their own files.
MapServerClientConfiguration loadMapServerClientConfiguration(const QString& path);
