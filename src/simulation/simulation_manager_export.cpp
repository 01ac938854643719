/*
 * Writes the model's network to an .inp file that the user picks. The steps run in a fixed order
 * on the GUI thread: refuse an empty network, ask for a file, check its name, let EPANET generate
 * the text, encode it and write it. A step that fails stops the export and tells why in a message
 * box, while a cancelled dialog ends it silently. Warnings about changed content are shown last,
 * once the file is in place.
 */
#include "simulation/simulation_manager.h"

#include "model/hydraulic_data.h"
#include "simulation/epanet_memory_shortfall.h"
#include "simulation/epanet_run_records.h"
#include "simulation/epanet_runner.h"
#include "simulation/simulation_message_box.h"

#include <QApplication>
#include <QDebug>
#include <QFileDialog>
#include <QFileInfo>
#include <QSaveFile>

#include <new>

namespace {

QString retrievalFailureText(const HydraulicSimulationStatus& status)
{
    QStringList parts;
    if (!status.message.isEmpty())
        parts.append(status.message);
    if (!status.backendMessage.isEmpty())
        parts.append(status.backendMessage);
    parts.append(status.details);
    // The message, the backend's message and the details each take a line of their own; the
    // fallback keeps the box from opening without any text.
    const QString text = parts.join(QLatin1Char('\n'));
    return text.isEmpty() ? QStringLiteral("EPANET could not generate the INP document.") : text;
}

void showRetrievalFailure(const HydraulicSimulationStatus& status, QWidget* parent)
{
    const QString text = retrievalFailureText(status);
    qWarning().noquote() << "EPANET INP export failed:" << text;
    showMessageBox(parent, QMessageBox::Critical,
                   QCoreApplication::translate("SimulationManager", "EPANET export failed"), text);
}

// The suffix is what follows the last dot, in upper or lower case: "town.v2.INP" passes,
// "town.inp.txt" does not. A path that ends in a slash has no file name and is refused too.
bool isInpTarget(const QString& path)
{
    const QFileInfo info(path);
    return !info.fileName().isEmpty()
           && info.suffix().compare(QStringLiteral("inp"), Qt::CaseInsensitive) == 0;
}

// What the export itself warned of, such as a text shortened to fit its line.
QStringList exportWarningLines(const QList<HydraulicSimulationDiagnostic>& diagnostics)
{
    QStringList messages;
    for (const HydraulicSimulationDiagnostic& diagnostic : diagnostics) {
        // Both values go into a single arg() call, so a "%2" inside an entity's id stays as it is
        // instead of being filled with the message.
        if (diagnostic.stage == HydraulicSimulationStatusEnums::Stage::GenerateReport
            && diagnostic.severity == HydraulicSimulationDiagnosticSeverity::Warning)
            messages.append(diagnostic.entityId.isEmpty()
                                ? diagnostic.message
                                : QStringLiteral("%1: %2").arg(diagnostic.entityId, diagnostic.message));
    }
    return messages;
}

// A network can hold a change for every entity: the box shows the first
// ones, its details the next ones up to a bound, and counts the rest.
void showExportWarnings(const QList<HydraulicSimulationDiagnostic>& diagnostics, QWidget* parent)
{
    constexpr qsizetype shownLines = 20;
    constexpr qsizetype listedLines = 1000;
    const QStringList messages = exportWarningLines(diagnostics);
    if (messages.isEmpty())
        return;
    QString text = QCoreApplication::translate("SimulationManager", "The network was exported with these changes:\n%1")
                       .arg(messages.mid(0, shownLines).join(QLatin1Char('\n')));
    // The second argument is a length: 980 lines, the 21st to the 1000th. With 20 messages or
    // fewer the list is empty and the box gets no details.
    QStringList details = messages.mid(shownLines, listedLines - shownLines);
    if (!details.isEmpty())
        text += QCoreApplication::translate("SimulationManager", "\n%1 more changes are listed in the details.")
                    .arg(messages.size() - shownLines);
    // With 1500 messages the details end in a line that counts the remaining 500.
    if (messages.size() > listedLines)
        details.append(QCoreApplication::translate("SimulationManager", "%1 more changes are not listed here.")
                           .arg(messages.size() - listedLines));
    showDetailedMessageBox(parent, QMessageBox::Warning,
                           QCoreApplication::translate("SimulationManager", "EPANET export warnings"), text,
                           details.join(QLatin1Char('\n')));
}

// Through a save file, so that a failed write never leaves a partial file.
bool writeInpDocument(const QString& target, const QByteArray& bytes, QWidget* parent)
{
    const QString title = QCoreApplication::translate("SimulationManager", "EPANET export failed");
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly)) {
        showMessageBox(parent, QMessageBox::Critical, title,
            QCoreApplication::translate("SimulationManager",
                                        "Could not open the selected file for writing:\n%1")
                .arg(file.errorString()));
        return false;
    }
    // A short write counts as a failure just like the -1 of an error.
    if (file.write(bytes) != bytes.size()) {
        // Read before the write is cancelled, so that the box tells the reason of the write
        // itself.
        const QString error = file.errorString();
        file.cancelWriting();
        showMessageBox(parent, QMessageBox::Critical, title,
            QCoreApplication::translate("SimulationManager",
                                        "Could not write the complete INP document:\n%1")
                .arg(error));
        return false;
    }
    // Only here does the new content take the target's place; until then an existing file keeps
    // its old content.
    if (file.commit())
        return true;
    showMessageBox(parent, QMessageBox::Critical, title,
        QCoreApplication::translate("SimulationManager",
                                    "Could not finalize the exported INP file:\n%1")
            .arg(file.errorString()));
    return false;
}

} // namespace

