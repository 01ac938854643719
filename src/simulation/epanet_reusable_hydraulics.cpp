/*
 * Saving goes in two stages: the engine stores its solved hydraulics first, and only an object
 * built to persist then writes a hydraulics file and the matching input text. The directory, path
 * and text form one unit, filled by persist() and dropped together by discard() when any part of
 * persist() fails. The engine project must already hold solved hydraulics when save() is called.
 */
#include "simulation/epanet_reusable_hydraulics.h"

#include "simulation/epanet_prepared_project.h"
#include "simulation/adapter/epanet_status_helpers.h"

#include <QFile>
#include <QFileInfo>

namespace {

using Stage = HydraulicSimulationStatusEnums::Stage;
using Operation = HydraulicSimulationStatusEnums::Operation;
using EntityType = HydraulicSimulationStatusEnums::EntityType;

HydraulicSimulationStatus saveFailure(EntityType entityType, const QString& message)
{
    return makeEpanetStatus(Stage::SaveHydraulics, Operation::SaveHydraulics, entityType, QString(),
                            message);
}

} // namespace

EpanetReusableHydraulics::EpanetReusableHydraulics(bool persist, EpanetInpTextWriter writer)
    : persist_(persist), writer_(std::move(writer))
{
}

HydraulicSimulationStatus EpanetReusableHydraulics::save(EpanetPreparedProject& prepared)
{
    EpanetProject& project = prepared.project();
    const int code = EN_saveH(project.handle());
    if (code != 0)
        return processEpanetReturnCode(project, code, Stage::SaveHydraulics,
                                       Operation::SaveHydraulics, QStringLiteral("EN_saveH"),
                                       EntityType::HydraulicSolver, QString(),
                                       QStringLiteral("Failed to save EPANET hydraulic results"));
    if (!persist_)
        return makeEpanetSuccess();
    // persist() may stop half way, for instance with a file on disk but no text, so its failure
    // clears all three members here instead of at each of its returns.
    const HydraulicSimulationStatus status = persist(prepared);
    if (!status.ok)
        discard();
    return status;
}

HydraulicSimulationStatus EpanetReusableHydraulics::persist(EpanetPreparedProject& prepared)
{
    EpanetProject& project = prepared.project();
    // The new directory is made before the assignment releases one from an earlier save, so the
    // two exist side by side for a moment.
    directory_ = std::make_unique<ScratchDirectory>("zarvo-epanet-hydraulics-");
    if (!directory_->isValid()) {
        HydraulicSimulationStatus failure = saveFailure(
            EntityType::HydraulicSolver,
            QStringLiteral("Failed to create a temporary directory for reusable EPANET hydraulic results"));
        failure.details.append(directory_->failure());
        return failure;
    }

    filePath_ = directory_->filePath(QStringLiteral("hydraulics.hyd"));
    // The C call takes a byte path, hence the encoding; the temporary byte array lives until the
    // call returns, which keeps the pointer valid.
    const int code = EN_savehydfile(project.handle(), QFile::encodeName(filePath_).constData());
    if (code != 0) {
        const HydraulicSimulationStatus status = processEpanetReturnCode(
            project, code, Stage::SaveHydraulics, Operation::SaveHydraulics,
            QStringLiteral("EN_savehydfile"), EntityType::HydraulicSolver, QString(),
            QStringLiteral("Failed to persist reusable EPANET hydraulic results"));
        // A nonzero code need not be a failure: when the translated status is ok, the work goes on
        // and the file check below decides.
        if (!status.ok)
            return status;
    }
    if (!hasFile())
        return saveFailure(EntityType::HydraulicSolver,
                           QStringLiteral("EPANET reported success while persisting hydraulics, but "
                                          "no reusable hydraulic file was created"));

    // Calling an empty std::function would throw, so a lacking writer becomes an ordinary failure
    // status. It matters only here, since a save that does not persist never uses the writer.
    if (!writer_)
        return saveFailure(EntityType::Project,
                           QStringLiteral("No writer of the configured INP text is available for "
                                          "reusable hydraulics"));
    const HydraulicSimulationStatus written = writer_(project, prepared.network(), inpText_);
    if (!written.ok)
        return written;
    // Text of nothing but whitespace counts as empty; the trimmed copy serves the test only, and
    // the stored text stays as written.
    if (inpText_.trimmed().isEmpty())
        return saveFailure(
            EntityType::Project,
            QStringLiteral("EPANET produced an empty configured INP snapshot for reusable hydraulics"));
    return makeEpanetSuccess();
}

void EpanetReusableHydraulics::discard()
{
    // With the path empty hasFile() answers false at once, and a second call finds nothing left to
    // do.
    filePath_.clear();
    inpText_.clear();
    directory_.reset();
}

bool EpanetReusableHydraulics::hasFile() const
{
    if (filePath_.isEmpty())
        return false;
    const QFileInfo info(filePath_);
    // A directory of that name does not count as a hydraulics file.
    return info.exists() && info.isFile();
}
