/*
 * Turns the lines of the [REPORT] section into the network's report options. importReport resets
 * the options, maps entity IDs to UUIDs and passes each line to applyDirective, which tries the
 * report-wide settings first, then node and link selections, the report file and last the single
 * fields. Lines act on what earlier ones left, so their order counts. An unknown directive costs a
 * warning, but an unreadable page size, precision or threshold ends the import with an error. The
 * entities must be in the network beforehand, or selections cannot be resolved.
 */
#include "import/epanet_inp_report_import.h"

#include "import/epanet_inp_report_fields.h"
#include "import/epanet_inp_source_text.h"

#include "engine/keywords.h"

#include "model/throwing_hash.h"
#include "simulation/adapter/epanet_project.h"
#include "simulation/adapter/epanet_report_file_command.h"
#include "simulation/adapter/epanet_status_helpers.h"

#include <QUuid>

#include <array>
#include <cmath>
#include <limits>

using namespace HydraulicSimulationStatusEnums;
using namespace epanet_inp_import;

namespace {

// What one import of the section works with.
struct ReportContext {
    // Options, kept commands and warnings all land in result. Both references are borrowed and
    // must outlive the context.
    EpanetResultImport& result;
    const EpanetInpSourceUnits& units;
    // Nodes and links have separate maps because a node and a link may carry the same ID.
    ThrowingHash<QString, QUuid> nodeUuids;
    ThrowingHash<QString, QUuid> linkUuids;
    // Multiplies the thresholds of Quality and Reaction, the two fields whose limits depend on the
    // concentration unit.
    double qualityFactor = 1.0;
    // What the selections already list, for lookups in constant time.
    ThrowingSet<QUuid> selectedNodes;
    ThrowingSet<QUuid> selectedLinks;
};

// For numbers that cannot be read. The status is not ok, so importReport stops at that line,
// whereas warn lets it go on.
HydraulicSimulationStatus reportFailure(const QString& message)
{
    return makeEpanetStatus(Stage::ReadInput, Operation::ReadInput, EntityType::Report, QString(),
                            message);
}

// The closing true marks the diagnostic as lossy, so every warning raised through here counts as
// information lost in the import.
void appendImportWarning(EpanetResultImport& result, const QString& message, EntityType entityType,
                         const QStringList& details)
{
    appendEpanetImportDiagnostic(
        result, HydraulicSimulationDiagnosticSeverity::Warning, Operation::ReadInput, entityType,
        QStringLiteral("INP metadata/report import"), message, details, true);
}

void warn(ReportContext& context, const QString& line, const QString& message)
{
    appendImportWarning(context.result, message, EntityType::Report, QStringList{line});
}

// The file's word may run on past the prefix: NO also matches NONE, and YES matches YESTERDAY.
// Where two prefixes could match one word, the order of the tests decides.
bool beginsWith(const QString& word, const char* prefix)
{
    return word.startsWith(QLatin1String(prefix), Qt::CaseInsensitive);
}

// Integer from a finite double without overflow.
int clampedInt(double value)
{
    // Casting a double outside the range of int is undefined, so the value is clamped first: 1e12
    // becomes 2147483647. A NaN would pass through the clamp, so callers hand in only values from
    // parseFiniteInpNumber.
    const double limit = std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp(value, -limit, limit));
}

// A failed engine call gives false, so importReport then leaves the quality field as it is.
bool engineHasNoQualityAnalysis(const EpanetProject& project)
{
    int type = EN_NONE;
    int traceNode = 0;
    return EN_getqualtype(project.handle(), &type, &traceNode) == 0 && type == EN_NONE;
}

double qualityFactorOf(const EpanetProject& project)
{
    // Brings concentrations in ug/L to mg/L, so a limit of 500 becomes 0.5. A failed call, or an
    // analysis other than a chemical one, gives 1 and leaves thresholds unchanged.
    int type = EN_NONE;
    int traceNode = 0;
    std::array<char, 32> name{};
    std::array<char, 32> units{};
    if (EN_getqualinfo(project.handle(), &type, name.data(), units.data(), &traceNode) != 0
        || type != EN_CHEM)
        return 1.0;
    const bool micrograms =
        QString::fromUtf8(units.data()).compare(QLatin1String("ug/L"), Qt::CaseInsensitive) == 0;
    return micrograms ? 0.001 : 1.0;
}

