#pragma once

#include "import/epanet_inp_whole_texts.h"
#include "import/epanet_result_import.h"
#include "model/hydraulic_control_records.h"
#include "model/hydraulic_simulation_status.h"
#include "model/throwing_hash.h"
#include "simulation/adapter/epanet_status_helpers.h"

#include <QString>
#include <QUuid>

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

class EpanetProject;

// Shared by the steps of one input-file import; nothing outside the importer
// uses it.
namespace epanet_inp_import {

// A tank's initial, minimum and maximum level, diameter and minimum volume
// as its [TANKS] line gives them, in m and m3; a column the line lacks or
// that is no number has none.
using SourceTankValues = std::array<std::optional<double>, 5>;

// Numbers of the file's lines by the engine index of the line's entity;
// kept by index, not ID, because one is taken for each entity of a large
// network.
using EngineIndexedNumbers = std::vector<std::optional<double>>;

// By engine node index: a junction's base demands as the lines of a file
// in m3/h give them, one for each of the engine's categories in their order.
using EngineIndexedDemands = std::vector<std::vector<std::optional<double>>>;

// Engine indices of what was imported, for the later steps. An index that
// is not in a map has no imported object.
struct ImportReferences {
    ThrowingHash<int, QUuid> patternUuids;
    ThrowingHash<int, QUuid> curveUuids;
    ThrowingHash<int, int> curveTypes;
    ThrowingHash<int, QUuid> nodeUuidsByIndex;
    ThrowingHash<int, QUuid> linkUuidsByIndex;
    ThrowingHash<int, int> linkTypes;
    // Pump ID as written in the file -> initial speed from the raw text.
    ThrowingHash<QString, double> pumpSpeeds;
    // IDs that carry a demand in the raw text.
    ThrowingSet<QString> demandJunctionIds;
    // Tank ID as written in the file -> its values from the raw text.
    ThrowingHash<QString, SourceTankValues> tankValues;
    // By engine link index: the roughness a pipe's [PIPES] line gives, in
    // the model's unit (mm for Darcy-Weisbach).
    EngineIndexedNumbers pipeRoughness;
    // By engine node index: the elevation a node's line gives (a
    // reservoir's head, a tank's bottom), in m.
    EngineIndexedNumbers nodeElevations;
    EngineIndexedDemands demands;
    // The file's texts that the engine keeps only the start of.
    InpWholeTexts wholeTexts;
};

// The file's own number where the engine read it as its value, which the
// engine gives back through its internal units a few ulps off; any other
// difference is a number the engine did not read, and the engine's value
// stands.
double fileValueOr(const std::optional<double>& file, double engine);
// The same with the file's number of the entity of that engine index, if
// the file has one.
double fileValueOr(const EngineIndexedNumbers& file, int index, double engine);

// Engine ID and name buffers: 31 characters and the terminator.
constexpr std::size_t engineIdBufferSize = 32;

// Engine values that hold an index, a code or a flag arrive as doubles.
int roundHalfAway(double value);

// A time in seconds from the engine, rounded to whole seconds; nothing when
// it is negative, not a number or above 2^64.
std::optional<quint64> engineSeconds(double value);

HydraulicSimulationStatus readFailure(const EpanetProject& project, int code,
                                      const QString& functionName, const QString& message,
                                      HydraulicSimulationStatusEnums::EntityType entityType);
HydraulicSimulationStatus readCount(const EpanetProject& project, int object,
                                    const QString& functionName, const QString& message,
                                    HydraulicSimulationStatusEnums::EntityType entityType,
                                    int& count);
HydraulicSimulationStatus readOption(const EpanetProject& project, int option, double& value,
                                     const QString& optionName,
                                     HydraulicSimulationStatusEnums::EntityType entityType);
HydraulicSimulationStatus readNodeValue(const EpanetProject& project, int index, int code,
                                        double& value,
                                        HydraulicSimulationStatusEnums::EntityType entityType,
                                        const QString& codeName);
HydraulicSimulationStatus readLinkValue(const EpanetProject& project, int index, int code,
                                        double& value,
                                        HydraulicSimulationStatusEnums::EntityType entityType,
                                        const QString& codeName);
// A pattern's or a curve's description, trimmed; the file's line of it is
// not kept, so a character the engine cut is dropped.
HydraulicSimulationStatus readObjectComment(const EpanetProject& project, int objectType, int index,
                                            InpText& comment,
                                            HydraulicSimulationStatusEnums::EntityType entityType,
                                            const QString& objectKind);

struct EngineValueRow {
    int code;
    const char* name;
};

// Reads the rows in order into values; the first failure ends the reads.
template <std::size_t N>
HydraulicSimulationStatus readNodeValues(const EpanetProject& project, int index,
                                         const EngineValueRow (&rows)[N], double (&values)[N],
                                         HydraulicSimulationStatusEnums::EntityType entityType)
{
    for (std::size_t i = 0; i < N; ++i) {
        const HydraulicSimulationStatus status = readNodeValue(
            project, index, rows[i].code, values[i], entityType, QString::fromLatin1(rows[i].name));
        if (!status.ok)
            return status;
    }
    return makeEpanetSuccess();
}

template <std::size_t N>
HydraulicSimulationStatus readLinkValues(const EpanetProject& project, int index,
                                         const EngineValueRow (&rows)[N], double (&values)[N],
                                         HydraulicSimulationStatusEnums::EntityType entityType)
{
    for (std::size_t i = 0; i < N; ++i) {
        const HydraulicSimulationStatus status = readLinkValue(
            project, index, rows[i].code, values[i], entityType, QString::fromLatin1(rows[i].name));
        if (!status.ok)
            return status;
    }
    return makeEpanetSuccess();
}

// Puts a numeric setting into the field of the engine link type (simple
// controls, SETTING premises, rule actions); false when the type has none.
bool setLinkSetting(int linkType, double value, HydraulicControlLinkSetting& setting);

// A value of the file that the switch to the model's units (m3/h and metres)
// made infinite refuses the import. line says where the file gives the value
// ("The line of curve C1"), what which value it is there ("point 2").
HydraulicSimulationStatus finiteInModelUnits(double value, HydraulicSimulationStatusEnums::EntityType entityType,
                                             const QString& entityId, const QUuid& entityUuid,
                                             const QString& line, const QString& what);

// A failure of the import's own checks (stage and operation ReadInput unless
// the operation is given).
HydraulicSimulationStatus importFailure(HydraulicSimulationStatusEnums::EntityType entityType,
                                        const QString& entityId, const QUuid& entityUuid,
                                        const QString& message);
HydraulicSimulationStatus resolveFailure(HydraulicSimulationStatusEnums::EntityType entityType,
                                         const QString& entityId, const QUuid& entityUuid,
                                         const QString& message);

// A non-fatal problem: a warning that clears clean and never stops the import.
void appendImportWarning(EpanetResultImport& result, const QString& message,
                         HydraulicSimulationStatusEnums::EntityType entityType);

} // namespace epanet_inp_import
