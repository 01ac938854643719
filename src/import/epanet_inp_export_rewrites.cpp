/*
 * Rewrites the text of an EPANET INP file so that it holds the model's own values where the
 * engine's writer rounds, changes or drops them. Each public rewrite takes the whole text, splits
 * it into lines, finds its section by header, changes that part and joins the lines again, so the
 * rewrites can be chained. Lines are matched to model elements by ID, because the text has no
 * UUIDs. Section bounds are plain line indexes: code that inserts or removes lines must move the
 * end with them or search again. Texts that had to be changed to fit the format are reported
 * through a list of warnings.
 */
#include "import/epanet_inp_export_rewrites.h"

#include "simulation/adapter/epanet_exact_number.h"
#include "simulation/adapter/epanet_single_line_text.h"
#include "import/epanet_inp_report_fields.h"
#include "import/epanet_inp_source_text.h"
#include "model/hydraulic_node_height.h"
#include "model/hydraulic_pipe_roughness.h"
#include "model/list_slice.h"
#include "model/throwing_hash.h"

#include "engine/numtext.h"

#include <algorithm>
#include <cmath>

namespace epanet_inp_export {

namespace {

// Lines of the text with the section bounds of one header: [first, end) are
// the lines after the header.
struct Section {
    // All three stay -1 when the header is missing, so callers test header before they use the
    // bounds. An empty section has first equal to end.
    qsizetype header = -1;
    qsizetype first = -1;
    qsizetype end = -1;
};

using epanet_inp_import::inpLineTokens;
using epanet_inp_import::isInpTokenSeparator;

// A line judged as the engine reads it: without its separators at both ends.
QStringView judged(QStringView line)
{
    // The result is a view into the caller's line and must not outlive it.
    while (!line.isEmpty() && isInpTokenSeparator(line.front()))
        line = line.sliced(1);
    while (!line.isEmpty() && isInpTokenSeparator(line.back()))
        line.chop(1);
    return line;
}

bool isHeader(const QString& line)
{
    // Whatever its name, a line that starts with a bracket ends the section before it.
    return judged(line).startsWith(QLatin1Char('['));
}

// Only the first header with this name counts.
Section findSection(const QStringList& lines, const QString& header)
{
    Section section;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // The whole line must equal the header, in any case. A header with more text after the
        // bracket is not found here, yet isHeader still lets it end the section above.
        if (judged(lines.at(i)).compare(header, Qt::CaseInsensitive) != 0)
            continue;
        section.header = i;
        section.first = i + 1;
        section.end = i + 1;
        while (section.end < lines.size() && !isHeader(lines.at(section.end)))
            ++section.end;
        break;
    }
    return section;
}

// The lines with [first, end) replaced, in one pass over the list.
QStringList replaceLines(const QStringList& lines, qsizetype first, qsizetype end,
                         const QStringList& replacement)
{
    // With first equal to end nothing is removed and the replacement is inserted there: 10 lines,
    // the range [4, 4) and 3 new lines give 13 lines.
    QStringList result;
    result.reserve(lines.size() - (end - first) + replacement.size());
    result.append(listSlice(lines, 0, first));
    result.append(replacement);
    result.append(listSlice(lines, end));
    return result;
}

QStringList splitLines(const QString& text)
{
    // Empty parts are kept, so joinLines gives back the same text, a final line feed included.
    return text.split(QLatin1Char('\n'));
}

QString joinLines(const QStringList& lines)
{
    return lines.join(QLatin1Char('\n'));
}

QString number(double value, int digits)
{
    // Callers use 15 digits for map coordinates, which keeps decimals of up to 15 digits as
    // entered, and 17 for rule times, which brings a double back exactly.
    return QString::number(value, 'g', digits);
}

// The longest line the engine's reader takes whole, line feed excluded.
constexpr qsizetype kMaxLineBytes = 1022;

// A model text that sits between prefix and suffix on one line, shortened at
// a character boundary where the line would not fit; a warning says so.
QString fitLine(const QString& prefix, const QString& text, const QString& suffix,
                const TextOwner& owner, QList<HydraulicSimulationDiagnostic>& cuts)
{
    // Lengths are counted in UTF-8 bytes, not characters, because the line limit is one of bytes.
    const QByteArray bytes = text.toUtf8();
    const qsizetype room = kMaxLineBytes - prefix.toUtf8().size() - suffix.toUtf8().size();
    if (bytes.size() <= room)
        return text;
    // A prefix and suffix that fill the line alone make room negative, and the text then becomes
    // empty. Otherwise end is below the size of bytes, so the loop can look at the first byte to
    // be dropped.
    qsizetype end = std::max<qsizetype>(room, 0);
    // Bytes of the form 10xxxxxx continue a character. If the cut falls on the second byte of a
    // two-byte letter, end steps back to its first byte and the letter is dropped whole.
    while (end > 0 && (uchar(bytes.at(end)) & 0xC0) == 0x80)
        --end;
    cuts.append(exportTextWarning(owner, QStringLiteral("%1 was cut to %2 of its %3 bytes to fit one line of the EPANET "
                                                        "INP file")
                                             .arg(owner.what)
                                             .arg(end)
                                             .arg(bytes.size())));
    return QString::fromUtf8(bytes.left(end));
}

// Label text stands between double quotes, which the format cannot escape.
QString labelText(const QString& text, const TextOwner& owner, QList<HydraulicSimulationDiagnostic>& cuts)
{
    QString cleaned = epanetSingleLineText(text);
    if (!cleaned.contains(QLatin1Char('"')))
        return cleaned;
    // One byte replaces one byte, so the length that fitLine measures afterwards does not change.
    // A label 6" main becomes 6' main.
    cleaned.replace(QLatin1Char('"'), QLatin1Char('\''));
    cuts.append(exportTextWarning(owner, QStringLiteral("%1 was written as \"%2\": it stands between double quotes in "
                                                        "an EPANET INP file, so each '\"' in it became an apostrophe")
                                             .arg(owner.what, cleaned)));
    return cleaned;
}

// A line of a section the engine does not read, whose ';' outside double
// quotes starts a comment: what a reading of it leaves out is told.
void warnCommentCut(const QString& line, const TextOwner& owner, QList<HydraulicSimulationDiagnostic>& cuts)
{
    // The whole line is compared, keyword included, so the warning shows exactly what a reader of
    // the file is left with.
    const QString read = epanet_inp_import::inpQuotedLineContent(line);
    if (read != line.trimmed())
        cuts.append(exportTextWarning(owner, QStringLiteral("%1 holds a ';' outside double quotes, which starts a "
                                                            "comment in an EPANET INP file: its line reads back as "
                                                            "\"%2\"")
                                                 .arg(owner.what, read)));
}

// Decimal hours of an "h:m" or "h:m:s" token; nothing for anything else.
std::optional<double> clockHours(const QString& token)
{
    // 1:30 gives 1.5 and 0:45:36 gives 0.76. The parts are not limited to 59, so 0:90 also gives
    // 1.5.
    const QStringList parts = token.split(QLatin1Char(':'));
    if (parts.size() != 2 && parts.size() != 3)
        return std::nullopt;
    double values[3] = {0.0, 0.0, 0.0};
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const std::optional<double> value = epanet_inp_import::parseInpNumber(parts.at(i));
        if (!value)
            return std::nullopt;
        values[i] = *value;
    }
    return values[0] + values[1] / 60.0 + values[2] / 3600.0;
}

