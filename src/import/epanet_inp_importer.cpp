/*
 * Opens an INP file in the engine, copies the network out step by step and returns it with a
 * status and diagnostics. One status runs through importEpanetInp, prepareProject and
 * runSubImports, and a step runs after the previous ones succeeded. Values come from two places:
 * the engine's project, and the file's own text for what the engine changes or drops. The source
 * units must be read before normalizeUnits switches the project to m3/h and metres, because later
 * steps still need to know what the file used. ImportReferences carries what early steps found to
 * the later ones. The exits of importEpanetInp all go through finishImport, which merges the
 * project's diagnostics into the result.
 */
#include "import/epanet_inp_importer.h"

#include "import/epanet_inp_geometry_import.h"
#include "import/epanet_inp_importer_steps.h"
#include "import/epanet_inp_metadata_import.h"
#include "import/epanet_inp_report_import.h"
#include "import/epanet_inp_source_units.h"
#include "import/epanet_inp_text_overruns.h"
#include "import/epanet_inp_zero_byte_lines.h"

#include "simulation/adapter/epanet_diagnostic_helpers.h"
#include "simulation/adapter/epanet_project.h"
#include "simulation/adapter/epanet_status_helpers.h"
#include "simulation/adapter/scratch_directory.h"

#include "engine/errors.h"
#include "engine/keywords.h"
#include "engine/tokens.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <optional>

using namespace HydraulicSimulationStatusEnums;
using namespace epanet_inp_import;

