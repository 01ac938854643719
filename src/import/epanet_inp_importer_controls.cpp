/*
 * Copies the engine's simple controls into the network, pairing each with its line in the file's
 * [CONTROLS] section. importSimpleControls checks that both sides have the same number, then
 * importControl builds them one at a time: it resolves the link, lets setControlAction and
 * setControlTrigger fill in the rest, and appends the control last. The references must already
 * map engine indexes to links and nodes, and the project must already be in metric units, because
 * levels are stored without conversion. The first failure ends the run, and controls appended
 * before it stay in the network.
 */
#include "import/epanet_inp_importer_steps.h"
#include "import/epanet_inp_source_text.h"

#include "simulation/adapter/epanet_project.h"

#include "engine/keywords.h"

using namespace HydraulicSimulationStatusEnums;

namespace epanet_inp_import {

namespace {

// Failures append the statement itself to their details.
QString controlLine()
{
    return QStringLiteral("The [CONTROLS] line");
}

HydraulicSimulationStatus controlFailure(const QString& entityId, const QUuid& uuid,
                                         const QString& message)
{
    return importFailure(EntityType::Control, entityId, uuid, message);
}

// Needs control.type to be set, because the type decides what level means: seconds for the two
// time types, otherwise a pressure head or a water level, depending on the node.
HydraulicSimulationStatus setControlTrigger(const EpanetProject& project,
                                            const ImportReferences& references, int nodeIndex,
                                            double level, HydraulicControlSimple& control)
{
    // Time controls have no trigger node, so they must return before the node lookup, which would
    // fail for them.
    if (control.type == HydraulicControlSimpleType::AfterElapsedTime
        || control.type == HydraulicControlSimpleType::AtTimeOfDay) {
        // An empty result means the level is no usable time, and the control is refused. Otherwise
        // the seconds go into the one field that matches the type, and the other keeps its
        // default.
        const std::optional<quint64> seconds = engineSeconds(level);
        if (!seconds) {
            return controlFailure(
                control.id, control.uuid,
                QStringLiteral("EPANET returned an invalid simple-control time value"));
        }
        (control.type == HydraulicControlSimpleType::AfterElapsedTime ? control.triggerElapsedTimeS
                                                                      : control.triggerTimeOfDayS) =
            *seconds;
        return makeEpanetSuccess();
    }
    if (!references.nodeUuidsByIndex.contains(nodeIndex)) {
        return makeEpanetStatus(
            Stage::ReadInput, Operation::ResolveEntity, EntityType::Control, control.id,
            control.uuid,
            QStringLiteral("Could not resolve the imported simple-control trigger node"));
    }
    int nodeType = -1;
    const int code = EN_getnodetype(project.handle(), nodeIndex, &nodeType);
    const HydraulicSimulationStatus status = readFailure(
        project, code, QStringLiteral("EN_getnodetype"),
        QStringLiteral("Failed to read the simple-control trigger node type"), EntityType::Control);
    if (!status.ok)
        return status;
    // Writing to the control before the remaining checks does no harm: on a failure importControl
    // returns without appending it.
    control.triggerNodeUuid = references.nodeUuidsByIndex.value(nodeIndex);
    const HydraulicSimulationStatus finite = finiteInModelUnits(level, EntityType::Control, control.id, control.uuid,
                                                                controlLine(), QStringLiteral("its level"));
    if (!finite.ok)
        return finite;
    // A junction is watched by its pressure, a reservoir or tank by its water level, so the same
    // number goes into different fields. For a level of 20, a junction gets a pressure head of 20
    // m and a tank a water level of 20 m.
    if (nodeType == EN_JUNCTION)
        control.triggerPressureHeadM = level;
    else if (nodeType == EN_RESERVOIR || nodeType == EN_TANK)
        control.triggerWaterLevelM = level;
    else
        return controlFailure(
            control.id, control.uuid,
            QStringLiteral("EPANET returned an unsupported simple-control trigger node type"));
    return makeEpanetSuccess();
}

// For OPEN and CLOSED the number from the engine is ignored. For any other word it becomes the
// setting, and the action stays as importControl preset it.
HydraulicSimulationStatus setControlAction(const QString& word, int linkType, double setting,
                                           HydraulicControlSimple& control)
{
    // The engine takes a word that begins with the keyword.
    if (word.startsWith(QLatin1String("OPEN"), Qt::CaseInsensitive)) {
        // The test ignores case, so "open" and "OPENED" both arrive here.
        control.action = HydraulicControlActionType::Open;
        return makeEpanetSuccess();
    }
    if (word.startsWith(QLatin1String("CLOSED"), Qt::CaseInsensitive)) {
        control.action = HydraulicControlActionType::Close;
        return makeEpanetSuccess();
    }
    // The link type decides how the number is stored, which is why importControl insists on a
    // known type before it calls this.
    if (!setLinkSetting(linkType, setting, control.setting)) {
        return controlFailure(control.id, control.uuid,
                              QStringLiteral("EPANET returned a simple-control setting that cannot "
                                             "be represented by the controlled link type"));
    }
    return finiteInModelUnits(setting, EntityType::Control, control.id, control.uuid, controlLine(),
                              QStringLiteral("its setting"));
}

// Builds the control in a local and appends it at the very end, so a failure at any point leaves
// no half-filled control in the network.
HydraulicSimulationStatus importControl(const EpanetProject& project, NetworkHydraulic& network,
                                        const ImportReferences& references, int index,
                                        const QString& actionWord)
{
    int type = 0;
    int linkIndex = 0;
    double setting = 0.0;
    int nodeIndex = 0;
    double level = 0.0;
    int code =
        EN_getcontrol(project.handle(), index, &type, &linkIndex, &setting, &nodeIndex, &level);
    HydraulicSimulationStatus status =
        readFailure(project, code, QStringLiteral("EN_getcontrol"),
                    QStringLiteral("Failed to read EPANET simple control"), EntityType::Control);
    if (!status.ok)
        return status;
    // Simple controls have no name in an INP file, so the engine's position serves as one: the
    // first is CONTROL_1.
    const QString id = QStringLiteral("CONTROL_%1").arg(index);
    // Both maps are tested because value() on a missing key would quietly return a default, a null
    // UUID or a link type of 0.
    if (!references.linkUuidsByIndex.contains(linkIndex)
        || !references.linkTypes.contains(linkIndex)) {
        return makeEpanetStatus(
            Stage::ReadInput, Operation::ResolveEntity, EntityType::Control, id,
            QStringLiteral("Could not resolve the imported simple-control link"));
    }
    HydraulicControlSimple control;
    control.id = id;
    // Assigned before the checks that follow, so that their failures can point to this control.
    control.uuid = QUuid::createUuid();
    control.linkUuid = references.linkUuidsByIndex.value(linkIndex);
    control.action = HydraulicControlActionType::Setting;
    // Guards the cast below, which takes the engine's number unchanged. The enumerators of
    // HydraulicControlSimpleType must therefore keep the same numbers as EPANET's control types.
    if (type < EN_LOWLEVEL || type > EN_TIMEOFDAY) {
        return controlFailure(id, control.uuid,
                              QStringLiteral("EPANET returned an unsupported simple-control type"));
    }
    control.type = static_cast<HydraulicControlSimpleType>(type);
    status = setControlAction(actionWord, references.linkTypes.value(linkIndex), setting, control);
    if (!status.ok)
        return status;
    // Comes after the type is set, as the trigger is chosen by it.
    status = setControlTrigger(project, references, nodeIndex, level, control);
    if (!status.ok)
        return status;
    int enabled = 1;
    code = EN_getcontrolenabled(project.handle(), index, &enabled);
    status = readFailure(project, code, QStringLiteral("EN_getcontrolenabled"),
                         QStringLiteral("Failed to read EPANET simple-control enabled state"),
                         EntityType::Control);
    if (!status.ok)
        return status;
    // The engine reports the state as a number, and any value other than 1 is taken as disabled.
    control.enabled = enabled == 1;
    network.controlsSimple.append(control);
    return makeEpanetSuccess();
}

} // namespace

// An empty section with a count of zero passes and adds nothing.
HydraulicSimulationStatus importSimpleControls(EpanetProject& project, NetworkHydraulic& network,
                                               const ImportReferences& references,
                                               const InpSourceText& text)
{
    int count = 0;
    HydraulicSimulationStatus status = readCount(
        project, EN_CONTROLCOUNT, QStringLiteral("EN_getcount(EN_CONTROLCOUNT)"),
        QStringLiteral("Failed to read EPANET simple-control count"), EntityType::Control, count);
    if (!status.ok)
        return status;
    // The engine keeps OPEN and CLOSED on a pump as speeds, so the action word
    // is taken from the file's text. The engine refuses a file with a line it
    // cannot make a control of, and reads no first word: each line is one
    // control, paired with the engine's by position.
    const std::vector<const InpSourceLine*> lines = text.section(zarvo::engine::Section::Controls);
    // Pairing by position is sound only for equal numbers. With three lines and two controls, a
    // word could be given to the wrong control, so nothing is imported.
    if (lines.size() != std::size_t(count)) {
        return controlFailure(
            QString(), QUuid(),
            QStringLiteral("Source INP control count does not match native EPANET control count"));
    }
    // The engine counts controls from 1 and the vector counts from 0, hence the index - 1.
    for (int index = 1; index <= count; ++index) {
        const InpSourceLine& line = *lines.at(std::size_t(index - 1));
        // Words count from 0: in "LINK P1 OPEN IF NODE T1 BELOW 2" word 2 is OPEN.
        status = importControl(project, network, references, index, text.token(line, 2));
        if (!status.ok) {
            // The control's id is just a position, so the statement itself is added to let the
            // user find it in the file.
            status.details.append(text.decode(line.raw).trimmed());
            return status;
        }
    }
    return makeEpanetSuccess();
}

} // namespace epanet_inp_import