QString normalizeRuleLine(const QString& line)
{
    // The keyword must stand between blanks, which keeps an ID that merely contains it from
    // matching. Other rule lines come back unchanged.
    if (!line.contains(QLatin1String(" FILLTIME "), Qt::CaseInsensitive)
        && !line.contains(QLatin1String(" DRAINTIME "), Qt::CaseInsensitive))
        return line;
    // The time is the last token, so end and start close in on it from the right. What stands
    // before it and any separators after it are kept: a line ending in FILLTIME BELOW 1:30 ends in
    // FILLTIME BELOW 1.5.
    qsizetype end = line.size();
    while (end > 0 && isInpTokenSeparator(line.at(end - 1)))
        --end;
    if (end == 0)
        return line;
    qsizetype start = end;
    while (start > 0 && !isInpTokenSeparator(line.at(start - 1)))
        --start;
    const QString token = line.mid(start, end - start);
    // A number without a colon is already in decimal form and stays as it is.
    if (!token.contains(QLatin1Char(':')))
        return line;
    const std::optional<double> hours = clockHours(token);
    if (!hours)
        return line;
    return line.left(start) + number(*hours, 17) + line.mid(end);
}

QString constantPatternName(const NetworkHydraulic& network)
{
    bool constantCategory = false;
    for (const HydraulicNodeJunction& junction : network.junctions) {
        for (const HydraulicDemand& demand : junction.demands)
            constantCategory |= demand.patternMode == HydraulicTimePatternMode::Constant;
    }
    // In EPANET a demand without a pattern follows the default pattern. Constant demands therefore
    // need a pattern name of their own, but only when the model has both a default pattern and
    // such a demand; otherwise the name is empty.
    if (network.defaultDemandPatternUuid.isNull() || !constantCategory)
        return QString();
    auto taken = [&](const QString& name) {
        for (const HydraulicPatternTime& pattern : network.timePatterns) {
            if (pattern.id == name)
                return true;
        }
        return false;
    };
    QString name = QStringLiteral("__ZARVO_CONSTANT");
    // A counter is added until no time pattern has the name: with __ZARVO_CONSTANT and
    // __ZARVO_CONSTANT_1 taken, the result is __ZARVO_CONSTANT_2.
    for (int counter = 1; taken(name); ++counter)
        name = QStringLiteral("__ZARVO_CONSTANT_%1").arg(counter);
    return name;
}