namespace {

// A pump of 10 hp becomes 7.457 kW.
constexpr double kilowattsPerHorsepower = 0.7457;
// EN_gettitle is given no buffer size, so each buffer must have room for the engine's longest
// title line and its terminating zero.
constexpr std::size_t titleBufferSize = 256;

// The project must still be alive here, also after a failed open, because its collected
// diagnostics are copied into the result.
EpanetResultImport finishImport(EpanetResultImport result, const HydraulicSimulationStatus& status,
                                const EpanetProject& project)
{
    result.status = status;
    // The flag is only ever lowered here: a successful status leaves it as the earlier steps set
    // it.
    if (!status.ok)
        result.clean = false;
    // The project's diagnostics go in first, so that the status, which may describe the same
    // failure, is added after them only if it brings something new.
    appendEpanetDiagnostics(result.diagnostics, project.diagnostics(), 0, -1);
    if (!status.ok)
        appendEpanetDiagnosticIfUnique(result.diagnostics, epanetDiagnosticFromStatus(status));
    return result;
}

// Must run before normalizeUnits: afterwards the engine would answer EN_CMH and metres for any
// file, and the units of the source would be lost.
HydraulicSimulationStatus readSourceUnits(const EpanetProject& project, EpanetInpSourceUnits& units)
{
    const int code = EN_getflowunits(project.handle(), &units.flowUnits);
    HydraulicSimulationStatus status = readFailure(
        project, code, QStringLiteral("EN_getflowunits"),
        QStringLiteral("Failed to read source EPANET flow units"), EntityType::HydraulicSolver);
    if (!status.ok)
        return status;
    double pressure = 2.0;
    status = readOption(project, EN_PRESS_UNITS, pressure, QStringLiteral("EN_PRESS_UNITS"),
                        EntityType::HydraulicSolver);
    if (!status.ok)
        return status;
    // The engine hands out options as doubles, also those that are really codes, so the value is
    // rounded back to an integer before it is compared with one.
    units.pressureUnits = roundHalfAway(pressure);
    units.specificGravity = 1.0;
    return readOption(project, EN_SP_GRAVITY, units.specificGravity,
                      QStringLiteral("EN_SP_GRAVITY"), EntityType::HydraulicSolver);
}

// From here on the engine reports every value in m3/h and metres.
HydraulicSimulationStatus normalizeUnits(const EpanetProject& project)
{
    // The flow unit also selects between the US and the metric system, so this one call changes
    // lengths, diameters and elevations as well as flows.
    int code = EN_setflowunits(project.handle(), EN_CMH);
    const HydraulicSimulationStatus status = readFailure(
        project, code, QStringLiteral("EN_setflowunits(EN_CMH)"),
        QStringLiteral("Failed to normalize EPANET flow and geometric units for INP import"),
        EntityType::Network);
    if (!status.ok)
        return status;
    // Pressure has a unit option of its own. A metric file that states pressures in kilopascals
    // would otherwise keep them after the flow unit has changed.
    code = EN_setoption(project.handle(), EN_PRESS_UNITS, EN_METERS);
    return readFailure(project, code, QStringLiteral("EN_setoption(EN_PRESS_UNITS, EN_METERS)"),
                       QStringLiteral("Failed to normalize EPANET pressure units for INP import"),
                       EntityType::HydraulicSolver);
}

// Takes the code of a call already made and returns an ok status when that code reports no
// failure, so callers wrap their engine calls in it and test the status afterwards.
HydraulicSimulationStatus pumpFailure(const EpanetProject& project, int code, const char* function,
                                      const char* message)
{
    return readFailure(project, code, QString::fromLatin1(function), QString::fromLatin1(message),
                       EntityType::Pump);
}

// The engine leaves the constant power of a US file in horsepower.
HydraulicSimulationStatus normalizePumpPower(const EpanetProject& project, int sourceFlowUnits)
{
    // The parameter must be the unit read from the source. The project itself is in EN_CMH by now,
    // and asking it would make every file look metric and skip the conversion.
    if (isMetricEpanetFlowUnits(sourceFlowUnits))
        return makeEpanetSuccess();
    int count = 0;
    HydraulicSimulationStatus status = pumpFailure(
        project, EN_getcount(project.handle(), EN_LINKCOUNT, &count), "EN_getcount(EN_LINKCOUNT)",
        "Failed to inspect pumps while normalizing EPANET units");
    // Engine indexes run from 1 to count inclusive. The status is part of the loop condition, so
    // the first failed call ends the loop and is what the function returns.
    for (int index = 1; status.ok && index <= count; ++index) {
        int type = -1;
        status =
            pumpFailure(project, EN_getlinktype(project.handle(), index, &type), "EN_getlinktype",
                        "Failed to inspect pump type while normalizing EPANET units");
        // After a failure this continue leads back to the loop condition, which then ends the
        // loop.
        if (!status.ok || type != EN_PUMP)
            continue;
        double power = 0.0;
        status =
            pumpFailure(project, EN_getlinkvalue(project.handle(), index, EN_PUMP_POWER, &power),
                        "EN_getlinkvalue(EN_PUMP_POWER)",
                        "Failed to read pump power while normalizing EPANET units");
        // Pumps without a constant power read as zero and must not be written: setting
        // EN_PUMP_POWER makes a pump a constant-power one in EPANET and would discard its head
        // curve.
        if (status.ok && power > 0.0) {
            status = pumpFailure(project,
                                 EN_setlinkvalue(project.handle(), index, EN_PUMP_POWER,
                                                 power * kilowattsPerHorsepower),
                                 "EN_setlinkvalue(EN_PUMP_POWER)",
                                 "Failed to normalize constant-power pump HP to kW");
        }
    }
    return status;
}

// Asks the engine for its three title lines, then passes each one to the whole texts taken from
// the file, and stores what takeInpText makes of the answer.
HydraulicSimulationStatus readTitle(const EpanetProject& project, const InpWholeTexts& texts,
                                    EpanetResultImport& result)
{
    // The braces zero every byte, so each buffer is a valid empty string even if the engine writes
    // nothing into it.
    std::array<std::array<char, titleBufferSize>, 3> lines{};
    const int code =
        EN_gettitle(project.handle(), lines[0].data(), lines[1].data(), lines[2].data());
    const HydraulicSimulationStatus status =
        readFailure(project, code, QStringLiteral("EN_gettitle"),
                    QStringLiteral("Failed to read EPANET title lines"), EntityType::Network);
    if (!status.ok)
        return status;
    QString* titles[] = {&result.network.titleLine1, &result.network.titleLine2, &result.network.titleLine3};
    for (int i = 0; i < 3; ++i)
        *titles[i] = takeInpText(result, texts.title(i, QByteArray(lines[i].data())),
                                 [i] { return QStringLiteral("Title line %1").arg(i + 1); }, epanetTitleBytes, EntityType::Network);
    return status;
}

// Fails the import for a level outside 0 to 2 instead of clamping it. The stored option is then
// left untouched.
HydraulicSimulationStatus importReportStatus(EpanetProject& project, NetworkHydraulic& network)
{
    double level = 0.0;
    const HydraulicSimulationStatus status = readOption(
        project, EN_STATUS_REPORT, level, QStringLiteral("EN_STATUS_REPORT"), EntityType::Report);
    if (!status.ok)
        return status;
    // The range is tested on the rounded number, the same one that is stored: 2.0 passes as 2,
    // while 3.0 is refused.
    const int rounded = roundHalfAway(level);
    if (rounded < 0 || rounded > 2) {
        return importFailure(EntityType::Report, QString(), QUuid(),
                             QStringLiteral("EPANET returned an unsupported report status level"));
    }
    network.reportOptions.statusLevel = rounded;
    return status;
}

// Steps 3 to 12: what is done before the sub-imports run.
HydraulicSimulationStatus prepareProject(EpanetProject& project, const InpSourceText& text,
                                         EpanetResultImport& result, EpanetInpSourceUnits& units,
                                         ImportReferences& references)
{
    // The order matters. The readers of source values need units.flowUnits, so they follow
    // readSourceUnits, and those that also take the project rely on it still answering in the
    // file's units, so they precede normalizeUnits.
    HydraulicSimulationStatus status = checkBuildableIds(project, text, result);
    if (status.ok)
        status = readSourceUnits(project, units);
    if (status.ok)
        status = readSourcePumpSpeeds(text, references.pumpSpeeds);
    if (status.ok)
        status = readSourceDemandJunctionIds(text, references.demandJunctionIds);
    if (status.ok)
        status = readSourceTankValues(text, units.flowUnits, references.tankValues);
    if (status.ok)
        status = readSourceNodeElevations(project, text, units.flowUnits, references.nodeElevations);
    if (status.ok)
        status = readSourceDemands(project, text, units.flowUnits, references.demands);
    // The formula is read before the roughness because it decides what a roughness is: a length
    // with a unit under Darcy-Weisbach, a plain coefficient under Hazen-Williams and
    // Chezy-Manning.
    double headlossFormula = EN_HW;
    if (status.ok)
        status = readOption(project, EN_HEADLOSSFORM, headlossFormula, QStringLiteral("EN_HEADLOSSFORM"),
                            EntityType::HydraulicSolver);
    if (status.ok)
        status = readSourcePipeRoughness(project, text, units.flowUnits, roundHalfAway(headlossFormula),
                                         references.pipeRoughness);
    // The dividing line of this function: the project answers in the file's units above it and in
    // m3/h and metres below it.
    if (status.ok)
        status = normalizeUnits(project);
    // Works from the remembered source unit, as the project no longer knows whether it was a US
    // file.
    if (status.ok)
        status = normalizePumpPower(project, units.flowUnits);
    // Kept in references and not in a local, because the entity metadata step in runSubImports
    // reads from it again. It is built from the text alone and so does not depend on the status.
    references.wholeTexts = InpWholeTexts(text);
    if (status.ok)
        status = readTitle(project, references.wholeTexts, result);
    return status;
}

// Steps 13 to 25, in the fixed order; the first failure ends them.
HydraulicSimulationStatus runSubImports(EpanetProject& project, const InpSourceText& text,
                                        EpanetResultImport& result,
                                        const EpanetInpSourceUnits& units,
                                        ImportReferences& references)
{
    // Needs a project that prepareProject has normalized and the references it filled. What the
    // steps before a failure have already put into the result stays there.
    NetworkHydraulic& network = result.network;
    HydraulicSimulationStatus status = importTimes(project, network);
    if (status.ok)
        status = importPatterns(project, result, references);
    if (status.ok)
        status = importCurves(project, result, references);
    if (status.ok)
        status = importHydraulicOptions(project, network, references);
    if (status.ok)
        status = importEnergyOptions(project, network, references);
    if (status.ok)
        status = importCoreTopology(project, result, references);
    if (status.ok)
        status = importEpanetInpGeometry(project, text, result);
    // The file's flow unit is passed along, since the project now reports EN_CMH whatever the file
    // used.
    if (status.ok)
        status =
            importWaterQualityConfiguration(project, text, result, references, units.flowUnits);
    // Looks up links and trigger nodes by engine index in references, which it cannot change, so
    // those maps must have been filled by a step above.
    if (status.ok)
        status = importSimpleControls(project, network, references, text);
    if (status.ok)
        status = importRules(project, result, references);
    if (status.ok)
        status = importEpanetInpEntityMetadata(project, references.wholeTexts, result);
    if (status.ok)
        status = importEpanetInpReport(project, text, result, units);
    if (status.ok)
        status = importReportStatus(project, network);
    return status;
}

// The lines the engine read otherwise than the file shows them: in pieces,
// which its report quotes without a line number (the first few, then how
// many more), or up to a zero byte.
QStringList readingNotes(const QString& path)
{
    // Reads the file afresh, because it serves a refused open, which happens before
    // importEpanetInp has read the text. A file that cannot be read yields no notes; the refusal
    // itself is still reported.
    constexpr std::size_t named = 5;
    QString errorText;
    const std::optional<InpSourceText> text = InpSourceText::read(path, errorText);
    if (!text)
        return {};
    const std::vector<InpLongLine>& lines = text->longLines();
    QStringList notes;
    // With seven long lines the first five get a note each, and one more note says that 2 others
    // follow.
    for (std::size_t i = 0; i < std::min(lines.size(), named); ++i)
        notes.append(QStringLiteral("Line %1 in the %2 section is longer than the %3 bytes, line end included, "
                                    "that the engine reads as one line.")
                         .arg(lines[i].lineNumber)
                         .arg(QLatin1String(zarvo::engine::SectTxt[lines[i].section]))
                         .arg(zarvo::engine::lineBufferSize - 1));
    if (lines.size() > named)
        notes.append(QStringLiteral("%1 more lines are longer than that.").arg(lines.size() - named));
    // There is no network to compare with after a refused open, hence the null pointer. The notes
    // here are full sentences, so the full stop is added below.
    const QString zeroBytes = inpZeroByteNote(*text, nullptr);
    if (!zeroBytes.isEmpty())
        notes.append(zeroBytes + QLatin1Char('.'));
    return notes;
}

// The engine's account of the input it refused, from its private report:
// each error with the line it quotes, without the report's indent and
// without the summary the status already carries.
QStringList refusedInputLines(const EpanetProject& project, const QString& reportPath,
                              const QString& summary)
{
    // A line cut short is reported with the error's text alone.
    const QLatin1String cutShort(zarvo::engine::errortext(214));
    EN_close(project.handle()); // writes the report out
    QFile file(reportPath);
    // Without a readable report the refusal simply goes out with fewer details.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    // The report quotes the file's lines in the file's own encoding.
    const QByteArray report = file.readAll();
    QStringList lines;
    for (const QString& line : decodeEpanetText(report).split(QLatin1Char('\n'))) {
        const QString text = line.trimmed();
        const bool error = text.startsWith(QLatin1String("Error "))
                        || text.startsWith(QLatin1String("Input Error ")) || text.startsWith(cutShort);
        // The list doubles as the state: as long as it is empty, only a line that starts like an
        // error is taken, which drops the report's banner. After that every non-empty line is kept
        // except the summary, because the input line an error quotes follows it and has no prefix
        // of its own.
        if (!text.isEmpty() && text != summary && (error || !lines.isEmpty()))
            lines.append(text);
    }
    return lines;
}

HydraulicSimulationStatus openFailure(const QString& path, const QString& message)
{
    return makeEpanetStatus(Stage::OpenInput, Operation::OpenInput, EntityType::Project, path,
                            message);
}

// An empty or foreign file reads as a network of nothing; taking it would
// replace the loaded network with an empty one.
HydraulicSimulationStatus checkHasNodes(const EpanetProject& project, const QString& path)
{
    int count = 0;
    const HydraulicSimulationStatus status =
        readFailure(project, EN_getcount(project.handle(), EN_NODECOUNT, &count),
                    QStringLiteral("EN_getcount(EN_NODECOUNT)"),
                    QStringLiteral("Failed to count the nodes of the EPANET INP file"),
                    EntityType::Network);
    // One return for two outcomes: a failed count keeps its own message, and a network with at
    // least one node passes.
    if (!status.ok || count > 0)
        return status;
    return openFailure(path, QStringLiteral("%1 does not contain a network: no junction, "
                                            "reservoir or tank")
                                 .arg(QFileInfo(path).fileName()));
}

// The engine ends a line at LF only: a file whose lines end mostly in CR
// alone, as old Mac editors save, is a few long lines to it, also when an
// editor added one final LF or some lines end otherwise.
bool endsLinesMostlyInCrAlone(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // A CR is judged when the byte after it is seen, so CR LF counts as one line feed and no lone
    // CR. For "a", CR, "b", CR LF, "c", CR the counts are two lone CRs and one line feed, which
    // gives true.
    qint64 loneCarriageReturns = 0;
    qint64 lineFeeds = 0;
    // Lives outside the block loop, so that a CR LF pair split between two blocks is still
    // recognized as a pair.
    bool afterCarriageReturn = false;
    QByteArray block(1 << 16, Qt::Uninitialized);
    // A read returns 0 at the end and a negative number on an error. Both end the loop, and the
    // answer then rests on the bytes read so far.
    for (qint64 size = 0; (size = file.read(block.data(), block.size())) > 0;) {
        for (const char c : QByteArrayView(block.constData(), size)) {
            lineFeeds += c == '\n' ? 1 : 0;
            loneCarriageReturns += afterCarriageReturn && c != '\n' ? 1 : 0;
            afterCarriageReturn = c == '\r';
        }
    }
    // A CR that is the very last byte has no successor to settle it in the loop.
    loneCarriageReturns += afterCarriageReturn ? 1 : 0;
    // A tie gives false, and so does an empty file, which therefore keeps the refusal it already
    // has.
    return loneCarriageReturns > lineFeeds;
}

// The refusal of such a file says why, beside the engine's own account.
HydraulicSimulationStatus lineEndRefusal(const QString& path, const HydraulicSimulationStatus& refused)
{
    // Replaces the message but keeps the details, where importEpanetInp has put the reading notes
    // and the engine's quoted lines.
    HydraulicSimulationStatus status =
        openFailure(path, QStringLiteral("%1 cannot be imported: its lines end in CR alone (carriage return), which "
                                         "the engine does not read as line ends")
                              .arg(QFileInfo(path).fileName()));
    status.details = refused.details;
    return status;
}

// The file's text, read once for every pass that takes from it what the
// engine does not keep.
HydraulicSimulationStatus readSourceText(const QString& path,
                                         EpanetResultImport& result, std::optional<InpSourceText>& text)
{
    QString errorText;
    // The optional stays empty on failure. Callers may dereference it only after an ok status or a
    // test of its own.
    text = InpSourceText::read(path, errorText);
    if (!text)
        return openFailure(path, QStringLiteral("Could not read the EPANET INP file: %1").arg(errorText));
    const QList<int>& stray = text->strayByteLines();
    if (!stray.isEmpty())
        appendImportWarning(result,
                            QStringLiteral("%1 %2 %3 bytes that are not UTF-8; they were read in the Windows-1252 "
                                           "(Western European) code page")
                                .arg(stray.size() == 1 ? QStringLiteral("Line") : QStringLiteral("Lines"),
                                     epanetFirstFew(stray, [](int line) { return QString::number(line); }),
                                     stray.size() == 1 ? QStringLiteral("holds") : QStringLiteral("hold")),
                            EntityType::Network);
    return makeEpanetSuccess();
}

// Told once the network is made, so that it can say what a cut line left
// out of it.
void warnZeroBytes(EpanetResultImport& result, const InpSourceText& text, bool imported)
{
    // After a failed import the network may be half filled, so it is withheld and the note speaks
    // of the file alone.
    const QString zeroBytes = inpZeroByteNote(text, imported ? &result.network : nullptr);
    if (!zeroBytes.isEmpty())
        appendImportWarning(result, zeroBytes, EntityType::Network);
}

// Told when the network opens, as an export will cut them.
void warnTextOverruns(EpanetResultImport& result)
{
    const QList<EpanetTextOverrun> overruns = epanetTextOverruns(result.network);
    if (overruns.isEmpty())
        return;
    const auto size = [](const EpanetTextOverrun& overrun) {
        return QStringLiteral("%1 bytes, %2 held").arg(overrun.bytes).arg(overrun.limit);
    };
    // A single overrun is reported under its own entity type. Several may belong to different
    // types, so they share one warning under Network.
    if (overruns.size() == 1) {
        const EpanetTextOverrun& overrun = overruns.constFirst();
        appendImportWarning(result,
                            QStringLiteral("The %1 is longer in UTF-8 than an EPANET INP file holds (%2); an export "
                                           "cuts it at the end of a character")
                                .arg(overrun.what, size(overrun)),
                            overrun.entityType);
        return;
    }
    // The list may name just the first few, which is why the message also gives the full number.
    const QString named = epanetFirstFew(overruns, [&](const EpanetTextOverrun& overrun) {
        return QStringLiteral("%1 (%2)").arg(overrun.what, size(overrun));
    });
    appendImportWarning(result,
                        QStringLiteral("%1 texts are longer in UTF-8 than an EPANET INP file holds; an export cuts "
                                       "them at the end of a character: %2")
                            .arg(QString::number(overruns.size()), named),
                        EntityType::Network);
}

} // namespace

