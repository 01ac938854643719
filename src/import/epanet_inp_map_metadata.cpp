/*
 * Reads each line of an input file's source text once and sends it by section to its own reader:
 * label lines are matched against one pattern, backdrop lines are handled by their first word, and
 * vertex lines are only checked. What is read goes into the SourceMapMetadata, while a line that a
 * reader rejects becomes a warning on the result, so the walk goes on and no status is returned.
 * Label and backdrop positions pass through parseDouble, which accepts finite numbers only.
 */
#include "import/epanet_inp_map_metadata.h"

#include "import/epanet_inp_source_text.h"

#include "simulation/adapter/epanet_single_line_text.h"
#include "simulation/adapter/epanet_status_helpers.h"

#include "engine/keywords.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

using namespace HydraulicSimulationStatusEnums;
namespace Section = zarvo::engine::Section;

namespace epanet_inp_import {

namespace {

// The true marks each of these warnings as lossy, since something of the file was dropped or
// changed. The detail is the offending line or token.
void warn(EpanetResultImport& result, const QString& message, const QString& detail)
{
    appendGeometryDiagnostic(result, HydraulicSimulationDiagnosticSeverity::Warning, message,
                             QStringList{detail}, true);
}

void readLabel(const QString& line, EpanetResultImport& result, SourceMapMetadata& metadata)
{
    // Split where the engine splits tokens, so a no-break space stays inside
    // an anchor's ID.
    static const QRegularExpression pattern(QString::fromLatin1(
        R"re(^[ \t\r\n]*([^ \t\r\n]+)[ \t\r\n]+([^ \t\r\n]+)[ \t\r\n]+"([^"]*)"(?:[ \t\r\n]+([^ \t\r\n]+))?[ \t\r\n]*$)re"));
    const QRegularExpressionMatch match = pattern.match(line);
    if (!match.hasMatch()) {
        warn(result, QStringLiteral("An EPANET map label could not be parsed and was skipped."),
             line);
        return;
    }
    // The label is built locally and appended last, so a bad coordinate leaves no half-filled
    // entry in the list.
    SourceMapLabel label;
    if (!parseDouble(match.captured(1), label.x) || !parseDouble(match.captured(2), label.y)) {
        warn(result,
             QStringLiteral("An EPANET map label contains invalid coordinates and was skipped."),
             line);
        return;
    }
    // A line break inside the text is the blank an export writes for it.
    label.text = epanetSingleLineText(match.captured(3));
    label.anchorNodeId = match.captured(4);
    metadata.labels.append(label);
}

// The engine passes over a vertex whose position is no finite number; a
// text too small for a double, such as 1e-400, reads as 0 there.
void checkVertex(const InpSourceText& text, const InpSourceLine& line, EpanetResultImport& result)
{
    // Token 0 is the link's ID, tokens 1 and 2 the position. Nothing is stored here, and a line of
    // fewer than three tokens passes without a warning.
    const InpLineTokens& tokens = line.tokens;
    if (tokens.size() < 3 || (inpTokenNumber(tokens.at(1)) && inpTokenNumber(tokens.at(2))))
        return;
    warn(result,
         QStringLiteral("A vertex of link %1 is not at a finite position and was dropped.").arg(text.token(line, 0)),
         text.decode(line.raw).trimmed());
}

// The whole word must match, in any case: Feet is known, FT falls through to Arbitrary. readUnits
// takes Arbitrary as the sign of an unknown word, while NONE is a known one and gives no warning.
EpanetImportMapUnits mapUnits(const QString& token)
{
    const QString upper = token.toUpper();
    if (upper == QLatin1String("METERS"))
        return EpanetImportMapUnits::Meters;
    if (upper == QLatin1String("FEET"))
        return EpanetImportMapUnits::Feet;
    if (upper == QLatin1String("DEGREES"))
        return EpanetImportMapUnits::Degrees;
    if (upper == QLatin1String("NONE"))
        return EpanetImportMapUnits::None;
    return EpanetImportMapUnits::Arbitrary;
}

void readUnits(const QStringList& tokens, EpanetResultImport& result, SourceMapMetadata& metadata)
{
    metadata.unitsDeclared = true;
    // The word is kept as written beside the enum, so an unknown unit is not lost when it becomes
    // Arbitrary.
    metadata.unitsText = tokens.at(1);
    metadata.units = mapUnits(tokens.at(1));
    if (metadata.units == EpanetImportMapUnits::Arbitrary) {
        warn(result,
             QStringLiteral("Unknown EPANET backdrop units were treated as arbitrary map units."),
             tokens.at(1));
    }
    if (tokens.size() < 3)
        return;
    bool ok = false;
    const int code = tokens.at(2).toInt(&ok, 10);
    // UNITS METERS 3857 declares code 3857. A 0 takes neither branch, so it leaves the code
    // undeclared without a warning; -5, abc or a number too large for an int is warned.
    if (ok && code > 0) {
        metadata.epsgDeclared = true;
        metadata.epsgCode = code;
    } else if (!ok || code < 0) {
        warn(
            result,
            QStringLiteral("The EPANET backdrop coordinate-reference token is not a valid positive "
                           "EPSG code and was ignored."),
            tokens.at(2));
    }
}

void readDimensions(const QString& line, const QStringList& tokens, EpanetResultImport& result,
                    SourceMapMetadata& metadata)
{
    // All four numbers are parsed into a local array first, so one bad number leaves both corners
    // as they were. The caller has checked that five tokens are there.
    double values[4] = {};
    for (int i = 0; i < 4; ++i) {
        if (!parseDouble(tokens.at(i + 1), values[i])) {
            warn(result,
                 QStringLiteral("EPANET backdrop dimensions contain invalid coordinates and were "
                                "skipped."),
                 line);
            return;
        }
    }
    metadata.lowerLeft = EpanetImportSourcePoint{values[0], values[1]};
    metadata.upperRight = EpanetImportSourcePoint{values[2], values[3]};
}

// The file name keeps its inner blanks.
QString fileValue(const QString& line)
{
    // Works on the line, not on its tokens, which would split the name: FILE my map.png gives my
    // map.png.
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line.at(i).isSpace())
            return line.mid(i + 1).trimmed();
    }
    return QString();
}

void readBackdropLine(const QString& line, const QStringList& tokens, EpanetResultImport& result,
                      SourceMapMetadata& metadata)
{
    // An empty token list gives an empty keyword, which matches nothing. The size tests below let
    // the readers index their tokens unchecked; a line with too few words or an unknown keyword is
    // passed over silently.
    const QString keyword = tokens.value(0).toUpper();
    if (keyword == QLatin1String("UNITS") && tokens.size() >= 2) {
        readUnits(tokens, result, metadata);
    } else if (keyword == QLatin1String("DIMENSIONS") && tokens.size() >= 5) {
        readDimensions(line, tokens, result, metadata);
    } else if (keyword == QLatin1String("FILE") && tokens.size() >= 2) {
        metadata.file = fileValue(line);
    } else if (keyword == QLatin1String("OFFSET") && tokens.size() >= 3) {
        // parseDouble writes its target even when it fails, so one bad part has to reset the whole
        // point: OFFSET 5 abc would otherwise leave 5 in x.
        const bool x = parseDouble(tokens.at(1), metadata.offset.x);
        const bool y = parseDouble(tokens.at(2), metadata.offset.y);
        if (!x || !y) {
            warn(result,
                 QStringLiteral("EPANET backdrop offset contains invalid coordinates and was "
                                "ignored."),
                 line);
            metadata.offset = EpanetImportSourcePoint{};
        }
    }
}

} // namespace

bool parseDouble(const QString& text, double& value)
{
    bool ok = false;
    value = text.toDouble(&ok);
    return ok && std::fabs(value) <= std::numeric_limits<double>::max();
}

void parseSourceMapMetadata(const InpSourceText& text, EpanetResultImport& result, SourceMapMetadata& metadata)
{
    metadata.backdropSeen = text.hasSection(Section::Backdrop);
    for (const InpSourceLine& line : text.lines()) {
        const QString content = inpQuotedLineContent(text.decode(line.raw));
        switch (line.section) {
        case Section::Labels: readLabel(content, result, metadata); break;
        case Section::Vertices: checkVertex(text, line, result); break;
        case Section::Backdrop: readBackdropLine(content, text.tokens(line), result, metadata); break;
        default: break;
        }
    }
}

// Files each geometry message under the network as a whole, so the message or the details must
// name the label, link or line concerned.
void appendGeometryDiagnostic(EpanetResultImport& result,
                              HydraulicSimulationDiagnosticSeverity severity,
                              const QString& message, const QStringList& details, bool lossy)
{
    appendEpanetImportDiagnostic(result, severity, Operation::SetEntityGeometry,
                                 EntityType::Network, QStringLiteral("INP geometry import"),
                                 message, details, lossy);
}

} // namespace epanet_inp_import