QStringList demandLines(const NetworkHydraulic& network)
{
    // Demands refer to patterns by UUID, while the file needs the pattern's ID.
    ThrowingHash<QUuid, QString> patternIds;
    for (const HydraulicPatternTime& pattern : network.timePatterns)
        patternIds.insert(pattern.uuid, pattern.id);
    const QString constantName = constantPatternName(network);
    QStringList lines{QStringLiteral(";;Junction\tDemand\tPattern\tCategory")};
    for (const HydraulicNodeJunction& junction : network.junctions) {
        for (const HydraulicDemand& demand : junction.demands) {
            // Every mode other than TimePattern takes the constant name, which may be empty and
            // then leaves the column blank.
            const QString pattern = demand.patternMode == HydraulicTimePatternMode::TimePattern
                                        ? patternIds.value(demand.patternUuid)
                                        : constantName;
            QString line =
                QStringLiteral(" %1\t%2\t%3")
                    .arg(junction.id, epanetExactNumber(demand.baseDemandM3PerH), pattern);
            // The engine holds 31 bytes of a name; the export tells of the cut.
            if (!demand.categoryName.isEmpty())
                line += QStringLiteral("\t;") + epanetLineTextWithin(demand.categoryName, epanetNameBytes);
            lines.append(line);
        }
    }
    // The replaced range reaches up to the next header, so the blank line between the sections has
    // to be written again.
    lines.append(QString());
    return lines;
}

// Runs of the engine's separators become one blank, with none at the ends;
// other blanks, such as a no-break space inside an ID, stay.
QString simplifiedLine(const QString& line)
{
    QString simplified;
    simplified.reserve(line.size());
    bool gap = false;
    for (const QChar c : line) {
        if (isInpTokenSeparator(c)) {
            // A gap is only noted here and written before the next character. Leading separators
            // leave it false because nothing has been written yet, and trailing ones are never
            // followed by a character.
            gap = !simplified.isEmpty();
            continue;
        }
        if (gap)
            simplified += QLatin1Char(' ');
        gap = false;
        simplified += c;
    }
    return simplified;
}

// What the report says about the friction factor. A limit or precision without a value gets no
// line, and while enabled is false the stored ones are not written either.
struct FrictionField {
    bool enabled = false;
    std::optional<int> precision;
    std::optional<double> below;
    std::optional<double> above;
};

void overlayFrictionCommand(const QStringList& tokens, FrictionField& field)
{
    // The bare keyword counts as YES.
    if (tokens.size() == 1) {
        field.enabled = true;
        return;
    }
    const QString qualifier = tokens.at(1).toUpper();
    if (qualifier == QLatin1String("YES") || qualifier == QLatin1String("NO")) {
        field.enabled = qualifier == QLatin1String("YES");
        return;
    }
    if (tokens.size() < 3)
        return;
    const std::optional<double> value = epanet_inp_import::parseInpNumber(tokens.at(2));
    if (!value)
        return;
    // PRECISION also switches the field on, whereas BELOW and ABOVE only store their limit. After
    // F-FACTOR NO, a BELOW command therefore leaves the field off.
    if (qualifier == QLatin1String("PRECISION")) {
        field.precision = int(std::lround(*value));
        field.enabled = true;
    } else if (qualifier == QLatin1String("BELOW")) {
        field.below = *value;
    } else if (qualifier == QLatin1String("ABOVE")) {
        field.above = *value;
    }
}

QStringList frictionLines(const FrictionField& field)
{
    const QString keyword = QStringLiteral("F-FACTOR");
    // NO stands alone, since the other settings have no use for a field that is off.
    if (!field.enabled)
        return {keyword + QStringLiteral(" NO")};
    QStringList lines{keyword + QStringLiteral(" YES")};
    if (field.precision)
        lines.append(keyword + QStringLiteral(" PRECISION %1").arg(*field.precision));
    if (field.below)
        lines.append(keyword + QStringLiteral(" BELOW %1").arg(epanetExactNumber(*field.below)));
    if (field.above)
        lines.append(keyword + QStringLiteral(" ABOVE %1").arg(epanetExactNumber(*field.above)));
    return lines;
}

bool isFrictionLine(const QString& line)
{
    // Comment and blank lines have no tokens and so never match.
    const QStringList tokens = inpLineTokens(line);
    return !tokens.isEmpty()
           && tokens.first().compare(QLatin1String("F-FACTOR"), Qt::CaseInsensitive) == 0;
}

void removeSection(QStringList& lines, const QString& header)
{
    // Unlike findSection, this takes out every section of the name. Each removal shifts the lines
    // below it, so the search starts afresh each time.
    for (Section section = findSection(lines, header); section.header >= 0;
         section = findSection(lines, header))
        lines.remove(section.header, section.end - section.header);
}

