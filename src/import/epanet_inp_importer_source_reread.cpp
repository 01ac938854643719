#include "import/epanet_inp_importer_steps.h"
#include "import/epanet_inp_source_text.h"
#include "import/epanet_inp_source_units.h"

#include "simulation/adapter/epanet_status_helpers.h"

using namespace HydraulicSimulationStatusEnums;

namespace epanet_inp_import {

namespace {

// A speed or a numeric status setting: finite and not negative.
std::optional<double> pumpSpeedValue(const QString& text)
{
    const std::optional<double> value = parseFiniteInpNumber(text);
    if (!value || *value < 0.0)
        return std::nullopt;
    return value;
}

HydraulicSimulationStatus pumpFailure(const QString& pumpId, const QString& message)
{
    return importFailure(EntityType::Pump, pumpId, QUuid(), message);
}

HydraulicSimulationStatus readPumpLine(const QString& line, QHash<QString, double>& speeds)
{
    const QStringList tokens = inpLineTokens(line);
    if (tokens.size() < 4)
        return pumpFailure(QString(),
                           QStringLiteral("Could not parse a source INP pump definition"));
    const QString& pumpId = tokens.at(0);
    double speed = 1.0;
    for (qsizetype i = 3; i < tokens.size(); ++i) {
        if (tokens.at(i).compare(QLatin1String("SPEED"), Qt::CaseInsensitive) != 0)
            continue;
        if (i + 1 >= tokens.size())
            return pumpFailure(pumpId,
                               QStringLiteral("Source INP pump SPEED keyword has no value"));
        const std::optional<double> value = pumpSpeedValue(tokens.at(i + 1));
        if (!value)
            return pumpFailure(pumpId, QStringLiteral("Source INP pump SPEED value is invalid"));
        speed = *value;
        ++i;
    }
    speeds.insert(pumpId, speed);
    return makeEpanetSuccess();
}

HydraulicSimulationStatus readStatusLine(const QString& line, QHash<QString, double>& speeds)
{
    const QStringList tokens = inpLineTokens(line);
    if (tokens.size() < 2 || !speeds.contains(tokens.at(0)))
        return makeEpanetSuccess();
    // OPEN runs the pump at its nominal speed whatever [PUMPS] says, as the
    // engine reads it; CLOSED keeps the speed the pump has once switched on.
    if (tokens.at(1).startsWith(QLatin1String("OPEN"), Qt::CaseInsensitive)) {
        speeds.insert(tokens.at(0), 1.0);
        return makeEpanetSuccess();
    }
    const std::optional<double> number = parseInpNumber(tokens.at(1));
    if (!number)
        return makeEpanetSuccess(); // CLOSED and the like
    if (!pumpSpeedValue(tokens.at(1)))
        return pumpFailure(tokens.at(0),
                           QStringLiteral("Source INP pump [STATUS] setting is invalid"));
    speeds.insert(tokens.at(0), *number);
    return makeEpanetSuccess();
}

// The demand pass names sections by the text between the brackets.
bool isBracketedHeader(const QString& line)
{
    return line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'));
}

} // namespace

HydraulicSimulationStatus readSourcePumpSpeeds(const QString& path, QHash<QString, double>& speeds)
{
    QString errorText;
    const std::optional<QStringList> lines = readInpSourceLines(path, errorText);
    if (!lines) {
        return pumpFailure(
            QString(),
            QStringLiteral("Could not read the source INP [PUMPS] section: %1").arg(errorText));
    }
    // Pumps first, so the order of the two sections in the file does not matter.
    for (const QString& line : inpSectionLines(*lines, QStringLiteral("[PUMPS]"))) {
        const HydraulicSimulationStatus status = readPumpLine(line, speeds);
        if (!status.ok)
            return status;
    }
    for (const QString& line : inpSectionLines(*lines, QStringLiteral("[STATUS]"))) {
        const HydraulicSimulationStatus status = readStatusLine(line, speeds);
        if (!status.ok)
            return status;
    }
    return makeEpanetSuccess();
}

HydraulicSimulationStatus readSourceDemandJunctionIds(const QString& path, QSet<QString>& ids)
{
    QString errorText;
    const std::optional<QStringList> lines = readInpSourceLines(path, errorText);
    if (!lines) {
        return importFailure(
            EntityType::Junction, QString(), QUuid(),
            QStringLiteral("Could not read source INP junction demand definitions: %1")
                .arg(errorText));
    }
    QString section;
    for (const QString& raw : *lines) {
        const QString line = inpLineContent(raw, InpCommentStyle::FirstSemicolon);
        if (line.isEmpty())
            continue;
        if (isBracketedHeader(line)) {
            section = line.mid(1, line.size() - 2).trimmed().toUpper();
            continue;
        }
        const QStringList tokens = inpLineTokens(line);
        if ((section == QLatin1String("JUNCTIONS") && tokens.size() >= 3)
            || section == QLatin1String("DEMANDS"))
            ids.insert(tokens.at(0));
    }
    return makeEpanetSuccess();
}

HydraulicSimulationStatus readSourceTankValues(const QString& path, int flowUnits,
                                               QHash<QString, SourceTankValues>& tanks)
{
    QString errorText;
    const std::optional<QStringList> lines = readInpSourceLines(path, errorText);
    if (!lines) {
        return importFailure(
            EntityType::Tank, QString(), QUuid(),
            QStringLiteral("Could not read the source INP [TANKS] section: %1").arg(errorText));
    }
    // One multiplication from the file's number: going through the engine's
    // feet and back loses the last digits.
    const bool metric = isMetricEpanetFlowUnits(flowUnits);
    const double length = metric ? 1.0 : 0.3048;         // m per ft
    const double volume = metric ? 1.0 : 0.028316846592; // m3 per ft3
    const double factors[] = {length, length, length, length, volume};
    for (const QString& line : inpSectionLines(*lines, QStringLiteral("[TANKS]"))) {
        const QStringList tokens = inpLineTokens(line);
        SourceTankValues values;
        for (std::size_t i = 0; i < values.size(); ++i) {
            // ID and elevation come first.
            const qsizetype column = 2 + qsizetype(i);
            if (column >= tokens.size())
                break;
            if (const std::optional<double> number = parseFiniteInpNumber(tokens.at(column)))
                values[i] = *number * factors[i];
        }
        tanks.insert(tokens.at(0), values);
    }
    return makeEpanetSuccess();
}

} // namespace epanet_inp_import
