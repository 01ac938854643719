/*
 * Brings a project file into the model by one of two routes, chosen from its name and content. An
 * epanet-js project is converted from its bytes after a short delay that lets a progress dialog
 * appear; other content goes through a scratch file to the EPANET importer. Both routes leave the
 * model's network alone until the import has succeeded, then replace it, signal the import and
 * show the warnings. If memory runs out, what was imported is dropped first to make room for the
 * message.
 */
#include "simulation/simulation_manager.h"

#include "import/epanet_js_project_importer.h"
#include "import/epanet_js_unit_profile.h"
#include "simulation/epanet_runner.h"
#include "import/epanet_result_import.h"
#include "model/hydraulic_data.h"
#include "simulation/adapter/scratch_directory.h"
#include "simulation/epanet_js_unit_system_dialog.h"
#include "simulation/epanet_memory_shortfall.h"
#include "simulation/epanet_run_readiness.h"
#include "simulation/simulation_message_box.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QProgressDialog>
#include <QTimer>

#include <algorithm>
#include <new>

namespace {

void appendUnlessEmpty(QStringList& list, const QString& text)
{
    if (!text.isEmpty())
        list.append(text);
}

// Joins the status and the diagnostics into one text. It also serves imports that succeeded with
// issues, so it must not assume that something failed.
QString importFailureDetails(const EpanetResultImport& result)
{
    QStringList collected;
    appendUnlessEmpty(collected, result.status.message);
    appendUnlessEmpty(collected, result.status.backendMessage);
    collected.append(result.status.details);
    for (const HydraulicSimulationDiagnostic& diagnostic : result.diagnostics) {
        QStringList parts;
        appendUnlessEmpty(parts, diagnostic.message);
        appendUnlessEmpty(parts, diagnostic.backendMessage);
        parts.append(diagnostic.details);
        const QString joined = parts.join(QLatin1Char('\n'));
        // A diagnostic that only repeats a text already collected, such as the status message, is
        // listed once.
        if (!joined.isEmpty() && !collected.contains(joined))
            collected.append(joined);
    }
    if (collected.isEmpty())
        return QStringLiteral("EPANET could not import the INP project.");
    return collected.join(QStringLiteral("\n\n"));
}

QString diagnosticLocation(const EpanetJsConversionDiagnostic& diagnostic)
{
    QString location = diagnostic.table;
    // The id is optional: table "pipes" with id 7 gives "pipes id=7", without a table "id=7", and
    // without an id just "pipes".
    if (diagnostic.sourceId) {
        if (!location.isEmpty())
            location += QLatin1Char(' ');
        location += QStringLiteral("id=%1").arg(*diagnostic.sourceId);
    }
    return location;
}

QString epanetJsConversionDiagnosticDetails(const EpanetJsProjectConversionResult& conversion)
{
    QStringList entries;
    for (const EpanetJsConversionDiagnostic& diagnostic : conversion.diagnostics) {
        // Grows piece by piece and skips what is empty. A full entry reads like "Error [bad-row]
        // (pipes id=7): message"; every severity other than Error is called a warning.
        QString entry = diagnostic.severity == EpanetJsConversionDiagnosticSeverity::Error
                            ? QStringLiteral("Error")
                            : QStringLiteral("Warning");
        if (!diagnostic.code.isEmpty())
            entry += QStringLiteral(" [%1]").arg(diagnostic.code);
        if (const QString location = diagnosticLocation(diagnostic); !location.isEmpty())
            entry += QStringLiteral(" (%1)").arg(location);
        if (!diagnostic.message.isEmpty())
            entry += QStringLiteral(": %1").arg(diagnostic.message);
        entries.append(entry);
    }
    return entries.join(QStringLiteral("\n\n"));
}

qsizetype warningCount(const EpanetJsProjectConversionResult& conversion)
{
    return std::count_if(conversion.diagnostics.begin(), conversion.diagnostics.end(),
                         [](const EpanetJsConversionDiagnostic& diagnostic) {
                             return diagnostic.severity
                                    == EpanetJsConversionDiagnosticSeverity::Warning;
                         });
}

// What a run or an export of the converted network would refuse, told now.
void appendRunReadinessWarnings(EpanetJsProjectConversionResult& conversion)
{
    for (const HydraulicSimulationDiagnostic& warning :
         runReadinessWarnings(conversion.network, conversion.qualityAnalyses)) {
        // The severity is left at the type's default, and warningCount() counts these entries only
        // if that default is Warning.
        EpanetJsConversionDiagnostic diagnostic;
        diagnostic.code = QStringLiteral("not-runnable");
        QStringList parts{warning.message};
        appendUnlessEmpty(parts, warning.backendMessage);
        parts.append(warning.details);
        // Joined by semicolons rather than line breaks, so that each diagnostic stays one
        // paragraph in the details.
        diagnostic.message = parts.join(QStringLiteral("; "));
        conversion.diagnostics.append(diagnostic);
    }
}

// No scratch folder could be made for the file: the box names the folder and
// why, and blames nothing of the file.
void showNoTemporaryStorage(QWidget* parent, const QString& title, const QString& file, const QString& failure)
{
    showDetailedMessageBox(parent, QMessageBox::Critical, title,
                           QCoreApplication::translate("SimulationManager",
                                                       "Could not create temporary storage for the selected %1.")
                               .arg(file),
                           failure);
}

} // namespace