// The engine keeps reaction coefficients per pipe and tank, but the project
// built by calls has global coefficients of 0, so its writer lists every pipe
// and a file read back holds overrides everywhere. The model's globals and
// its overrides are written instead.
QStringList reactionLines(const NetworkHydraulic& network)
{
    // The header is part of these lines because preserveReactions removes the old section together
    // with its header.
    QStringList lines{QStringLiteral("[REACTIONS]"),
                      QStringLiteral(" ORDER BULK %1").arg(epanetExactNumber(network.reactionBulkOrder)),
                      QStringLiteral(" ORDER WALL %1").arg(epanetExactNumber(network.reactionWallOrder)),
                      QStringLiteral(" ORDER TANK %1").arg(epanetExactNumber(network.reactionTankOrder)),
                      QStringLiteral(" GLOBAL BULK %1").arg(epanetExactNumber(network.reactionGlobalBulkCoefficient)),
                      QStringLiteral(" GLOBAL WALL %1").arg(epanetExactNumber(network.reactionGlobalWallCoefficient))};
    if (network.reactionLimitingConcentrationMgPerL > 0.0)
        lines.append(QStringLiteral(" LIMITING POTENTIAL %1").arg(epanetExactNumber(network.reactionLimitingConcentrationMgPerL)));
    if (network.reactionRoughnessCorrelation != 0.0)
        lines.append(QStringLiteral(" ROUGHNESS CORRELATION %1").arg(epanetExactNumber(network.reactionRoughnessCorrelation)));
    const auto line = [&lines](const char* kind, const QString& id, double value) {
        lines.append(QStringLiteral(" %1\t%2\t%3").arg(QLatin1String(kind), id, epanetExactNumber(value)));
    };
    for (const HydraulicLinkPipe& pipe : network.pipes) {
        if (pipe.overrideBulkReaction)
            line("BULK", pipe.id, pipe.bulkReactionCoefficient);
        if (pipe.overrideWallReaction)
            line("WALL", pipe.id, pipe.wallReactionCoefficient);
    }
    // The file has one global bulk coefficient for pipes and tanks.
    const bool tankGlobalDiffers = network.reactionGlobalTankBulkCoefficient != network.reactionGlobalBulkCoefficient;
    // With a global bulk coefficient of -0.5 and a tank one of -0.3, each tank without an override
    // gets its own line with -0.3. When both are equal no such line is needed, as GLOBAL BULK
    // covers the tanks.
    for (const HydraulicNodeTank& tank : network.tanks) {
        if (tank.overrideBulkReaction)
            line("TANK", tank.id, tank.bulkReactionCoefficient);
        else if (tankGlobalDiffers)
            line("TANK", tank.id, network.reactionGlobalTankBulkCoefficient);
    }
    lines.append(QString());
    return lines;
}

QStringList mapLines(const NetworkHydraulic& network, QList<HydraulicSimulationDiagnostic>& cuts)
{
    // Labels name their anchor by UUID, so the nodes of all three kinds are collected to find the
    // ID for the file.
    ThrowingHash<QUuid, QString> nodeIds;
    for (const HydraulicNodeJunction& node : network.junctions)
        nodeIds.insert(node.uuid, node.id);
    for (const HydraulicNodeReservoir& node : network.reservoirs)
        nodeIds.insert(node.uuid, node.id);
    for (const HydraulicNodeTank& node : network.tanks)
        nodeIds.insert(node.uuid, node.id);
    QStringList lines;
    if (!network.mapLabels.isEmpty()) {
        lines.append(QStringLiteral("[LABELS]"));
        for (const HydraulicMapLabel& label : network.mapLabels) {
            const QString position = QStringLiteral("%1 %2 \"")
                                         .arg(number(label.coordinate.longitude, 15),
                                              number(label.coordinate.latitude, 15));
            // The closing quote and the anchor's ID are put together before the text is fitted,
            // because they use up part of the line. With 30 bytes before the text and 5 after it,
            // 987 bytes remain for the label.
            QString end = QStringLiteral("\"");
            if (!label.anchorNodeUuid.isNull() && nodeIds.contains(label.anchorNodeUuid))
                end += QStringLiteral(" %1").arg(nodeIds.value(label.anchorNodeUuid));
            const TextOwner owner{HydraulicSimulationStatusEnums::EntityType::None, label.id, label.uuid,
                                  QStringLiteral("A map label text")};
            // Quotes are replaced before the text is cut, so one label can give two warnings.
            lines.append(position + fitLine(position, labelText(label.text, owner, cuts), end, owner, cuts) + end);
        }
        lines.append(QString());
    }
    const HydraulicMapBackdrop& backdrop = network.mapBackdrop;
    // This section is written even without a backdrop, because the unit of the map coordinates is
    // stated in it.
    lines.append(QStringLiteral("[BACKDROP]"));
    if (backdrop.present) {
        lines.append(QStringLiteral("DIMENSIONS %1 %2 %3 %4")
                         .arg(number(backdrop.lowerLeft.longitude, 15),
                              number(backdrop.lowerLeft.latitude, 15),
                              number(backdrop.upperRight.longitude, 15),
                              number(backdrop.upperRight.latitude, 15)));
    }
    // All positions here are longitudes and latitudes, whatever unit the map had before.
    lines.append(QStringLiteral("UNITS DEGREES"));
    if (backdrop.present) {
        const QString file = QStringLiteral("FILE ");
        const TextOwner owner{HydraulicSimulationStatusEnums::EntityType::Network, network.name, network.uuid,
                              QStringLiteral("The backdrop file name")};
        lines.append(file + fitLine(file, epanetSingleLineText(backdrop.imageFile), QString(), owner, cuts));
        // Checked on the finished line, after any cut, so the warning quotes what the file really
        // holds.
        warnCommentCut(lines.last(), owner, cuts);
        lines.append(QStringLiteral("OFFSET %1 %2")
                         .arg(number(backdrop.offsetX, 15), number(backdrop.offsetY, 15)));
    }
    lines.append(QString());
    return lines;
}

