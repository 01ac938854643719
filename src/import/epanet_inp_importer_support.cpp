/*
 * Wraps the engine's read calls so that an import step gets a status back and the value through a
 * reference. Return codes go through readFailure, and option, node and link values are also
 * checked to be finite, because the switch to the model's units can overflow a large number from
 * the file. Failures found by the import itself are built by importFailure and resolveFailure
 * instead. The remaining helpers choose between the file's number and the engine's, turn engine
 * doubles into integers, and route a setting to its field.
 */
#include "import/epanet_inp_importer_support.h"

#include "simulation/adapter/epanet_option_words.h"
#include "simulation/adapter/epanet_project.h"
#include "simulation/adapter/epanet_status_helpers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

using namespace HydraulicSimulationStatusEnums;

namespace epanet_inp_import {

namespace {

// EN_getcomment is given no buffer size, so this must hold the longest comment it can write plus
// the terminator.
constexpr int commentBufferSize = 256;

using EngineIdReader = int (*)(EN_Project, int, char*);

// The status of a read, unless the switch to the model's units made the
// value of the file infinite.
HydraulicSimulationStatus representable(const HydraulicSimulationStatus& read, double value,
                                        const EpanetProject& project, EngineIdReader readId, int index,
                                        const QString& codeName, EntityType entityType)
{
    // A failed read goes back first, since its value means nothing. The entity's ID is looked up
    // only past this point, so ordinary reads don't pay for a second engine call.
    if (!read.ok || std::isfinite(value))
        return read;
    std::array<char, engineIdBufferSize> buffer{};
    readId(project.handle(), index, buffer.data());
    const QString id = project.textFromEngine(buffer.data(), buffer.size());
    return finiteInModelUnits(value, entityType, id, QUuid(), QStringLiteral("The line of %1").arg(id), codeName);
}

} // namespace

double fileValueOr(const std::optional<double>& file, double engine)
{
    // Relative above 1 and absolute below it, through the 1.0 in the max. For 100 in the file and
    // 100.00000005 from the engine, the difference of 5e-8 is within 1e-7, so the file's 100 is
    // returned; an engine value of 100.001 would be kept instead.
    constexpr double conversionError = 1e-9;
    const bool same =
        file && std::abs(*file - engine) <= conversionError * std::max({std::abs(*file), std::abs(engine), 1.0});
    return same ? *file : engine;
}

double fileValueOr(const EngineIndexedNumbers& file, int index, double engine)
{
    // The vector reaches only as far as the highest index a line was stored for, so a later index
    // is normal and means that the file has no number. With size 4, index 7 gives the engine's
    // value.
    const bool known = index >= 0 && std::size_t(index) < file.size();
    return fileValueOr(known ? file[std::size_t(index)] : std::nullopt, engine);
}

int roundHalfAway(double value)
{
    // A plain cast would truncate 2.9999999 to 2, a different index or code. Halves go away from
    // zero: 2.5 gives 3 and -2.5 gives -3. The rounded value must fit in an int.
    return static_cast<int>(std::lround(value));
}

std::optional<quint64> engineSeconds(double value)
{
    // 2^64 is exact as a double, while the largest quint64 is not and would round up to it.
    const double limit = std::ldexp(1.0, 64);
    // Written as a negated comparison so that NaN is refused too. The sign is tested before
    // rounding, so -0.4 gives nothing rather than 0.
    if (!(value >= 0.0) || value > limit)
        return std::nullopt;
    const double rounded = std::round(value);
    // Casting 2^64 to quint64 is undefined, so that one accepted value becomes the largest
    // quint64. Smaller values are cast as rounded, 3599.6 to 3600.
    if (rounded >= limit)
        return std::numeric_limits<quint64>::max();
    return static_cast<quint64>(rounded);
}

// Despite the name, the result can be a success: readCount and the value readers pass their code
// in unconditionally, zero included, so callers must test ok.
HydraulicSimulationStatus readFailure(const EpanetProject& project, int code,
                                      const QString& functionName, const QString& message,
                                      EntityType entityType)
{
    return processEpanetReturnCode(project, code, Stage::ReadInput, Operation::ReadInput,
                                   functionName, entityType, QString(), message);
}

HydraulicSimulationStatus readCount(const EpanetProject& project, int object,
                                    const QString& functionName, const QString& message,
                                    EntityType entityType, int& count)
{
    // Leaves a defined count of zero if the engine call fails without writing one.
    count = 0;
    const int code = EN_getcount(project.handle(), object, &count);
    return readFailure(project, code, functionName, message, entityType);
}

HydraulicSimulationStatus readOption(const EpanetProject& project, int option, double& value,
                                     const QString& optionName, EntityType entityType)
{
    const int code = EN_getoption(project.handle(), option, &value);
    if (code != 0)
        return readFailure(project, code, QStringLiteral("EN_getoption(%1)").arg(optionName),
                           QStringLiteral("Failed to read an EPANET input option"), entityType);
    // Where the option has a known section and keyword, the message uses those words, which the
    // user can find in the file; otherwise it falls back to optionName.
    const EpanetOptionWords* words = epanetOptionWords(option);
    if (!words)
        return finiteInModelUnits(value, entityType, QString(), QUuid(), QStringLiteral("The file"), optionName);
    return finiteInModelUnits(value, entityType, QString(), QUuid(),
                              QStringLiteral("The %1 section").arg(QLatin1String(words->section)),
                              QLatin1String(words->keyword));
}

HydraulicSimulationStatus readNodeValue(const EpanetProject& project, int index, int code,
                                        double& value, EntityType entityType,
                                        const QString& codeName)
{
    // Must be a statement of its own: value is also an argument of the call below, and has to be
    // filled before it is passed.
    const int result = EN_getnodevalue(project.handle(), index, code, &value);
    return representable(readFailure(project, result, QStringLiteral("EN_getnodevalue(%1)").arg(codeName),
                                     QStringLiteral("Failed to read EPANET node input"), entityType),
                         value, project, EN_getnodeid, index, codeName, entityType);
}

HydraulicSimulationStatus readLinkValue(const EpanetProject& project, int index, int code,
                                        double& value, EntityType entityType,
                                        const QString& codeName)
{
    const int result = EN_getlinkvalue(project.handle(), index, code, &value);
    return representable(readFailure(project, result, QStringLiteral("EN_getlinkvalue(%1)").arg(codeName),
                                     QStringLiteral("Failed to read EPANET link input"), entityType),
                         value, project, EN_getlinkid, index, codeName, entityType);
}

HydraulicSimulationStatus readObjectComment(const EpanetProject& project, int objectType, int index,
                                            InpText& comment, EntityType entityType,
                                            const QString& objectKind)
{
    std::array<char, commentBufferSize> buffer{};
    const int code = EN_getcomment(project.handle(), objectType, index, buffer.data());
    if (code != 0) {
        const HydraulicSimulationStatus status = readFailure(
            project, code, QStringLiteral("EN_getcomment"),
            QStringLiteral("Failed to read EPANET %1 comment").arg(objectKind), entityType);
        // A nonzero code whose status is still ok falls through, and the text in the buffer is
        // used. On a real failure comment is left untouched.
        if (!status.ok)
            return status;
    }
    // The file's description line is not kept; a cut character is dropped.
    const QByteArray kept(buffer.data());
    // Trimming waits until engineKeptText has seen the bytes as the engine returned them, together
    // with the engine's limit.
    comment = engineKeptText(kept, epanetCommentBytes);
    comment.text = comment.text.trimmed();
    return makeEpanetSuccess();
}

// Writes one field and leaves the others as they were; a type without a setting changes nothing.
// The value is stored unconverted, so it must already be in the field's unit: 50 for an EN_PRV
// becomes a pressure head of 50 m.
bool setLinkSetting(int linkType, double value, HydraulicControlLinkSetting& setting)
{
    switch (linkType) {
    case EN_PUMP: setting.pumpSpeed = value; return true;
    case EN_PRV:
    case EN_PSV:
    case EN_PBV: setting.valvePressureHeadM = value; return true;
    case EN_FCV: setting.valveFlowM3PerH = value; return true;
    case EN_TCV: setting.valveLossCoefficient = value; return true;
    case EN_PCV: setting.valvePositionPercent = value; return true;
    default: return false;
    }
}

HydraulicSimulationStatus finiteInModelUnits(double value, EntityType entityType, const QString& entityId,
                                             const QUuid& entityUuid, const QString& line, const QString& what)
{
    // NaN fails this test as well as both infinities.
    if (std::isfinite(value))
        return makeEpanetSuccess();
    // Both texts are filled in by one arg call, so a "%2" inside an entity ID in line is not taken
    // for a placeholder.
    return importFailure(entityType, entityId, entityUuid,
                         QStringLiteral("%1 gives %2 a value too large to be represented in the model's units "
                                        "(m3/h and metres); correct it in the file")
                             .arg(line, what));
}

HydraulicSimulationStatus importFailure(EntityType entityType, const QString& entityId,
                                        const QUuid& entityUuid, const QString& message)
{
    return makeEpanetStatus(Stage::ReadInput, Operation::ReadInput, entityType, entityId,
                            entityUuid, message);
}

// Keeps the stage of importFailure but sets the operation to ResolveEntity, which lets the status
// tell the two kinds apart.
HydraulicSimulationStatus resolveFailure(EntityType entityType, const QString& entityId,
                                         const QUuid& entityUuid, const QString& message)
{
    return makeEpanetStatus(Stage::ReadInput, Operation::ResolveEntity, entityType, entityId,
                            entityUuid, message);
}

// Returns no status, so the calling step simply carries on; the message travels in result.
void appendImportWarning(EpanetResultImport& result, const QString& message, EntityType entityType)
{
    appendEpanetImportDiagnostic(result, HydraulicSimulationDiagnosticSeverity::Warning,
                                 Operation::ReadInput, entityType, QStringLiteral("INP import"),
                                 message, QStringList(), true);
}

} // namespace epanet_inp_import
