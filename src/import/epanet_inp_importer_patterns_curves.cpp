/*
 * Reads time patterns and curves from an open EPANET project and appends them to the imported
 * network. Both imports ask the engine for a count, walk its indices from 1, give each object a
 * fresh UUID and record index to UUID in ImportReferences, which later steps use to resolve the
 * engine's numeric references. Curves are additionally sorted into one list per curve type. The
 * first failure ends the import, and objects appended before it remain in the result.
 */
#include "import/epanet_inp_importer_steps.h"

#include "simulation/adapter/epanet_project.h"
#include "simulation/adapter/epanet_status_helpers.h"

#include <array>

using namespace HydraulicSimulationStatusEnums;

namespace epanet_inp_import {

namespace {

// Fills the pattern except for its description, which is handed back as raw InpText.
// importPatterns passes that text through takeInpText, which needs the import result that this
// function does not have.
HydraulicSimulationStatus readPattern(const EpanetProject& project, int index,
                                      HydraulicPatternTime& pattern, InpText& description)
{
    // Starts zero-filled, and its full size is passed on to textFromEngine. The text is converted
    // only once the call is known to have succeeded.
    std::array<char, engineIdBufferSize> id{};
    int code = EN_getpatternid(project.handle(), index, id.data());
    HydraulicSimulationStatus status =
        readFailure(project, code, QStringLiteral("EN_getpatternid"),
                    QStringLiteral("Failed to read EPANET pattern ID"), EntityType::Pattern);
    if (!status.ok)
        return status;
    pattern.id = project.textFromEngine(id.data(), id.size());
    int length = 0;
    code = EN_getpatternlen(project.handle(), index, &length);
    status =
        readFailure(project, code, QStringLiteral("EN_getpatternlen"),
                    QStringLiteral("Failed to read EPANET pattern length"), EntityType::Pattern);
    if (!status.ok)
        return status;
    // A pattern needs at least one multiplier. The failure carries a null UUID because the pattern
    // gets its own only after this check.
    if (length <= 0) {
        return importFailure(EntityType::Pattern, pattern.id, QUuid(),
                             QStringLiteral("EPANET returned an empty time pattern"));
    }
    pattern.uuid = QUuid::createUuid();
    // The engine numbers periods from 1, while the multiplier list starts at 0. With a length of
    // 3, periods 1, 2 and 3 become list entries 0, 1 and 2.
    for (int period = 1; period <= length; ++period) {
        double multiplier = 0.0;
        code = EN_getpatternvalue(project.handle(), index, period, &multiplier);
        status = readFailure(project, code, QStringLiteral("EN_getpatternvalue"),
                             QStringLiteral("Failed to read EPANET pattern multiplier"),
                             EntityType::Pattern);
        if (!status.ok)
            return status;
        pattern.multipliers.append(multiplier);
    }
    return readObjectComment(project, EN_TIMEPAT, index, description, EntityType::Pattern,
                             QStringLiteral("time pattern"));
}

// What the engine says about one curve before its points are read.
struct CurveHeader {
    QString id;
    // The raw engine code, not yet checked against the supported types. appendCurveOfType rejects
    // a code it has no list for.
    int type = EN_GENERIC_CURVE;
    int length = 0;
    // Holds the raw text at first. importCurves replaces its text member with the result of
    // takeInpText before the curve is built.
    InpText comment;
};

// Reads the ID first so that the later empty-curve failure can name the curve. The points are left
// to appendCurve, since their target list depends on the type found here.
HydraulicSimulationStatus readCurveHeader(const EpanetProject& project, int index,
                                          CurveHeader& header)
{
    std::array<char, engineIdBufferSize> id{};
    int code = EN_getcurveid(project.handle(), index, id.data());
    HydraulicSimulationStatus status =
        readFailure(project, code, QStringLiteral("EN_getcurveid"),
                    QStringLiteral("Failed to read EPANET curve ID"), EntityType::Curve);
    if (!status.ok)
        return status;
    header.id = project.textFromEngine(id.data(), id.size());
    code = EN_getcurvetype(project.handle(), index, &header.type);
    status = readFailure(project, code, QStringLiteral("EN_getcurvetype"),
                         QStringLiteral("Failed to read EPANET curve type"), EntityType::Curve);
    if (!status.ok)
        return status;
    code = EN_getcurvelen(project.handle(), index, &header.length);
    status = readFailure(project, code, QStringLiteral("EN_getcurvelen"),
                         QStringLiteral("Failed to read EPANET curve length"), EntityType::Curve);
    if (!status.ok)
        return status;
    // Checked before any point is read. Without it, a length of 0 would skip the point loop and
    // append a curve with no points.
    if (header.length < 1) {
        return importFailure(EntityType::Curve, header.id, QUuid(),
                             QStringLiteral("EPANET returned an empty curve"));
    }
    return readObjectComment(project, EN_CURVE, index, header.comment, EntityType::Curve,
                             QStringLiteral("curve"));
}

// A template because each curve type has its own HydraulicCurve<Kind> and list in the network. The
// curve is built locally and appended after its last point, so a failure halfway through adds
// nothing to target. pointMessage names the curve type when the engine call fails.
template <typename Kind>
HydraulicSimulationStatus
appendCurve(const EpanetProject& project, int index, const CurveHeader& header, const QUuid& uuid,
            const QString& pointMessage, QList<HydraulicCurve<Kind>>& target)
{
    HydraulicCurve<Kind> curve;
    curve.id = header.id;
    curve.uuid = uuid;
    curve.description = header.comment.text;
    // Points are numbered from 1 up to and including header.length.
    for (int point = 1; point <= header.length; ++point) {
        HydraulicCurvePoint<Kind> value;
        const int code = EN_getcurvevalue(project.handle(), index, point, &value.x, &value.y);
        HydraulicSimulationStatus status = readFailure(
            project, code, QStringLiteral("EN_getcurvevalue"), pointMessage, EntityType::Curve);
        // Checks x and then y, but only while the status is still good. A failed engine call
        // therefore keeps its own message instead of being replaced by a complaint about a
        // coordinate, and a rejected x is not overwritten by the result for y.
        for (const double coordinate : {value.x, value.y}) {
            if (status.ok)
                status = finiteInModelUnits(coordinate, EntityType::Curve, header.id, uuid,
                                            QStringLiteral("The line of curve %1").arg(header.id),
                                            QStringLiteral("point %1").arg(point));
        }
        if (!status.ok)
            return status;
        curve.points.append(value);
    }
    target.append(curve);
    return makeEpanetSuccess();
}

// Chooses the list, and through it the template argument of appendCurve, from the engine's type
// code. A new curve type needs a case here and a matching list in NetworkHydraulic.
HydraulicSimulationStatus appendCurveOfType(const EpanetProject& project, int index,
                                            const CurveHeader& header, const QUuid& uuid,
                                            NetworkHydraulic& network)
{
    switch (header.type) {
    case EN_VOLUME_CURVE:
        return appendCurve(project, index, header, uuid,
                           QStringLiteral("Failed to read EPANET tank-volume curve point"),
                           network.curvesTankVolume);
    case EN_PUMP_CURVE:
        return appendCurve(project, index, header, uuid,
                           QStringLiteral("Failed to read EPANET pump-head curve point"),
                           network.curvesPumpHead);
    case EN_EFFIC_CURVE:
        return appendCurve(project, index, header, uuid,
                           QStringLiteral("Failed to read EPANET pump-efficiency curve point"),
                           network.curvesPumpEfficiency);
    case EN_HLOSS_CURVE:
        return appendCurve(project, index, header, uuid,
                           QStringLiteral("Failed to read EPANET valve head-loss curve point"),
                           network.curvesValveHeadloss);
    case EN_GENERIC_CURVE:
        return appendCurve(project, index, header, uuid,
                           QStringLiteral("Failed to read EPANET generic curve point"),
                           network.curvesGeneric);
    case EN_VALVE_CURVE:
        return appendCurve(project, index, header, uuid,
                           QStringLiteral("Failed to read EPANET valve-characteristic curve point"),
                           network.curvesValveCharacteristic);
    default:
        return importFailure(EntityType::Curve, header.id, uuid,
                             QStringLiteral("EPANET returned an unsupported curve type"));
    }
}

} // namespace

// Must run before the steps that resolve pattern indices, such as the default demand pattern, the
// energy price pattern and the water-quality sources.
HydraulicSimulationStatus importPatterns(EpanetProject& project, EpanetResultImport& result,
                                         ImportReferences& references)
{
    int count = 0;
    HydraulicSimulationStatus status = readCount(
        project, EN_PATCOUNT, QStringLiteral("EN_getcount(EN_PATCOUNT)"),
        QStringLiteral("Failed to read EPANET pattern count"), EntityType::Pattern, count);
    if (!status.ok)
        return status;
    for (int index = 1; index <= count; ++index) {
        HydraulicPatternTime pattern;
        InpText description;
        status = readPattern(project, index, pattern, description);
        if (!status.ok)
            return status;
        pattern.description = takeInpText(result, description,
                                          [&] { return QStringLiteral("The description of pattern %1").arg(pattern.id); },
                                          epanetCommentBytes, EntityType::Pattern);
        // Keyed by the engine's index, which starts at 1, and not by the position in timePatterns.
        // The first pattern is key 1 here but entry 0 in that list.
        references.patternUuids.insert(index, pattern.uuid);
        result.network.timePatterns.append(pattern);
    }
    return makeEpanetSuccess();
}

// Splits the work in two: the header is read first because its type decides which list receives
// the points. Besides the UUID, the references also keep the engine type of each curve.
HydraulicSimulationStatus importCurves(EpanetProject& project, EpanetResultImport& result,
                                       ImportReferences& references)
{
    int count = 0;
    HydraulicSimulationStatus status =
        readCount(project, EN_CURVECOUNT, QStringLiteral("EN_getcount(EN_CURVECOUNT)"),
                  QStringLiteral("Failed to read EPANET curve count"), EntityType::Curve, count);
    if (!status.ok)
        return status;
    for (int index = 1; index <= count; ++index) {
        CurveHeader header;
        status = readCurveHeader(project, index, header);
        if (!status.ok)
            return status;
        // Has to happen before appendCurveOfType, because appendCurve copies header.comment.text
        // into the curve's description.
        header.comment.text = takeInpText(result, header.comment,
                                          [&] { return QStringLiteral("The description of curve %1").arg(header.id); },
                                          epanetCommentBytes, EntityType::Curve);
        // The same UUID goes into the references and the curve, so an engine index looked up later
        // leads to the appended record.
        const QUuid uuid = QUuid::createUuid();
        references.curveUuids.insert(index, uuid);
        references.curveTypes.insert(index, header.type);
        status = appendCurveOfType(project, index, header, uuid, result.network);
        if (!status.ok)
            return status;
    }
    return makeEpanetSuccess();
}

} // namespace epanet_inp_import