QString coordinateLine(const QString& id, const CoordinateWGS84& position)
{
    // Longitude comes first, as the x value. Node and vertex lines share this form.
    return QStringLiteral(" %1\t%2\t%3")
        .arg(id, number(position.longitude, 15), number(position.latitude, 15));
}

template <typename Entity>
void addNodePositions(const RecordList<Entity>& nodes, ThrowingHash<QString, CoordinateWGS84>& positions)
{
    // Keyed by ID, the only thing a line of the text tells about its node. The three node lists go
    // into one table because [COORDINATES] mixes them.
    for (const Entity& node : nodes)
        positions.insert(node.id, node.coordinate);
}

template <typename Link>
void addVertices(const RecordList<Link>& links, ThrowingHash<QString, QList<HydraulicLinkVertex>>& vertices)
{
    // Links without vertices are entered with an empty list.
    for (const Link& link : links)
        vertices.insert(link.id, link.vertices);
}

// Rewrites in place the data lines of a section: rewrite gets each line's
// first token, its ID as the engine reads it, and the line, which it may
// change.
template <typename Rewrite>
void rewriteSection(QStringList& lines, const QString& header, Rewrite rewrite)
{
    const Section section = findSection(lines, header);
    // A missing section has header -1, which ends the loop before a line is touched. Lines are
    // changed but never added or removed, so the bounds hold throughout.
    for (qsizetype i = section.first; section.header >= 0 && i < section.end; ++i) {
        const QString id = epanet_inp_import::inpFirstToken(lines.at(i));
        // Blank and comment lines have no ID and stay as they are.
        if (!id.isEmpty())
            rewrite(id, lines[i]);
    }
}

// A coordinate line written again where the lookup has a position for its ID.
template <typename Lookup>
auto coordinateRewrite(Lookup lookup)
{
    // The lookup runs once for each data line, from top to bottom, and the counting of vertices in
    // preciseMapCoordinates depends on that. An ID without a position keeps its line.
    return [lookup](const QString& id, QString& line) mutable {
        if (const std::optional<CoordinateWGS84> position = lookup(id))
            line = coordinateLine(id, *position);
    };
}

// The same for the columns of the engine's writer, which separates them by
// tabs and ends a line with its comment.
template <typename Rewrite>
QString rewriteSectionColumns(const QString& text, const QString& header, Rewrite rewrite)
{
    // Columns are cut at tabs only, so their padding and any blanks inside them survive. When
    // rewrite returns false its changes to the columns are discarded and the line stays exactly as
    // it was.
    QStringList lines = splitLines(text);
    rewriteSection(lines, header, [&rewrite](const QString& id, QString& line) {
        QStringList columns = line.split(QLatin1Char('\t'));
        if (rewrite(id, columns))
            line = columns.join(QLatin1Char('\t'));
    });
    return joinLines(lines);
}

QString column(double value)
{
    // Short numbers are padded with blanks to 12 characters to keep the columns aligned; longer
    // ones are never cut.
    return epanetExactNumber(value).leftJustified(12);
}

// One column of a section's lines with the number of the line's ID.
QString rewriteColumn(const QString& text, const QString& header, qsizetype index,
                      const ThrowingHash<QString, double>& numbers)
{
    return rewriteSectionColumns(text, header, [&](const QString& id, QStringList& columns) {
        const double* found = numbers.find(id);
        // The index counts from 0, the ID being column 0. Lines with an unknown ID or too few
        // columns are left alone.
        if (!found || columns.size() <= index)
            return false;
        columns[index] = column(*found);
        return true;
    });
}

// The second column, the elevation or head of the line's node.
template <typename Nodes>
QString rewriteElevations(const QString& text, const QString& header, const Nodes& nodes)
{
    // The same column holds a junction's or tank's elevation and a reservoir's head, so one
    // function serves all three sections.
    ThrowingHash<QString, double> elevations;
    for (const auto& node : nodes)
        elevations.insert(node.id, resolvedNodeHeightM(node));
    return rewriteColumn(text, header, 1, elevations);
}

} // namespace