void SimulationManager::importNetworkProject()
{
    // Asked again while it is open, the one file dialog comes forward; a
    // closed one is on its way out.
    if (importFileDialog && importFileDialog->isVisible()) {
        bringToFront(importFileDialog);
        return;
    }
    auto* dialog = new QFileDialog(QApplication::activeWindow());
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilter(tr("Water network projects (*.inp *.ejsdb)"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    importFileDialog = dialog;
    // The connection below has the dialog as its context and so outlives the manager if the dialog
    // does; the lambda must check for itself that the manager still exists.
    const QPointer<SimulationManager> self(this);
    connect(dialog, &QFileDialog::fileSelected, dialog, [self](const QString& fileName) {
        if (!self || fileName.isEmpty())
            return;
        QByteArray content;
        if (QFile file(fileName); file.open(QIODevice::ReadOnly))
            content = file.readAll();
        // Called by name and directly, so it runs before the handler returns. Renaming the slot or
        // changing its parameter types would fail only at run time.
        QMetaObject::invokeMethod(self, "importNetworkProjectContent", Qt::DirectConnection,
                                  Q_ARG(QString, fileName), Q_ARG(QByteArray, content));
    });
    dialog->show();
}

void SimulationManager::importNetworkProjectResource(const QString& resourcePath,
                                                     const QString& fileName)
{
    // Both are needed: the path finds the resource, while the file name stands for it in messages,
    // in the choice of importer and in the name of the scratch file.
    if (resourcePath.isEmpty() || fileName.isEmpty())
        return;
    const QPointer<QWidget> parent = messageParent();
    QFile file(resourcePath);
    if (!file.open(QIODevice::ReadOnly)) {
        showMessageBox(parent, QMessageBox::Critical, tr("Example project failed"),
                       tr("The built-in example revision could not be opened: %1").arg(fileName));
        return;
    }
    const QByteArray content = file.readAll();
    file.close();
    importNetworkProjectContent(fileName, content);
}

void SimulationManager::importNetworkProjectContent(const QString& file_name,
                                                    const QByteArray& file_content)
{
    if (file_name.isEmpty())
        return;
    // Not the active window: after a pick that is the file dialog, which is
    // deleted a turn later and would take every box of this import with it.
    const QPointer<QWidget> parent = messageParent();
    if (EpanetJsProjectImporter::accepts(file_name, file_content)) {
        // This only schedules the import, which gives memory back itself once it has run; hence
        // the return before the call at the end.
        scheduleEpanetJsImport(file_content, parent);
        return;
    }
    importEpanetInputFile(file_name, file_content, parent);
    scheduleMemoryGiveBack();
}

void SimulationManager::scheduleEpanetJsImport(const QByteArray& content, QWidget* parent)
{
    // A second epanet-js import is dropped while one is waiting or running. The flag falls in
    // importEpanetJsProject(), whatever the outcome.
    if (epanetJsImportPending)
        return;
    epanetJsImportPending = true;
    // Minimum and maximum both 0 make a busy bar without a percentage. There is no cancel button,
    // since the import blocks the thread that would handle the click.
    auto* progress = new QProgressDialog(tr("Importing epanet-js project…"), QString(), 0, 0, parent);
    progress->setWindowTitle(tr("Importing project"));
    progress->setCancelButton(nullptr);
    progress->setMinimumDuration(0);
    progress->setWindowModality(Qt::WindowModal);
    progress->setAttribute(Qt::WA_DeleteOnClose);
    progress->show();

    // The event loop runs first, so the progress dialog is on screen before
    // the import blocks the GUI thread.
    const QPointer<SimulationManager> self(this);
    // The progress dialog and the parent window can both be destroyed before the timer fires, and
    // the guarded pointers are null then. The content is captured by value, so the bytes last
    // until the import.
    const QPointer<QWidget> guardedProgress(progress);
    const QPointer<QWidget> guardedParent(parent);
    QTimer::singleShot(50, Qt::PreciseTimer, this,
                       [self, guardedProgress, guardedParent, content] {
                           if (!self)
                               return;
                           self->importEpanetJsProject(content, guardedProgress, guardedParent);
                           self->scheduleMemoryGiveBack();
                       });
}

void SimulationManager::importEpanetJsProject(const QByteArray& content, QWidget* progress,
                                              QWidget* parent)
{
    EpanetJsProjectImportResult imported;
    // The shortage is only noted in the handler, so that the progress dialog is closed and the
    // pending flag cleared before any message, on this path as on the others.
    bool memoryShort = false;
    try {
        imported = EpanetJsProjectImporter::importBytes(content);
    } catch (const std::bad_alloc&) {
        memoryShort = true;
    }
    epanetJsImportPending = false;
    if (progress)
        progress->close();
    if (memoryShort) {
        showEpanetJsShortfall(parent);
        return;
    }
    // Asked before the other outcomes, so that a missing scratch folder is not reported as a file
    // that could not be recognized.
    if (!imported.temporaryStorageFailure.isEmpty()) {
        showNoTemporaryStorage(parent, tr("epanet-js import failed"), tr("epanet-js project"),
                               imported.temporaryStorageFailure);
        return;
    }
    if (!imported.ok) {
        showDetailedMessageBox(parent, QMessageBox::Critical, tr("epanet-js import failed"),
            tr("The selected SQLite project could not be recognized as an epanet-js project."),
            imported.error);
        return;
    }
    // Being recognized and being translated are separate results: here the file was an epanet-js
    // project, and the conversion's diagnostics tell what stood in the way.
    if (!imported.conversion.success) {
        showDetailedMessageBox(parent, QMessageBox::Critical, tr("epanet-js import failed"),
            tr("The epanet-js project was recognized, but it could not be translated into the "
               "ZARVO hydraulic model."),
            epanetJsConversionDiagnosticDetails(imported.conversion));
        return;
    }
    adoptEpanetJsConversion(imported.conversion, parent);
}

void SimulationManager::adoptEpanetJsConversion(EpanetJsProjectConversionResult& conversion, QWidget* parent)
{
    QString details;
    qsizetype warnings = 0;
    QStringList unavailable;
    QJsonObject selections;
    QString networkName;
    bool replaced = false;
    try {
        // The readiness warnings come first, so that both the details and the count include them.
        // Everything read from the conversion has to be taken before its network and analyses are
        // moved into the model.
        appendRunReadinessWarnings(conversion);
        details = epanetJsConversionDiagnosticDetails(conversion);
        warnings = warningCount(conversion);
        // The display units follow from the completed units object.
        selections = EpanetJsUnitProfile::selections(conversion.units, &unavailable);
        networkName = conversion.network.name;
        // The flag stays false both when the model refuses the network and when an exception cuts
        // the block short, and the check below treats the two alike.
        replaced = hydraulicData->replaceNetworkHydraulic(std::move(conversion.network),
                                                          std::move(conversion.qualityAnalyses));
    } catch (const std::bad_alloc&) {
        // Nothing was replaced: told below.
    }
    if (!replaced) {
        // What the import found goes, so that there is room to say why.
        conversion = EpanetJsProjectConversionResult();
        showEpanetJsShortfall(parent);
        return;
    }
    // Sent before any box opens, so that listeners do not wait for the user's answer.
    emit signalEpanetNetworkImported();
    const QPointer<QWidget> guardedParent(parent);
    // Holds copies of the count and the details, because the conversion belongs to the caller and
    // is gone by the time the unit-system dialog finishes.
    const auto showWarnings = [guardedParent, warnings, details] {
        if (warnings > 0)
            showDetailedMessageBox(guardedParent, QMessageBox::Warning, tr("Project imported with warnings"),
                tr("The epanet-js project was imported, but %1 warning(s) were reported.").arg(warnings),
                details);
    };
    // One box at a time: the warnings follow the unit-system question.
    if (selections.isEmpty())
        showWarnings();
    else
        connect(openEpanetJsUnitSystemDialog(parent, selections, unavailable, networkName), &QDialog::finished,
                this, showWarnings);
}

void SimulationManager::showEpanetJsShortfall(QWidget* parent)
{
    const HydraulicSimulationStatus shortfall = epanetImportShortfall(tr("Importing this project"));
    showDetailedMessageBox(parent, QMessageBox::Critical, tr("epanet-js import failed"), shortfall.message,
                           shortfall.details.join(QLatin1Char('\n')));
}

void SimulationManager::importEpanetInputFile(const QString& fileName, const QByteArray& content,
                                              QWidget* parent)
{
    // Declared before the scratch file, so it is destroyed after it and lasts through the import
    // at the end.
    const ScratchDirectory directory("zarvo-inp-");
    if (!directory.isValid()) {
        showNoTemporaryStorage(parent, tr("EPANET import failed"), tr("INP file"), directory.failure());
        return;
    }
    // Only the last component: the importer names the network after it.
    QString scratchName = QFileInfo(fileName).fileName();
    // A path that ends in a slash leaves no last component; "nets/town.inp" leaves "town.inp".
    if (scratchName.isEmpty())
        scratchName = QStringLiteral("import.inp");
    QFile scratch(directory.filePath(scratchName));
    // Fewer bytes written than given, as on a full disk, count as a failure, so that a truncated
    // network is not imported.
    if (!scratch.open(QIODevice::WriteOnly) || scratch.write(content) != content.size()) {
        showMessageBox(parent, QMessageBox::Critical, tr("EPANET import failed"),
                       tr("Could not prepare the selected INP file for import."));
        return;
    }
    // Closing writes out what is still buffered, before the importer opens the file by its path.
    scratch.close();
    finishEpanetNetworkImport(EpanetRunner().importInp(scratch.fileName()), parent);
}

void SimulationManager::finishEpanetNetworkImport(EpanetResultImport result, QWidget* parent)
{
    // The model is asked only when the import went well, so a failed one leaves the present
    // network as it is. A refusal by the model is reported as a shortage of memory.
    if (result.status.ok
        && !hydraulicData->replaceNetworkHydraulic(std::move(result.network),
                                                   std::move(result.qualityAnalyses))) {
        // What the import found goes, so that there is room to say why.
        result = EpanetResultImport();
        result.status = epanetImportShortfall();
    }
    // Built after the replacement, so that it covers a shortfall too. The moves above took only
    // the network and the analyses; the status and the diagnostics are still there.
    const QString details = importFailureDetails(result);
    if (!result.status.ok) {
        showDetailedMessageBox(parent, QMessageBox::Critical, tr("EPANET import failed"),
                               tr("The selected EPANET project could not be imported."), details);
        return;
    }
    emit signalEpanetNetworkImported();
    // The number counts every diagnostic, while the details list equal texts once, so the box can
    // name more issues than it shows.
    if (!result.clean)
        showDetailedMessageBox(parent, QMessageBox::Warning, tr("Project imported with warnings"),
            tr("The project was imported, but %1 import issue(s) were reported.").arg(result.diagnostics.size()),
            details);
}
