#pragma once

#include "engine/epanet.h"
#include "model/hydraulic_simulation_status.h"

#include <QList>
#include <QString>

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

private:
    EN_Project handle_ = nullptr;
    bool inputOpened_ = false;
    mutable QList<HydraulicSimulationDiagnostic> diagnostics_;
};