HydraulicSimulationDiagnostic exportTextWarning(const TextOwner& owner, const QString& message)
{
    // Callers supply only the owner and the message; all other fields are the same for each export
    // warning. Such a warning reports a changed text and does not stop the export.
    HydraulicSimulationDiagnostic warning;
    warning.severity = HydraulicSimulationDiagnosticSeverity::Warning;
    warning.stage = HydraulicSimulationStatusEnums::Stage::GenerateReport;
    warning.operation = HydraulicSimulationStatusEnums::Operation::GenerateReport;
    warning.entityType = owner.entityType;
    warning.entityId = owner.entityId;
    warning.entityUuid = owner.entityUuid;
    warning.message = message;
    warning.backend = QStringLiteral("EPANET");
    return warning;
}

QString preciseMapCoordinates(const QString& text, const NetworkHydraulic& network)
{
    // The tables are built once and then searched by ID, so the whole model is not walked again
    // for each line.
    ThrowingHash<QString, CoordinateWGS84> positions;
    addNodePositions(network.junctions, positions);
    addNodePositions(network.reservoirs, positions);
    addNodePositions(network.tanks, positions);
    ThrowingHash<QString, QList<HydraulicLinkVertex>> vertices;
    addVertices(network.pipes, vertices);
    addVertices(network.pumps, vertices);
    addVertices(network.valves, vertices);
    QStringList lines = splitLines(text);
    rewriteSection(lines, QStringLiteral("[COORDINATES]"),
                   coordinateRewrite([&](const QString& id) -> std::optional<CoordinateWGS84> {
                       // A node the model does not know keeps the coordinates already in the text.
                       if (!positions.contains(id))
                           return std::nullopt;
                       return positions.value(id);
                   }));
    // The k-th vertex line of a link is its k-th vertex.
    ThrowingHash<QString, qsizetype> written;
    rewriteSection(lines, QStringLiteral("[VERTICES]"),
                   coordinateRewrite([&](const QString& id) -> std::optional<CoordinateWGS84> {
                       // The count is kept for each link, so the lines of different links may be
                       // mixed. The third line of one link takes the vertex at index 2.
                       const qsizetype k = written.value(id, 0);
                       written.insert(id, k + 1);
                       const QList<HydraulicLinkVertex> list = vertices.value(id);
                       // Lines beyond the model's vertices, and those of unknown links, stay
                       // unchanged.
                       if (k >= list.size())
                           return std::nullopt;
                       return list.at(k).coordinate;
                   }));
    return joinLines(lines);
}

QString normalizeSavedRuleFillDrainTimes(const QString& text)
{
    QStringList lines = splitLines(text);
    const Section rules = findSection(lines, QStringLiteral("[RULES]"));
    // Each rule line is replaced by one line, so the bounds stay right. Without a [RULES] section
    // the test of header stops the loop at once.
    for (qsizetype i = rules.first; rules.header >= 0 && i < rules.end; ++i)
        lines[i] = normalizeRuleLine(lines.at(i));
    return joinLines(lines);
}

QString preserveDemandCategories(const QString& text, const NetworkHydraulic& network)
{
    QStringList lines = splitLines(text);
    const Section demands = findSection(lines, QStringLiteral("[DEMANDS]"));
    // No section is created when the text has none.
    if (demands.header < 0)
        return text;
    // The header stays and everything below it is built anew from the model, comments included.
    return joinLines(replaceLines(lines, demands.first, demands.end, demandLines(network)));
}

QString insertDefaultPatternSentinel(const QString& text, const QString& sentinel)
{
    QStringList lines = splitLines(text);
    const Section options = findSection(lines, QStringLiteral("[OPTIONS]"));
    if (options.header < 0)
        return text;
    // The line goes in directly below the header, ahead of the options already there. No other
    // option line is changed.
    lines.insert(options.first, QStringLiteral(" PATTERN             %1").arg(sentinel));
    return joinLines(lines);
}

QString reportCommandKey(const QString& line)
{
    // Two commands with the same key set the same thing, and mergeReportCommands then lets the
    // newer one replace the older.
    const QStringList tokens = inpLineTokens(line);
    if (tokens.isEmpty())
        return QString();
    const QString first = tokens.at(0).toUpper();
    if (tokens.size() == 1)
        return first;
    const QString second = tokens.at(1).toUpper();
    static const QStringList qualifiers{QStringLiteral("YES"), QStringLiteral("NO"),
                                        QStringLiteral("PRECISION"), QStringLiteral("BELOW"),
                                        QStringLiteral("ABOVE")};
    // The number is left out of the key, so PRESSURE PRECISION 2 and Pressure Precision 4 both
    // give PRESSURE PRECISION. YES and NO remain in it, so a NO does not remove an earlier YES but
    // is added after it.
    if (qualifiers.contains(second))
        return first + QLatin1Char(' ') + second;
    // The file name is left out, so that a new FILE command replaces the old one whatever its
    // name.
    if (first == QLatin1String("FILE"))
        return first;
    // For other commands the full text is the key, and only an identical command, apart from case
    // and spacing, is replaced.
    return tokens.join(QLatin1Char(' ')).toUpper();
}

