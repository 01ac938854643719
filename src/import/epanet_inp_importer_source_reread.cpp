#include "import/epanet_inp_importer_steps.h"
#include "import/epanet_inp_source_text.h"
#include "import/epanet_inp_source_units.h"

#include "simulation/adapter/epanet_project.h"
#include "simulation/adapter/epanet_status_helpers.h"

#include "engine/keywords.h"

using namespace HydraulicSimulationStatusEnums;
namespace Section = zarvo::engine::Section;

namespace epanet_inp_import {

namespace {

// A speed or a numeric status setting: a number not negative.
std::optional<double> pumpSpeedValue(QByteArrayView token)
{
    const std::optional<double> value = inpTokenNumber(token);
    if (!value || *value < 0.0)
        return std::nullopt;
    return value;
}

HydraulicSimulationStatus pumpFailure(const QString& pumpId, const QString& message)
{
    return importFailure(EntityType::Pump, pumpId, QUuid(), message);
}

// Keywords and values come in pairs after the two nodes, as the engine
// takes them; a lone keyword at the end is no pair. The engine passes over a
// line of fewer than three words: it makes no pump.
HydraulicSimulationStatus readPumpLine(const InpSourceText& text, const InpSourceLine& line,
                                       ThrowingHash<QString, double>& speeds)
{
    const InpLineTokens& tokens = line.tokens;
    if (tokens.size() < 3)
        return makeEpanetSuccess();
    const QString pumpId = text.token(line, 0);
    double speed = 1.0;
    for (qsizetype i = 4; i < tokens.size(); i += 2) {
        if (!inpTokenMatches(tokens.at(i - 1), "SPEE"))
            continue;
        const std::optional<double> value = pumpSpeedValue(tokens.at(i));
        if (!value)
            return pumpFailure(pumpId, QStringLiteral("Source INP pump SPEED value is invalid"));
        speed = *value;
    }
    speeds.insert(pumpId, speed);
    return makeEpanetSuccess();
}

// Only a line of one link changes a speed here; the import keeps the
// engine's speed of every pump that starts open.
HydraulicSimulationStatus readStatusLine(const InpSourceText& text, const InpSourceLine& line,
                                         ThrowingHash<QString, double>& speeds)
{
    const QString id = text.token(line, 0);
    if (line.tokens.size() != 2 || !speeds.contains(id))
        return makeEpanetSuccess();
    // OPEN runs the pump at its nominal speed whatever [PUMPS] says, as the
    // engine reads it; CLOSED keeps the speed the pump has once switched on.
    const QByteArrayView setting = line.tokens.at(1);
    if (inpTokenMatches(setting, "OPEN")) {
        speeds.insert(id, 1.0);
        return makeEpanetSuccess();
    }
    if (inpTokenMatches(setting, "CLOSED"))
        return makeEpanetSuccess();
    const std::optional<double> speed = pumpSpeedValue(setting);
    if (!speed)
        return pumpFailure(id, QStringLiteral("Source INP pump [STATUS] setting is invalid"));
    speeds.insert(id, *speed);
    return makeEpanetSuccess();
}

using EngineIndex = int (*)(EN_Project, const char*, int*);

// Engine index -> the number in one column of a section's lines, times
// factor, as one multiplication from the file's number; a line without that
// column or a number there gives none. The line's ID bytes are the engine's.
void readColumn(const EpanetProject& project, EngineIndex indexOf, const InpSourceText& text, int section,
                qsizetype column, double factor, EngineIndexedNumbers& numbers)
{
    for (const InpSourceLine* line : text.section(section)) {
        if (line->tokens.size() <= column)
            continue;
        int index = 0;
        const std::optional<double> number = inpTokenNumber(line->tokens.at(column));
        const InpTokenString id(line->tokens.first());
        if (!number || indexOf(project.handle(), id.data(), &index) != 0 || index <= 0)
            continue;
        if (numbers.size() <= std::size_t(index))
            numbers.resize(std::size_t(index) + 1);
        numbers[std::size_t(index)] = *number * factor;
    }
}

} // namespace

HydraulicSimulationStatus readSourcePumpSpeeds(const InpSourceText& text, ThrowingHash<QString, double>& speeds)
{
    // Pumps first, so the order of the two sections in the file does not matter.
    for (const InpSourceLine* line : text.section(Section::Pumps)) {
        const HydraulicSimulationStatus status = readPumpLine(text, *line, speeds);
        if (!status.ok)
            return status;
    }
    for (const InpSourceLine* line : text.section(Section::Status)) {
        const HydraulicSimulationStatus status = readStatusLine(text, *line, speeds);
        if (!status.ok)
            return status;
    }
    return makeEpanetSuccess();
}

HydraulicSimulationStatus readSourceDemandJunctionIds(const InpSourceText& text, ThrowingSet<QString>& ids)
{
    for (const InpSourceLine& line : text.lines()) {
        if ((line.section == Section::Junctions && line.tokens.size() >= 3)
            || line.section == Section::Demands)
            ids.insert(text.token(line, 0));
    }
    return makeEpanetSuccess();
}

HydraulicSimulationStatus readSourceTankValues(const InpSourceText& text, int flowUnits,
                                               ThrowingHash<QString, SourceTankValues>& tanks)
{
    // One multiplication from the file's number: going through the engine's
    // feet and back loses the last digits.
    const bool metric = isMetricEpanetFlowUnits(flowUnits);
    const double length = metric ? 1.0 : 0.3048;         // m per ft
    const double volume = metric ? 1.0 : 0.028316846592; // m3 per ft3
    const double factors[] = {length, length, length, length, volume};
    // The engine tells a tank from a reservoir by the count of tokens, in
    // either section.
    constexpr qsizetype tankTokens = 6;
    for (const InpSourceLine& line : text.lines()) {
        if ((line.section != Section::Tanks && line.section != Section::Reservoirs)
            || line.tokens.size() < tankTokens)
            continue;
        SourceTankValues values;
        for (std::size_t i = 0; i < values.size(); ++i) {
            // ID and elevation come first.
            const qsizetype column = 2 + qsizetype(i);
            if (column >= line.tokens.size())
                break;
            if (const std::optional<double> number = inpTokenNumber(line.tokens.at(column)))
                values[i] = *number * factors[i];
        }
        tanks.insert(text.token(line, 0), values);
    }
    return makeEpanetSuccess();
}

HydraulicSimulationStatus readSourcePipeRoughness(const EpanetProject& project, const InpSourceText& text,
                                                  int flowUnits, int headlossFormula,
                                                  EngineIndexedNumbers& roughness)
{
    // Darcy-Weisbach roughness of a US file is in thousandths of a foot.
    const double factor = headlossFormula == EN_DW && !isMetricEpanetFlowUnits(flowUnits) ? 0.3048 : 1.0;
    constexpr qsizetype roughnessColumn = 5;
    readColumn(project, EN_getlinkindex, text, Section::Pipes, roughnessColumn, factor, roughness);
    return makeEpanetSuccess();
}

HydraulicSimulationStatus readSourceNodeElevations(const EpanetProject& project, const InpSourceText& text,
                                                   int flowUnits, EngineIndexedNumbers& elevations)
{
    const double factor = isMetricEpanetFlowUnits(flowUnits) ? 1.0 : 0.3048; // m per ft
    // A junction's elevation, a reservoir's head and a tank's bottom.
    constexpr qsizetype elevationColumn = 1;
    for (const int section : {Section::Junctions, Section::Reservoirs, Section::Tanks})
        readColumn(project, EN_getnodeindex, text, section, elevationColumn, factor, elevations);
    return makeEpanetSuccess();
}

HydraulicSimulationStatus readSourceDemands(const EpanetProject& project, const InpSourceText& text, int flowUnits,
                                            EngineIndexedDemands& demands)
{
    // In other units the engine's number is as good as one from the file
    // times a factor, which adds a rounding of its own.
    if (flowUnits != EN_CMH)
        return makeEpanetSuccess();
    // As the engine reads them: a junction line gives the first category,
    // which the junction's first [DEMANDS] line replaces; its later lines
    // add categories.
    std::vector<bool> replaced;
    for (const InpSourceLine& line : text.lines()) {
        const bool junction = line.section == Section::Junctions;
        if (!junction && (line.section != Section::Demands || line.tokens.size() < 2))
            continue;
        int index = 0;
        if (EN_getnodeindex(project.handle(), InpTokenString(line.tokens.first()).data(), &index) != 0 || index <= 0)
            continue;
        if (demands.size() <= std::size_t(index)) {
            demands.resize(std::size_t(index) + 1);
            replaced.resize(std::size_t(index) + 1);
        }
        std::vector<std::optional<double>>& categories = demands[std::size_t(index)];
        if (junction) {
            categories = {line.tokens.size() > 2 ? inpTokenNumber(line.tokens.at(2)) : std::optional<double>(0.0)};
            replaced[std::size_t(index)] = false;
        } else if (!replaced[std::size_t(index)] && !categories.empty()) {
            categories.front() = inpTokenNumber(line.tokens.at(1));
            replaced[std::size_t(index)] = true;
        } else {
            categories.push_back(inpTokenNumber(line.tokens.at(1)));
        }
    }
    return makeEpanetSuccess();
}

} // namespace epanet_inp_import