template <typename Entity>
void addUuids(const RecordList<Entity>& entities, ThrowingHash<QString, QUuid>& uuids)
{
    for (const Entity& entity : entities)
        uuids.insert(entity.id, entity.uuid);
}

void resetReportOptions(HydraulicSimulationReportOptions& options)
{
    // A fresh object drops everything held before, kept backend commands included. The values set
    // below are those that hold when the section says nothing; mode 0 selects no nodes or links,
    // as NONE does.
    options = HydraulicSimulationReportOptions{};
    options.pageSize = 0;
    options.statusLevel = 0;
    options.nodes.mode = 0;
    options.links.mode = 0;
    // Relies on the fields running from 0 without gaps up to None. A new field has to go before
    // None and raise reportFieldCount, or this loop misses it.
    for (int field = 0; field < reportFieldCount; ++field) {
        ReportFieldAccess access = reportFieldAccess(options, static_cast<ReportField>(field));
        *access.enabled = reportFieldEnabledByDefault(static_cast<ReportField>(field));
        // The friction factor's precision stays unset, as in a network made
        // here: the engine's own default serves both, and an export writes
        // what it was given.
        if (field != static_cast<int>(ReportField::FFactor))
            *access.precision = 2;
    }
}

// Several NODES or LINKS lines add up to one list in first-seen order.
bool setReportSelection(ReportContext& context, HydraulicSimulationReportSelection& selection,
                        ThrowingSet<QUuid>& selected, const QStringList& words,
                        const ThrowingHash<QString, QUuid>& uuidsById, const QString& line,
                        const QString& kindWord)
{
    // NODES or LINKS alone says nothing about what to select. The false makes the caller warn, and
    // the selection stays as it was.
    if (words.size() < 2)
        return false;
    // NONE and ALL change only the mode. UUIDs listed by earlier lines stay, and a later line with
    // IDs sets mode 2 and adds to them.
    if (beginsWith(words.at(1), "NONE")) {
        selection.mode = 0;
        return true;
    }
    if (beginsWith(words.at(1), "ALL")) {
        selection.mode = 1;
        return true;
    }
    // Set before any ID is resolved, so a line whose IDs are all unknown still makes this a list
    // selection.
    selection.mode = 2;
    for (qsizetype i = 1; i < words.size(); ++i) {
        // A null UUID is how an unknown ID shows. With J9 unknown, NODES J1 J9 J1 gives one
        // warning and a single entry for J1.
        const QUuid uuid = uuidsById.value(words.at(i));
        if (uuid.isNull()) {
            warn(
                context, line,
                QStringLiteral("A selected EPANET report %1 could not be resolved and was skipped.")
                    .arg(kindWord));
        } else if (!selected.contains(uuid)) {
            // The set only answers whether a UUID is listed already, and entityUuids keeps the
            // order. Both must be updated together, or a repeated ID would be listed twice.
            selected.insert(uuid);
            selection.entityUuids.append(uuid);
        }
    }
    return true;
}

void appendThresholdCommand(ReportContext& context, ReportField field, bool below, double value)
{
    // Seventeen significant digits are enough for any double to read back as the same value. The
    // keyword comes from the table, so a longer word in the file is written in its plain form.
    context.result.network.reportOptions.backendCommands.append(
        QStringLiteral("%1 %2 %3")
            .arg(reportFieldKeyword(field),
                 below ? QStringLiteral("BELOW") : QStringLiteral("ABOVE"),
                 QString::number(value, 'g', 17)));
}

void applyThreshold(ReportContext& context, const QString& line, ReportField field, bool below,
                    double value)
{
    // Quality, Reaction, State and Setting have null limit pointers in reportFieldAccess. They
    // must be handled here, as the default branch dereferences those pointers.
    switch (field) {
    case ReportField::Quality:
    case ReportField::Reaction:
        appendThresholdCommand(context, field, below, value * context.qualityFactor);
        return;
    case ReportField::State: appendThresholdCommand(context, field, below, value); return;
    case ReportField::Setting:
        // A setting may be a pressure, a flow or a speed, depending on the link, so one number
        // cannot be converted for all of them. Only a file already in m3/h and metres needs no
        // conversion, and its value is kept as it stands.
        if (context.units.flowUnits == EN_CMH && context.units.pressureUnits == EN_METERS) {
            appendThresholdCommand(context, field, below, value);
        } else {
            warn(context, line,
                 QStringLiteral(
                     "An EPANET SETTING report threshold cannot be converted losslessly after unit "
                     "normalization because link settings use different units by link type; the "
                     "threshold was not imported."));
        }
        return;
    default: {
        // Assigning replaces a limit set by an earlier line for the same field. LENGTH ABOVE 1000
        // in a file in feet stores 304.8 in above.
        const ReportFieldAccess access =
            reportFieldAccess(context.result.network.reportOptions, field);
        *(below ? access.below : access.above) = canonicalThreshold(field, value, context.units);
        return;
    }
    }
}

