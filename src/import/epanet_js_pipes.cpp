/*
 * Turns the pipes table of a project snapshot into pipes in result.network. importPipes reads the
 * units and indexes the material library once, then hands each row that has an id and both end
 * nodes to importPipe. That function fills one pipe through a chain of small steps, which report a
 * bad value in result and leave the target field alone, so the pipe is still appended. The
 * material library and the headloss formula must already be in result.network, because the steps
 * read them from there.
 */
#include "import/epanet_js_pipes.h"

#include "import/epanet_js_conversion_common.h"
#include "import/epanet_js_geometry.h"
#include "import/epanet_js_schema.h"
#include "import/epanet_js_settings.h"
#include "import/epanet_js_units.h"
#include "model/throwing_hash.h"

#include <QDate>

namespace {

using namespace EpanetJsSchema;

using namespace EpanetJsConversionCommon;

// Unit texts from the project settings. The flow unit is needed only for converting Darcy-Weisbach
// roughness.
struct PipeUnits {
    QString length;
    QString diameter;
    QString roughness;
    QString flow;
};

// What stays the same for all rows of one import. The positions in materials point into
// result.network.pipeMaterials, so that list must not be reordered or shortened while the context
// is in use.
struct PipeContext {
    PipeUnits units;
    ThrowingHash<QString, qint64> materials;   // lookup key to position in the library
};

// Files the diagnostic under the pipes table. The message must already be complete, since the id
// is passed on only as the source reference.
void appendPipeDiagnostic(EpanetJsProjectConversionResult& result, EpanetJsConversionDiagnosticSeverity severity,
    const QString& code, const QString& message, qint64 id)
{
    appendDiagnostic(result, severity, code, message, pipes_table, id);
}

void appendPipeError(EpanetJsProjectConversionResult& result, const QString& code, const QString& message,
    qint64 id)
{
    appendPipeDiagnostic(result, EpanetJsConversionDiagnosticSeverity::Error, code, message, id);
}

// Among materials of the same key the first one wins.
ThrowingHash<QString, qint64> materialIndex(const QList<HydraulicPipeMaterial>& materials)
{
    ThrowingHash<QString, qint64> index;
    index.reserve(materials.size());
    for (qint64 i = 0; i < materials.size(); ++i) {
        const QString key = EpanetJsSettings::pipeMaterialLookupKey(materials.at(i).name);
        // Keeps the lowest position: if the materials at 0 and 3 have the same key, the index
        // holds 0.
        if (!index.contains(key))
            index.insert(key, i);
    }
    return index;
}

// Only the year is known, so 1987 is stored as 1 January 1987. A bad year is just a warning here,
// but the unset date becomes an error in importMaterialRoughness if the pipe takes its roughness
// from a material.
void importInstallationYear(const EpanetJsRow& row, qint64 id, HydraulicLinkPipe& pipe,
    EpanetJsProjectConversionResult& result)
{
    if (!hasValue(row, QStringLiteral("year")))
        return;
    const std::optional<qint64> year = integerValue(row.value(QStringLiteral("year")));
    // The range is checked on the 64-bit value, before the cast to int could change it. Years 0
    // and 10000 are both refused.
    if (year && *year >= 1 && *year <= 9999) {
        pipe.metadata.dateInstalled = QDate(static_cast<int>(*year), 1, 1);
        return;
    }
    appendPipeDiagnostic(result, EpanetJsConversionDiagnosticSeverity::Warning,
        QStringLiteral("invalid-pipe-installation-year"),
        QStringLiteral("epanet-js pipe id %1 has invalid installation year; ZARVO left date_installed unset.")
            .arg(id),
        id);
}

// Stores the length given in the row, separate from lengthM, which importGeometry computes from
// the coordinates. An absent value is no error.
void importMeasuredLength(const EpanetJsRow& row, qint64 id, const QString& unit, HydraulicLinkPipe& pipe,
    EpanetJsProjectConversionResult& result)
{
    if (!hasValue(row, QStringLiteral("length")))
        return;
    const std::optional<double> value = finiteVariantDouble(row.value(QStringLiteral("length")));
    const std::optional<double> metres = value ? EpanetJsUnits::lengthToM(*value, unit) : std::nullopt;
    // Zero is accepted. A value that is no number, an unconvertible unit and a negative length all
    // end in the one error below.
    if (metres && *metres >= 0) {
        pipe.measuredLengthM = *metres;
        return;
    }
    appendPipeError(result, QStringLiteral("unsupported-pipe-length"),
        QStringLiteral("ZARVO cannot convert epanet-js pipe id %1 length with unit '%2'.").arg(id).arg(unit), id);
}

void importDiameter(const EpanetJsRow& row, qint64 id, const QString& unit, HydraulicLinkPipe& pipe,
    EpanetJsProjectConversionResult& result)
{
    if (!hasValue(row, QStringLiteral("diameter")))
        return;
    const std::optional<double> value = finiteVariantDouble(row.value(QStringLiteral("diameter")));
    const std::optional<double> millimetres = value ? EpanetJsUnits::diameterToMm(*value, unit) : std::nullopt;
    // Unlike the length, a diameter of zero is refused.
    if (millimetres && *millimetres > 0) {
        pipe.diameterMm = *millimetres;
        return;
    }
    appendPipeError(result, QStringLiteral("unsupported-pipe-diameter"),
        QStringLiteral("ZARVO cannot convert epanet-js pipe id %1 diameter with unit '%2'.").arg(id).arg(unit),
        id);
}

// Expects a row that has a roughness value; importPipe checks this before the call. The headloss
// formula of the network decides which of the three roughness fields is filled, and the other two
// keep their defaults.
void importExplicitRoughness(const EpanetJsRow& row, qint64 id, const PipeUnits& units, HydraulicLinkPipe& pipe,
    EpanetJsProjectConversionResult& result)
{
    const std::optional<double> value = finiteVariantDouble(row.value(QStringLiteral("roughness")));
    // Zero and negative roughness are refused for all three formulas, before any unit is looked
    // at.
    if (!value || !(*value > 0)) {
        appendPipeError(result, QStringLiteral("invalid-pipe-roughness"),
            QStringLiteral("epanet-js pipe id %1 has invalid explicit roughness.").arg(id), id);
        return;
    }
    // Hazen-Williams and Chezy-Manning coefficients are taken over as written. Only Darcy-Weisbach
    // roughness is converted, to millimetres, and so only that case can fail on a unit.
    switch (result.network.headlossFormula) {
    case HydraulicHeadlossFormula::HazenWilliams:
        pipe.roughnessHw = *value;
        break;
    case HydraulicHeadlossFormula::DarcyWeisbach:
        if (const std::optional<double> mm
            = EpanetJsUnits::darcyRoughnessToMm(*value, units.roughness, units.flow))
            pipe.roughnessDwMm = *mm;
        else
            appendPipeError(result, QStringLiteral("unsupported-pipe-roughness-unit"),
                QStringLiteral("ZARVO cannot convert Darcy-Weisbach roughness for epanet-js pipe id %1.").arg(id),
                id);
        break;
    case HydraulicHeadlossFormula::ChezyManning:
        pipe.roughnessCm = *value;
        break;
    }
}

// Without explicit roughness the named library material gives it by age.
void importMaterialRoughness(qint64 id, const QString& material, bool matched, HydraulicLinkPipe& pipe,
    EpanetJsProjectConversionResult& result)
{
    // With neither a match nor a material name both branches are passed over: the pipe keeps its
    // default roughness settings and nothing is reported.
    if (matched) {
        pipe.roughnessMode = HydraulicPipeRoughnessMode::MaterialAndAge;
        // Reads the date set by importInstallationYear, which must therefore have run before. The
        // mode stays on material and age even when the date is missing.
        if (!pipe.metadata.dateInstalled)
            appendPipeError(result, QStringLiteral("missing-pipe-material-age"),
                QStringLiteral(
                    "epanet-js pipe id %1 uses material-library roughness but has no valid installation "
                    "year.")
                    .arg(id),
                id);
    } else if (!material.isEmpty()) {
        appendPipeError(result, QStringLiteral("missing-pipe-material-reference"),
            QStringLiteral(
                "epanet-js pipe id %1 uses material '%2' for roughness, but that material is not present "
                "in project.pipe_library.")
                .arg(id)
                .arg(material),
            id);
    }
}

void importMinorLoss(const EpanetJsRow& row, qint64 id, HydraulicLinkPipe& pipe,
    EpanetJsProjectConversionResult& result)
{
    if (!hasValue(row, QStringLiteral("minor_loss")))
        return;
    const std::optional<double> value = finiteVariantDouble(row.value(QStringLiteral("minor_loss")));
    // Zero is a valid loss coefficient; negative or unreadable values are errors and leave the
    // default.
    if (value && *value >= 0) {
        pipe.minorLoss = *value;
        return;
    }
    appendPipeError(result, QStringLiteral("invalid-pipe-minor-loss"),
        QStringLiteral("epanet-js pipe id %1 has invalid minor_loss.").arg(id), id);
}

// Derives the drawn length and the bends from the coordinates. For points A, B, C, D the length is
// AB + BC + CD and the vertices are B and C; a pipe of two points has no vertices.
void importGeometry(const EpanetJsRow& row, qint64 id, HydraulicLinkPipe& pipe,
    EpanetJsProjectConversionResult& result)
{
    const std::optional<QList<CoordinateWGS84>> points =
        EpanetJsGeometry::linkCoordinates(row, id, pipes_table, QStringLiteral("pipe"), result);
    // Without two points there is no segment to measure, so length and vertices stay as they are.
    if (!points || points->size() < 2)
        return;
    for (qsizetype i = 1; i < points->size(); ++i)
        pipe.lengthM += EpanetJsGeometry::approximateDistanceMeters(points->at(i - 1), points->at(i));
    // Skips the first and last point, because the ends of the pipe are given by its two nodes.
    for (qsizetype i = 1; i + 1 < points->size(); ++i)
        pipe.vertices.append(HydraulicLinkVertex {points->at(i)});
}

// Builds one pipe and appends it whatever its steps report. The order matters in one place: the
// installation year must be read before the material roughness, which depends on it.
void importPipe(const EpanetJsTableSnapshot& table, const EpanetJsRow& row, qint64 id,
    const std::pair<QUuid, QUuid>& ends, const PipeContext& context, EpanetJsProjectConversionResult& result)
{
    HydraulicLinkPipe pipe;
    pipe.id = importedEntityId(row, pipes_table, id, result);
    pipe.uuid = result.idMap.uuidFor(pipes_table, id);
    pipe.node1Uuid = ends.first;
    pipe.node2Uuid = ends.second;
    pipe.metadata.enabled = activeFlag(table, row);
    const QVariant materialValue = row.value(QStringLiteral("material"));
    const QString material = materialValue.isNull() ? QString() : materialValue.toString().trimmed();
    // The name goes through the same key function as the index, otherwise equal materials would
    // not meet. A null result means that there is no name or no such material.
    const auto matched = material.isEmpty()
        ? nullptr
        : context.materials.find(EpanetJsSettings::pipeMaterialLookupKey(material));
    // The material is linked even when the row has its own roughness; that roughness then only
    // decides how the value is obtained.
    if (matched != nullptr)
        pipe.materialUuid = result.network.pipeMaterials.at(*matched).uuid;
    importInstallationYear(row, id, pipe, result);
    importMeasuredLength(row, id, context.units.length, pipe, result);
    importDiameter(row, id, context.units.diameter, pipe, result);
    // Explicit roughness takes precedence, and the material is used for roughness only when the
    // row has none. An invalid explicit value does not fall back to the material.
    if (hasValue(row, QStringLiteral("roughness")))
        importExplicitRoughness(row, id, context.units, pipe, result);
    else
        importMaterialRoughness(id, material, matched != nullptr, pipe, result);
    importMinorLoss(row, id, pipe, result);
    // The returned flag can be ignored, since a failure is already recorded in result and the pipe
    // keeps its default status.
    EpanetJsPipes::importPipeStatus(row, id, pipe, result);
    importGeometry(row, id, pipe, result);
    result.network.pipes.append(pipe);
}

} // namespace