QString mergeReportCommands(const QString& text, const QStringList& commands)
{
    QStringList lines = splitLines(text);
    const Section report = findSection(lines, QStringLiteral("[REPORT]"));
    if (report.header < 0)
        return text;
    // Tracks the section's end as lines go and come. From 13, one removal makes it 12, and the new
    // line goes in at 12 and makes it 13 again.
    qsizetype end = report.end;
    for (const QString& command : commands) {
        const QString simplified = simplifiedLine(epanetSingleLineText(command));
        if (simplified.isEmpty())
            continue;
        // A command the engine reads no token of, a comment, replaces nothing.
        const QString key = reportCommandKey(simplified);
        // Running backwards keeps a removal from shifting lines still to be looked at. Lines added
        // by earlier commands lie inside the range as well, so of two commands with one key the
        // later one stays.
        for (qsizetype i = end - 1; !key.isEmpty() && i >= report.first; --i) {
            if (reportCommandKey(lines.at(i)) == key) {
                lines.removeAt(i);
                --end;
            }
        }
        lines.insert(end++, QLatin1Char(' ') + simplified);
    }
    return joinLines(lines);
}

QString preservePressureLimits(const QString& text, const HydraulicSimulationReportField& pressure,
                              const EpanetInpSourceUnits& units)
{
    QStringList lines = splitLines(text);
    const Section report = findSection(lines, QStringLiteral("[REPORT]"));
    // Finds the number in the file's unit that the reader turns back into the same metres.
    // Dividing by read(1.0) gives the starting value: at about 0.7034 m per psi, a limit of 14.07
    // m starts from about 20.
    const auto fileNumber = [&units](double metres) {
        const auto read = [&units](double value) {
            return epanet_inp_import::canonicalThreshold(epanet_inp_import::ReportField::Pressure, value, units);
        };
        return epanetExactNumber(zarvo::engine::readbackvalue(metres, metres / read(1.0), read));
    };
    for (qsizetype i = report.first; report.header >= 0 && i < report.end; ++i) {
        const QString key = reportCommandKey(lines.at(i));
        std::optional<double> limit;
        if (key == QLatin1String("PRESSURE BELOW"))
            limit = pressure.below;
        else if (key == QLatin1String("PRESSURE ABOVE"))
            limit = pressure.above;
        // Empty for other report lines and for a limit the model does not set; both keep their
        // text.
        if (!limit)
            continue;
        // Separators at the end are dropped first, so that the last blank is the one before the
        // number. PRESSURE BELOW 20.00 keeps its two words and gets the exact number.
        const QString line = judged(lines.at(i)).toString();
        lines[i] = QLatin1Char(' ') + line.left(line.lastIndexOf(QLatin1Char(' ')) + 1) + fileNumber(*limit);
    }
    return joinLines(lines);
}

QString preserveFrictionReportField(const QString& text,
                                    const HydraulicSimulationReportOptions& options)
{
    // The model's report options come first and the raw commands are laid over them in order, so
    // the last command wins.
    FrictionField field{options.frictionFactor.enabled, options.frictionFactor.precision,
                        options.frictionFactor.below, options.frictionFactor.above};
    for (const QString& command : options.backendCommands) {
        const QStringList tokens = inpLineTokens(command);
        if (!tokens.isEmpty()
            && tokens.first().compare(QLatin1String("F-FACTOR"), Qt::CaseInsensitive) == 0)
            overlayFrictionCommand(tokens, field);
    }
    QStringList lines = splitLines(text);
    const Section report = findSection(lines, QStringLiteral("[REPORT]"));
    if (report.header < 0)
        return text;
    qsizetype end = report.end;
    // Every F-FACTOR line goes, including any that mergeReportCommands has added from the same
    // commands; otherwise the old and the combined settings would stand side by side. Going
    // backwards keeps the remaining indexes right.
    for (qsizetype i = end - 1; i >= report.first; --i) {
        if (isFrictionLine(lines.at(i))) {
            lines.removeAt(i);
            --end;
        }
    }
    // At least one line is always written, a plain NO when the field is off.
    for (const QString& line : frictionLines(field))
        lines.insert(end++, QLatin1Char(' ') + line);
    return joinLines(lines);
}

QString preserveReactions(const QString& text, const NetworkHydraulic& network)
{
    QStringList lines = splitLines(text);
    // The place is noted before the removal and stays right after it, because further sections of
    // this name can only lie below the first.
    const qsizetype at = findSection(lines, QStringLiteral("[REACTIONS]")).header;
    if (at < 0)
        return text;
    removeSection(lines, QStringLiteral("[REACTIONS]"));
    return joinLines(replaceLines(lines, at, at, reactionLines(network)));
}

