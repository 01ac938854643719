#pragma once

#include "engine/epanet.h"
#include "model/hydraulic_simulation_status.h"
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

    // The encoding of the input file the engine read its texts from; UTF-8
    // unless the one who opened the file found another.
    void setTextEncoding(EpanetTextEncoding encoding) { textEncoding_ = encoding; }
    // The engine's bytes of a text up to the first zero byte, at most size.
    QString textFromEngine(const char* bytes, std::size_t size) const;
    // The bytes the engine holds for a text, as for a look-up by ID.
    QByteArray textForEngine(const QString& text) const { return encodeEpanetText(text, textEncoding_); }
    EpanetTextEncoding textEncoding() const { return textEncoding_; }

private:
    EN_Project handle_ = nullptr;
    bool inputOpened_ = false;
    EpanetTextEncoding textEncoding_ = EpanetTextEncoding::Utf8;
    mutable QList<HydraulicSimulationDiagnostic> diagnostics_;
};