void SimulationManager::exportEpanetNetwork()
{
    // Guarded, because the window can be destroyed while the file dialog runs its own event loop.
    const QPointer<QWidget> parent = QApplication::activeWindow();
    // No file is asked for what cannot be written.
    const HydraulicSimulationStatus empty = EpanetRunner::refuseEmptyExport(hydraulicData->networkHydraulic());
    if (!empty.ok) {
        showRetrievalFailure(empty, parent);
        return;
    }
    QFileDialog dialog(parent, tr("Export EPANET network"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(tr("EPANET INP files (*.inp)"));
    // Completes a name typed without a suffix: "plan" becomes "plan.inp". A name such as
    // "plan.txt" keeps its own suffix and is caught by isInpTarget().
    dialog.setDefaultSuffix(QStringLiteral("inp"));
    dialog.selectFile(QStringLiteral("network.inp"));
    if (exportFileDialogRunner(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString target = dialog.selectedFiles().first();
    if (!isInpTarget(target)) {
        showMessageBox(parent, QMessageBox::Warning, tr("Unsupported EPANET export format"),
                       tr("ZARVO currently exports EPANET .inp files only. The .ejsdb format is "
                          "supported for import, not export. Choose a filename ending in .inp."));
        return;
    }

    EpanetRunRequest request;
    // Read from the model again after the dialog, as the network may have been replaced while it
    // was open.
    request.network = hydraulicData->networkHydraulic();
    request.qualityRuns = hydraulicData->simulationQualityRunOptions();
    const EpanetResultInp inp = EpanetRunner().retrieveInp(request);
    if (!inp.status.ok) {
        showRetrievalFailure(inp.status, parent);
        return;
    }
    // Checked before the file is touched, so that an existing file is not replaced by an empty
    // one.
    if (inp.inpText.isEmpty()) {
        const QString text = QStringLiteral("EPANET generated an empty INP document.");
        qWarning().noquote() << text;
        showMessageBox(parent, QMessageBox::Critical, tr("EPANET export failed"), text);
        return;
    }
    QByteArray bytes;
    try {
        // The encoded bytes are a second copy of the whole document, which a large network may
        // leave no memory for.
        bytes = inp.inpText.toUtf8();
    } catch (const std::bad_alloc&) {
        showRetrievalFailure(epanetExportShortfall(), parent);
        return;
    }
    // The warnings say that the network was exported, so they appear only after a successful
    // write.
    if (writeInpDocument(target, bytes, parent))
        showExportWarnings(inp.diagnostics, parent);
}