HydraulicSimulationStatus applyFieldDirective(ReportContext& context, const QString& line,
                                              const QStringList& words, ReportField field)
{
    HydraulicSimulationReportOptions& options = context.result.network.reportOptions;
    // The number of words tells the forms apart. PRESSURE alone counts as PRESSURE YES, and the
    // size test has to come first because words.at(1) does not exist then. Any other directive
    // needs a qualifier and a number, so two words are too few.
    if (words.size() == 1 || beginsWith(words.at(1), "YES") || beginsWith(words.at(1), "NO")) {
        setFieldEnabled(options, field, words.size() == 1 || beginsWith(words.at(1), "YES"));
        return makeEpanetSuccess();
    }
    if (words.size() == 2) {
        warn(context, line,
             QStringLiteral("An EPANET report-field directive could not be parsed."));
        return makeEpanetSuccess();
    }
    // Parsed before the qualifier is known, but a bad number is an error only for PREC, BELOW and
    // ABOVE. PRESSURE FOO abc gets just the warning about the qualifier.
    const std::optional<double> value = parseFiniteInpNumber(words.at(2));
    if (beginsWith(words.at(1), "PREC")) {
        if (!value)
            return reportFailure(QStringLiteral("Could not parse EPANET report precision"));
        *reportFieldAccess(options, field).precision = clampedInt(std::round(*value));
        setFieldEnabled(options, field, true);
        return makeEpanetSuccess();
    }
    const bool below = beginsWith(words.at(1), "BELOW");
    if (!below && !beginsWith(words.at(1), "ABOVE")) {
        warn(context, line,
             QStringLiteral("An EPANET report-field qualifier is not supported by the importer."));
        return makeEpanetSuccess();
    }
    if (!value)
        return reportFailure(QStringLiteral("Could not parse an EPANET report threshold"));
    applyThreshold(context, line, field, below, *value);
    return makeEpanetSuccess();
}

// A word that is neither leaves the flag as it was, without a warning, because
// applyGeneralDirective still counts the line as handled.
void setFlag(const QString& word, bool& flag)
{
    if (beginsWith(word, "NO"))
        flag = false;
    else if (beginsWith(word, "YES"))
        flag = true;
}

// Rows 1 to 5: page size and the report-wide flags; false when the line is
// none of them.
bool applyGeneralDirective(HydraulicSimulationReportOptions& options, const QStringList& words,
                           HydraulicSimulationStatus& status)
{
    // A single word is left to the later tests, where a field name may stand alone.
    if (words.size() < 2)
        return false;
    const QString& first = words.first();
    // The value is the last word, so words between it and the keyword are ignored.
    const QString& last = words.last();
    if (beginsWith(first, "PAGE")) {
        // The fraction is cut off, not rounded as it is for a precision: PAGE 55.9 gives 55. On a
        // bad number the function still returns true, since the line was recognised, and the error
        // travels in status.
        const std::optional<double> size = parseFiniteInpNumber(last);
        if (!size)
            status = reportFailure(QStringLiteral("Could not parse EPANET report page size"));
        else
            options.pageSize = clampedInt(std::trunc(*size));
    } else if (beginsWith(first, "STATUS")) {
        // Any other word leaves the level set by an earlier line or by the reset.
        if (beginsWith(last, "NO"))
            options.statusLevel = 0;
        else if (beginsWith(last, "YES"))
            options.statusLevel = 1;
        else if (beginsWith(last, "FULL"))
            options.statusLevel = 2;
    } else if (beginsWith(first, "SUMM")) {
        setFlag(last, options.summary);
    } else if (beginsWith(first, "MESS")) {
        setFlag(last, options.messages);
    } else if (beginsWith(first, "ENER")) {
        setFlag(last, options.energy);
    } else {
        return false;
    }
    return true;
}

