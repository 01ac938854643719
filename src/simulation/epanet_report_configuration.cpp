/*
 * Translates the network's report options into [REPORT] command lines and gives them to the engine
 * one at a time. Building is separate from applying: epanetReportCommands resolves the node and
 * link selections and assembles the full list, and configureEpanetReport then sends it in order. A
 * selection that cannot be resolved or written therefore stops the work before the engine has
 * received a command. Explicit selections need the most care, as their IDs must be split over
 * lines and must not be mistaken for keywords.
 */
#include "epanet_report_configuration.h"

#include "model/throwing_hash.h"
#include "simulation/adapter/epanet_exact_number.h"
#include "simulation/adapter/epanet_report_file_command.h"
#include "simulation/adapter/epanet_status_helpers.h"

#include <QStringList>

#include <algorithm>
#include <optional>

using namespace HydraulicSimulationStatusEnums;

namespace {

// The engine reads at most 40 words of a line and refuses lines of 1024
// bytes or more; explicit selections are spread over lines within both
// limits, which its [REPORT] reader accumulates.
constexpr int kMaxIdsPerSelectionLine = 39;
// Counted in UTF-8 bytes, not characters. The ID limit of 39 likewise leaves room for the keyword
// as the fortieth word.
constexpr int kMaxSelectionLineBytes = 1023;

// Serves each entity list whose entries have a uuid and an id, so the node and link maps are
// filled the same way.
template <typename Entities>
void addIds(ThrowingHash<QUuid, QString>& ids, const Entities& entities)
{
    for (const auto& entity : entities)
        ids.insert(entity.uuid, entity.id);
}

// A node selection may mix junctions, reservoirs and tanks, so one map covers all three.
ThrowingHash<QUuid, QString> nodeIds(const NetworkHydraulic& network)
{
    ThrowingHash<QUuid, QString> ids;
    addIds(ids, network.junctions);
    addIds(ids, network.reservoirs);
    addIds(ids, network.tanks);
    return ids;
}

// Holds links alone: a node's uuid in the link selection is not found here and ends as an
// unresolved entity.
ThrowingHash<QUuid, QString> linkIds(const NetworkHydraulic& network)
{
    ThrowingHash<QUuid, QString> ids;
    addIds(ids, network.pipes);
    addIds(ids, network.pumps);
    addIds(ids, network.valves);
    return ids;
}

// The engine and the importer take a selection line whose first ID begins
// with NONE or ALL as that keyword.
bool readsAsKeyword(const QString& id)
{
    return id.startsWith(QLatin1String("NONE"), Qt::CaseInsensitive)
           || id.startsWith(QLatin1String("ALL"), Qt::CaseInsensitive);
}

// A line that would start with such an ID starts with the anchor, a selected
// ID that cannot be read so; naming it twice marks it once.
QStringList selectionLines(const QString& keyword, const QStringList& ids, const QString& anchor)
{
    // Fills one line at a time and starts another when the next ID would break a limit. With short
    // IDs, none of them like a keyword, 80 IDs give lines of 39, 39 and 2. A line opened by the
    // anchor has room for 38 more, since the anchor counts as a word.
    QStringList lines;
    QString line;
    int count = 0;
    for (const QString& id : ids) {
        // The size the line would have with this ID, the 1 being the space before it.
        const qsizetype bytes = line.toUtf8().size() + 1 + id.toUtf8().size();
        // The count > 0 test keeps an empty line from being stored ahead of the first ID.
        if (count == kMaxIdsPerSelectionLine || (count > 0 && bytes > kMaxSelectionLineBytes)) {
            lines.append(line);
            // The old text need not be cleared: a count of 0 makes the next block start the line
            // afresh with the keyword.
            count = 0;
        }
        if (count == 0) {
            line = keyword;
            if (readsAsKeyword(id)) {
                line += QLatin1Char(' ') + anchor;
                ++count;
            }
        }
        line += QLatin1Char(' ') + id;
        ++count;
    }
    // Stores the line still being filled. The caller passes at least one ID, because it needs one
    // as the anchor.
    lines.append(line);
    return lines;
}

// Mode 0 selects nothing and mode 1 everything; other modes use the listed uuids. One unresolved
// uuid fails the whole selection, and commands is assigned on success alone, so a failure leaves
// it as it was.
HydraulicSimulationStatus reportSelectionCommand(const QString& keyword, EntityType entityType,
                                                 const HydraulicSimulationReportSelection& selection,
                                                 const ThrowingHash<QUuid, QString>& idsByUuid, QStringList& commands)
{
    if (selection.mode == 0) {
        commands = {keyword + QStringLiteral(" NONE")};
        return makeEpanetSuccess();
    }
    if (selection.mode == 1) {
        commands = {keyword + QStringLiteral(" ALL")};
        return makeEpanetSuccess();
    }
    QStringList ids;
    for (const QUuid& uuid : selection.entityUuids) {
        const QString* found = idsByUuid.find(uuid);
        if (!found)
            return makeEpanetStatus(Stage::ConfigureOptions, Operation::ResolveEntity, entityType, QString(), uuid,
                                    QStringLiteral("Could not resolve a selected report entity UUID"));
        ids.append(*found);
    }
    // The first selected ID that cannot be read as a keyword can open any line that needs it. It
    // comes from the selection itself, so no unselected entity gets into the report.
    const auto anchor = std::find_if_not(ids.cbegin(), ids.cend(), readsAsKeyword);
    // An empty list ends here as well, which is why value(0) is used: it gives a default value
    // where there is no first element.
    if (anchor == ids.cend())
        return makeEpanetStatus(Stage::ConfigureOptions, Operation::ConfigureReport, entityType, ids.value(0),
                                selection.entityUuids.value(0),
                                QStringLiteral("A report selection of only IDs beginning with NONE or ALL cannot "
                                               "be written: EPANET reads such an ID as that keyword. Select "
                                               "another entity or rename one."));
    commands = selectionLines(keyword, ids, *anchor);
    return makeEpanetSuccess();
}

QString yesNo(bool flag)
{
    return flag ? QStringLiteral("YES") : QStringLiteral("NO");
}


// The first line switches the field on or off; a field that is off gets nothing further, even if a
// precision or limits are set. An enabled PRESSURE with precision 2 and no limits gives "PRESSURE
// YES" and "PRESSURE PRECISION 2".
void appendReportFieldCommands(QStringList& commands, const QString& fieldName, bool enabled,
                               const std::optional<int>& precision, const std::optional<double>& below,
                               const std::optional<double>& above)
{
    commands.append(fieldName + QLatin1Char(' ') + yesNo(enabled));
    if (!enabled)
        return;
    if (precision)
        commands.append(fieldName + QStringLiteral(" PRECISION %1").arg(*precision));
    // Limits go through epanetExactNumber instead of arg, whose default formatting keeps six
    // significant digits and would turn 1234.5678 into 1234.57.
    if (below)
        commands.append(fieldName + QStringLiteral(" BELOW ") + epanetExactNumber(*below));
    if (above)
        commands.append(fieldName + QStringLiteral(" ABOVE ") + epanetExactNumber(*above));
}

void appendField(QStringList& commands, const QString& name, const HydraulicSimulationReportField& field)
{
    appendReportFieldCommands(commands, name, field.enabled, field.precision, field.below, field.above);
}

// The overload for fields without limits; passing nullopt for both means no BELOW or ABOVE line is
// written.
void appendField(QStringList& commands, const QString& name, const HydraulicSimulationReportFlagField& field)
{
    appendReportFieldCommands(commands, name, field.enabled, field.precision, std::nullopt, std::nullopt);
}

// The type of each option picks the appendField overload. Every field listed writes at least its
// YES or NO, so the engine's defaults do not decide whether it is reported.
void appendTypedReportFieldCommands(QStringList& commands, const HydraulicSimulationReportOptions& options)
{
    appendField(commands, QStringLiteral("ELEVATION"), options.elevation);
    appendField(commands, QStringLiteral("DEMAND"), options.demand);
    appendField(commands, QStringLiteral("HEAD"), options.head);
    appendField(commands, QStringLiteral("PRESSURE"), options.pressure);
    appendField(commands, QStringLiteral("QUALITY"), options.quality);
    appendField(commands, QStringLiteral("LENGTH"), options.length);
    appendField(commands, QStringLiteral("DIAMETER"), options.diameter);
    appendField(commands, QStringLiteral("FLOW"), options.flow);
    appendField(commands, QStringLiteral("VELOCITY"), options.velocity);
    appendField(commands, QStringLiteral("HEADLOSS"), options.headloss);
    appendField(commands, QStringLiteral("STATE"), options.state);
    appendField(commands, QStringLiteral("SETTING"), options.setting);
    appendField(commands, QStringLiteral("REACTION"), options.reaction);
    appendField(commands, QStringLiteral("F-FACTOR"), options.frictionFactor);
}

// Levels other than 0 and 2, not just 1, give YES.
QString statusCommand(int level)
{
    if (level == 0)
        return QStringLiteral("STATUS NO");
    if (level == 2)
        return QStringLiteral("STATUS FULL");
    return QStringLiteral("STATUS YES");
}

HydraulicSimulationStatus applyReportCommand(EpanetProject& project, const QString& command)
{
    // The UTF-8 bytes are a temporary that lives until the call returns; storing the pointer for
    // later use would leave it dangling.
    const int code = EN_setreport(project.handle(), command.toUtf8().constData());
    if (code == 0)
        return makeEpanetSuccess();
    return processEpanetReturnCode(project, code, Stage::ConfigureOptions, Operation::ConfigureReport,
                                   QStringLiteral("EN_setreport"), EntityType::Report, QString(),
                                   QStringLiteral("Failed to configure the EPANET report"));
}

} // namespace