// Opens the file in the engine first and reads its text second, so a file the engine refuses goes
// no further than the explanation of that refusal.
EpanetResultImport importEpanetInp(const QString& path)
{
    EpanetResultImport result;
    // Drops the last suffix only: "north.v2.inp" gives the network name "north.v2".
    result.network.name = QFileInfo(path).completeBaseName();
    result.network.uuid = QUuid::createUuid();
    // The engine's report goes to a private file, not to standard output.
    const ScratchDirectory reportDirectory("zarvo-import-");
    // Declared after the report directory and therefore destroyed before it, so the directory
    // object outlives the project whose report it holds.
    EpanetProject project;
    // Caught before the engine is asked to open anything. The unopened project is passed on
    // because finishImport reads its diagnostics.
    if (path.isEmpty()) {
        return finishImport(std::move(result),
                            openFailure(path, QStringLiteral("Failed to open EPANET INP file")),
                            project);
    }
    if (!reportDirectory.isValid()) {
        HydraulicSimulationStatus failure =
            openFailure(path, QStringLiteral("Could not create a directory for the EPANET import report"));
        failure.details.append(reportDirectory.failure());
        return finishImport(std::move(result), failure, project);
    }
    const QString reportPath = reportDirectory.filePath(QStringLiteral("import.rpt"));
    HydraulicSimulationStatus status = project.openInput(path, reportPath);
    // refusedInputLines closes the engine's project, so it may run only on this path, where no
    // later step uses the handle. It is given the backend message as the summary to leave out,
    // since the status already shows it.
    if (!status.ok) {
        status.details.append(readingNotes(path));
        status.details.append(refusedInputLines(project, reportPath, status.backendMessage));
    }
    EpanetInpSourceUnits units;
    ImportReferences references;
    if (status.ok)
        status = checkHasNodes(project, path);
    // Covers both ways such a file can fail: the engine refuses its long lines, or it opens them
    // as a network without nodes. Failures of later steps do not pass through here.
    if (!status.ok && endsLinesMostlyInCrAlone(path))
        status = lineEndRefusal(path, status);
    std::optional<InpSourceText> text;
    if (status.ok)
        status = readSourceText(path, result, text);
    if (status.ok)
        status = prepareProject(project, *text, result, units, references);
    if (status.ok)
        status = runSubImports(project, *text, result, units, references);
    // Runs after a failed import too, as long as the text was read, because a line cut at a zero
    // byte may help to explain the failure.
    if (text)
        warnZeroBytes(result, *text, status.ok);
    // Asked only of a complete network, as it measures the texts that were imported.
    if (status.ok)
        warnTextOverruns(result);
    // These are the units the file was written in, not the normalized ones of the network. If the
    // import failed before they were read, they are still the defaults.
    result.sourceUnits = units;
    return finishImport(std::move(result), status, project);
}