namespace EpanetJsPipes {

void importPipes(const EpanetJsProjectSnapshot& snapshot, const QJsonObject& projectSettings,
    EpanetJsProjectConversionResult& result)
{
    const EpanetJsTableSnapshot* table = EpanetJsSchema::tableByName(snapshot, pipes_table);
    if (!table)
        return;
    const QJsonObject units = projectUnitsObject(projectSettings);
    const auto unit = [&](const char* key) { return firstUnit(units, {QLatin1String(key)}); };
    // The units are matched by position with the fields of PipeUnits. The index is built from the
    // library as it stands now, so materials added later would not be found.
    const PipeContext context {{unit("length"), unit("diameter"), unit("roughness"), unit("flow")},
        materialIndex(result.network.pipeMaterials)};
    // Counts the pipes already in the list, as the import adds to them.
    result.network.pipes.reserve(result.network.pipes.size() + table->rows.size());
    for (const EpanetJsRow& row : table->rows) {
        // The id is obtained before the end nodes are looked up. A row lacking either gives no
        // pipe, while the loop goes on with the next row.
        const std::optional<qint64> id = registeredRowId(row, pipes_table, result);
        if (!id)
            continue;
        if (const std::optional<std::pair<QUuid, QUuid>> ends = linkEndpoints(row, result))
            importPipe(*table, row, *id, *ends, context, result);
    }
}

// Returns true without touching the pipe when the status is null. An unknown text also leaves the
// status as it was, but returns false.
bool importPipeStatus(const EpanetJsRow& row, qint64 sourceId, HydraulicLinkPipe& pipe,
    EpanetJsProjectConversionResult& result)
{
    const QVariant value = row.value(QStringLiteral("initial_status"));
    if (value.isNull())
        return true;
    const QString token = EpanetJsSettings::normalizedSettingToken(value.toString());
    // A text that is empty after normalizing counts as open, whereas a null value keeps the status
    // the pipe already has.
    if (token.isEmpty() || token == QLatin1String("open"))
        pipe.initialStatus = HydraulicLinkPipeInitialStatus::Open;
    else if (token == QLatin1String("closed"))
        pipe.initialStatus = HydraulicLinkPipeInitialStatus::Closed;
    else if (token == QLatin1String("cv") || token == QLatin1String("checkvalve"))
        pipe.initialStatus = HydraulicLinkPipeInitialStatus::CheckValve;
    else {
        // Quotes the text as it stands in the row, not the normalized token, so that it can be
        // found in the source project.
        appendPipeError(result, QStringLiteral("unknown-pipe-status"),
            QStringLiteral("epanet-js pipe id %1 has unknown initial_status '%2'.")
                .arg(sourceId)
                .arg(value.toString()),
            sourceId);
        return false;
    }
    return true;
}

} // namespace EpanetJsPipes