// Both selections are resolved into local lists first, so commands keeps its old content on
// failure. On success the list is replaced, not extended.
HydraulicSimulationStatus epanetReportCommands(const NetworkHydraulic& network, QStringList& commands)
{
    const HydraulicSimulationReportOptions& options = network.reportOptions;
    QStringList nodeLines;
    HydraulicSimulationStatus status =
        reportSelectionCommand(QStringLiteral("NODES"), EntityType::Node, options.nodes, nodeIds(network), nodeLines);
    if (!status.ok)
        return status;
    QStringList linkLines;
    status =
        reportSelectionCommand(QStringLiteral("LINKS"), EntityType::Link, options.links, linkIds(network), linkLines);
    if (!status.ok)
        return status;

    commands = {QStringLiteral("PAGESIZE %1").arg(options.pageSize), statusCommand(options.statusLevel),
                QStringLiteral("SUMMARY ") + yesNo(options.summary), QStringLiteral("MESSAGES ") + yesNo(options.messages),
                QStringLiteral("ENERGY ") + yesNo(options.energy)};
    // A long selection contributes several lines with the same keyword, which add up in the
    // engine.
    commands += nodeLines;
    commands += linkLines;
    appendTypedReportFieldCommands(commands, options);
    // The free-form commands come last and in their given order, so they are applied after the
    // typed options. Blank ones and those recognized as report file commands are left out without
    // an error.
    for (const QString& backendCommand : options.backendCommands) {
        if (!backendCommand.trimmed().isEmpty() && !isEpanetReportFileCommand(backendCommand))
            commands.append(backendCommand);
    }
    return makeEpanetSuccess();
}

// Every command is built before the first is applied. If the engine refuses one, the remaining
// commands are not sent, while those already accepted stay in effect in the project.
HydraulicSimulationStatus configureEpanetReport(EpanetProject& project, const NetworkHydraulic& network)
{
    QStringList commands;
    HydraulicSimulationStatus status = epanetReportCommands(network, commands);
    if (!status.ok)
        return status;
    for (const QString& command : commands) {
        status = applyReportCommand(project, command);
        if (!status.ok)
            return status;
    }
    return makeEpanetSuccess();
}
