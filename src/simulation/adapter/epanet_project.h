#pragma once

#include "engine/epanet.h"
#include "model/hydraulic_simulation_status.h"
#include "model/throwing_hash.h"
#include "simulation/adapter/epanet_text_encoding.h"

#include <QList>
#include <QString>

#include <cstddef>

// Owns one engine project for its whole life and the diagnostics gathered
// while it is used. Used by one thread at a time.
class EpanetProject {
public:
    EpanetProject() = default;
    ~EpanetProject();
    EpanetProject(const EpanetProject&) = delete;
    EpanetProject& operator=(const EpanetProject&) = delete;

    HydraulicSimulationStatus create();
    // Creates the project and loads the input file, without output file. The
    // engine's report goes to reportPath; an empty one sends it to standard
    // output.
    HydraulicSimulationStatus openInput(const QString& path, const QString& reportPath = QString());

    // The engine's text for a code; empty for 0.
    QString errorMessage(int code) const;

    EN_Project handle() const { return handle_; }
    const QList<HydraulicSimulationDiagnostic>& diagnostics() const { return diagnostics_; }
    // Appends without looking for duplicates; const so that holders of a
    // const reference can record warnings.
    void appendDiagnostic(const HydraulicSimulationDiagnostic& diagnostic) const;

    // The engine's bytes of a text up to the first zero byte, at most size,
    // decoded as the input file's text is.
    QString textFromEngine(const char* bytes, std::size_t size) const;
    // The bytes the engine holds for a text, as for a look-up by ID: the
    // file's own bytes for a text read from the engine, else UTF-8.
    QByteArray textForEngine(const QString& text) const;

private:
    EN_Project handle_ = nullptr;
    bool inputOpened_ = false;
    // Texts read from the engine whose bytes are not all UTF-8, by their
    // decoding; UTF-8 gives back the bytes of every other text.
    mutable ThrowingHash<QString, QByteArray> strayTexts_;
    mutable QList<HydraulicSimulationDiagnostic> diagnostics_;
};