QString preserveNodeElevations(const QString& text, const NetworkHydraulic& network)
{
    // Each pass works on the result of the one before, so leaving one out of the chain would lose
    // the earlier changes.
    const QString junctions = rewriteElevations(text, QStringLiteral("[JUNCTIONS]"), network.junctions);
    const QString reservoirs = rewriteElevations(junctions, QStringLiteral("[RESERVOIRS]"), network.reservoirs);
    return rewriteElevations(reservoirs, QStringLiteral("[TANKS]"), network.tanks);
}

QString preservePipeRoughness(const QString& text, const NetworkHydraulic& network)
{
    ThrowingHash<QString, double> roughness;
    // The roughness is taken for the network's headloss formula, since the meaning of this column
    // in an EPANET file depends on that formula.
    for (const HydraulicLinkPipe& pipe : network.pipes)
        roughness.insert(pipe.id, hydraulicPipeRoughness(pipe, network.headlossFormula));
    // ID, start and end node, length, diameter, roughness.
    return rewriteColumn(text, QStringLiteral("[PIPES]"), 5, roughness);
}

QString preserveTankValues(const QString& text, const NetworkHydraulic& network)
{
    // Holds pointers to the network's own tanks, which stay valid because the table does not
    // outlive this call.
    ThrowingHash<QString, const HydraulicNodeTank*> tanks;
    for (const HydraulicNodeTank& tank : network.tanks)
        tanks.insert(tank.id, &tank);
    // ID, elevation, initial, minimum and maximum level, diameter, minimum volume.
    return rewriteSectionColumns(text, QStringLiteral("[TANKS]"), [&tanks](const QString& id, QStringList& columns) {
        // An ID unknown to the model gives a null pointer, and its line is kept. The elevation in
        // column 1 is left to preserveNodeElevations.
        const HydraulicNodeTank* tank = tanks.value(id);
        if (tank == nullptr || columns.size() < 7)
            return false;
        columns[2] = column(tank->waterLevelInitialM);
        columns[3] = column(tank->waterLevelMinimumM);
        columns[4] = column(tank->waterLevelMaximumM);
        // A diameter from an area or a volume is the engine's own.
        if (tank->geometryInputType == HydraulicNodeTankGeometryInputType::Cylindrical
            || tank->geometryInputType == HydraulicNodeTankGeometryInputType::VolumeCurve)
            columns[5] = column(tank->diameterM);
        columns[6] = column(tank->minimumVolumeM3);
        return true;
    });
}

QString preserveClosedPumpSpeeds(const QString& text, const NetworkHydraulic& network)
{
    ThrowingHash<QString, double> speeds;
    for (const HydraulicLinkPump& pump : network.pumps) {
        // Only pumps that start switched off are collected; lines of all others keep the speed the
        // engine wrote.
        if (pump.initialStatus == HydraulicLinkPumpInitialStatus::Off)
            speeds.insert(pump.id, pump.initialSpeed);
    }
    // The engine holds a closed pump at speed 0 and writes that speed.
    return rewriteSectionColumns(text, QStringLiteral("[PUMPS]"), [&speeds](const QString& id, QStringList& columns) {
        if (!speeds.contains(id))
            return false;
        // All old SPEED entries are removed first, or the speed of 0 would remain beside the
        // model's value.
        columns.removeIf([](const QString& column) {
            return column.trimmed().startsWith(QLatin1String("SPEED "), Qt::CaseInsensitive);
        });
        const double speed = speeds.value(id);
        // A speed of 1 is the format's default and needs no entry.
        if (speed != 1.0) {
            // The line may end with a comment column, and an entry after the semicolon would be
            // read as part of it. SPEED 0.8 therefore goes in just before that column, or at the
            // end where there is none.
            qsizetype at = columns.size();
            if (at > 1 && columns.last().startsWith(QLatin1Char(';')))
                --at;
            columns.insert(at, QStringLiteral("SPEED ") + epanetExactNumber(speed));
        }
        return true;
    });
}

QString preserveMapLayoutSections(const QString& text, const NetworkHydraulic& network,
                                  QList<HydraulicSimulationDiagnostic>& cuts)
{
    QStringList lines = splitLines(text);
    removeSection(lines, QStringLiteral("[LABELS]"));
    removeSection(lines, QStringLiteral("[BACKDROP]"));
    // Searched only after both removals, which may have shifted the lines. The new sections go in
    // before [END], where EPANET stops reading, or at the end of a text without that header.
    qsizetype at = findSection(lines, QStringLiteral("[END]")).header;
    if (at < 0)
        at = lines.size();
    return joinLines(replaceLines(lines, at, at, mapLines(network, cuts)));
}

} // namespace epanet_inp_export