// The words are the engine's tokens of the line, the line its text for
// messages and kept commands.
HydraulicSimulationStatus applyDirective(ReportContext& context, const QString& line, const QStringList& words)
{
    HydraulicSimulationReportOptions& options = context.result.network.reportOptions;
    if (words.isEmpty())
        return makeEpanetSuccess();
    HydraulicSimulationStatus status = makeEpanetSuccess();
    // A line recognised here is finished, whether its status is ok or carries the page size error,
    // and must not reach the tests below.
    if (applyGeneralDirective(options, words, status))
        return status;
    const QString& first = words.first();
    // The prefix covers both NODE and NODES, as LINK below covers LINKS.
    if (beginsWith(first, "NODE")) {
        if (!setReportSelection(context, options.nodes, context.selectedNodes, words,
                                context.nodeUuids, line, QStringLiteral("node")))
            warn(context, line,
                 QStringLiteral("An EPANET NODES report directive could not be parsed."));
    } else if (beginsWith(first, "LINK")) {
        if (!setReportSelection(context, options.links, context.selectedLinks, words,
                                context.linkUuids, line, QStringLiteral("link")))
            warn(context, line,
                 QStringLiteral("An EPANET LINKS report directive could not be parsed."));
    } else if (beginsWith(first, "FILE") || isEpanetReportFileCommand(line)) {
        // Names a file to write: kept as text, never sent to the engine.
        options.backendCommands.append(line);
    } else if (const ReportField field = reportField(first); field != ReportField::None) {
        // The one branch below the general directives that can return an error; the others warn at
        // most and end in success.
        return applyFieldDirective(context, line, words, field);
    } else {
        warn(context, line,
             QStringLiteral(
                 "An EPANET report directive is not understood by the ZARVO importer and was "
                 "preserved as a backend command."));
        // Kept as the line's text, not its tokens, so the directive is stored as the file words
        // it.
        options.backendCommands.append(line);
    }
    return makeEpanetSuccess();
}

HydraulicSimulationStatus importReport(const EpanetProject& project, const InpSourceText& text,
                                       EpanetResultImport& result,
                                       const EpanetInpSourceUnits& units)
{
    HydraulicSimulationReportOptions& options = result.network.reportOptions;
    // Comes before any line is read, so a file without report lines ends up with the defaults.
    resetReportOptions(options);
    // Quality is enabled by default, which fits only when the engine has a quality analysis. The
    // same step follows the loop because a YES or a precision can switch the field on again.
    if (engineHasNoQualityAnalysis(project))
        setFieldEnabled(options, ReportField::Quality, false);
    // The initialisers go by member order: result, units, the two ID maps, the quality factor and
    // the two sets. A member added to ReportContext has to be matched here.
    ReportContext context{result, units, {}, {}, qualityFactorOf(project), {}, {}};
    // Both maps must be complete before the first line is applied, since an ID missing from them
    // is warned and skipped.
    addUuids(result.network.junctions, context.nodeUuids);
    addUuids(result.network.reservoirs, context.nodeUuids);
    addUuids(result.network.tanks, context.nodeUuids);
    addUuids(result.network.pipes, context.linkUuids);
    addUuids(result.network.pumps, context.linkUuids);
    addUuids(result.network.valves, context.linkUuids);
    for (const InpSourceLine* line : text.section(zarvo::engine::Section::Report)) {
        const QString content = inpQuotedLineContent(text.decode(line->raw));
        // The first error returns at once, and the options set by earlier lines stay in the
        // result.
        const HydraulicSimulationStatus status = applyDirective(context, content, text.tokens(*line));
        if (!status.ok)
            return status;
    }
    // A QUALITY YES line cannot switch on a report of an analysis that is not there.
    if (engineHasNoQualityAnalysis(project))
        setFieldEnabled(options, ReportField::Quality, false);
    return makeEpanetSuccess();
}

} // namespace

HydraulicSimulationStatus importEpanetInpReport(const EpanetProject& project,
                                                const epanet_inp_import::InpSourceText& text,
                                                EpanetResultImport& result,
                                                const EpanetInpSourceUnits& units)
{
    return importReport(project, text, result, units);
}
