/*
 * Reads the JSON text in the project row's pipe_library column and appends pipe materials, each
 * with one roughness per pipe age, to the result network. Control runs from importPipeMaterials,
 * which parses the text and gathers the units, through importLibrary and importMaterial down to
 * roughnessRows. Input refused at one of these levels is reported on the result and skipped, so
 * its neighbours are still imported. The network's uuid and headlossFormula must be set
 * beforehand, because material ids and roughness conversion are derived from them.
 */
#include "import/epanet_js_settings.h"

#include "import/epanet_js_code_page_texts.h"
#include "import/epanet_js_conversion_common.h"
#include "import/epanet_js_schema.h"
#include "import/epanet_js_units.h"
#include "model/throwing_hash.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <algorithm>
#include <cmath>

namespace {

using EpanetJsConversionCommon::finiteDouble;

// What stays the same for the whole library while its materials are read. It holds a reference to
// the result, so it must not outlive the importPipeMaterials call that builds it.
struct LibraryContext {
    HydraulicHeadlossFormula formula;
    QString roughnessUnit;
    QString flowUnit;
    EpanetJsProjectConversionResult& result;
};

void reportMaterialError(EpanetJsProjectConversionResult& result, const QString& code, const QString& message)
{
    EpanetJsConversionCommon::appendDiagnostic(result, EpanetJsConversionDiagnosticSeverity::Error, code,
        message, QStringLiteral("project"), std::nullopt);
}

// Accepts only whole years from 0 to 2147483647: 12.0 gives 12, while 12.5, -1 and 3000000000 give
// nullopt. The range check has to come before the cast, since converting a double that does not
// fit an int is undefined.
std::optional<int> materialAge(const QJsonValue& value)
{
    const std::optional<double> age = finiteDouble(value);
    if (!age || *age < 0 || std::floor(*age) != *age || *age > 2147483647.0)
        return std::nullopt;
    return static_cast<int>(*age);
}

// Writes only the field that belongs to the project's formula; the row's other two roughness
// fields keep their defaults.
void setRoughness(HydraulicPipeMaterialRoughnessAtAge& row, HydraulicHeadlossFormula formula, double roughness)
{
    switch (formula) {
    case HydraulicHeadlossFormula::HazenWilliams:
        row.roughnessHw = roughness;
        break;
    case HydraulicHeadlossFormula::DarcyWeisbach:
        row.roughnessDwMm = roughness;
        break;
    case HydraulicHeadlossFormula::ChezyManning:
        row.roughnessCm = roughness;
        break;
    }
}

// The accepted rows of one material, in entry order; refusals are reported.
QList<HydraulicPipeMaterialRoughnessAtAge> roughnessRows(const QString& label, const QJsonArray& entries,
    const LibraryContext& context)
{
    QList<HydraulicPipeMaterialRoughnessAtAge> rows;
    ThrowingSet<int> ages;
    for (qsizetype j = 0; j < entries.size(); ++j) {
        const QString index = QString::number(j);
        if (!entries.at(j).isObject()) {
            reportMaterialError(context.result, QStringLiteral("invalid-pipe-material-entry"),
                QStringLiteral("epanet-js pipe material '%1' entry %2 is not an object.").arg(label, index));
            continue;
        }
        const QJsonObject entry = entries.at(j).toObject();
        const std::optional<int> age = materialAge(entry.value(QStringLiteral("age")));
        if (!age) {
            reportMaterialError(context.result, QStringLiteral("invalid-pipe-material-age"),
                QStringLiteral("epanet-js pipe material '%1' entry %2 has an invalid age.").arg(label, index));
            continue;
        }
        const QString ageText = QString::number(*age);
        if (ages.contains(*age)) {
            reportMaterialError(context.result, QStringLiteral("duplicate-pipe-material-age"),
                QStringLiteral("epanet-js pipe material '%1' contains duplicate age %2.").arg(label, ageText));
            continue;
        }
        // The age is taken before the roughness is checked. If the first entry for age 10 has an
        // unusable roughness, a second entry for age 10 is still refused as a duplicate, and the
        // material gets no row for that age.
        ages.insert(*age);
        // A value that is no finite number and a value that cannot be converted both leave
        // roughness empty and end in the same diagnostic below.
        const std::optional<double> value = finiteDouble(entry.value(QStringLiteral("roughness")));
        const std::optional<double> roughness = value
            ? EpanetJsSettings::pipeLibraryRoughnessToCanonical(*value, context.formula, context.roughnessUnit,
                context.flowUnit)
            : std::nullopt;
        if (!roughness) {
            reportMaterialError(context.result, QStringLiteral("unsupported-pipe-material-roughness"),
                QStringLiteral("ZARVO cannot convert roughness for epanet-js pipe material '%1' at age %2.")
                    .arg(label, ageText));
            continue;
        }
        HydraulicPipeMaterialRoughnessAtAge row;
        row.ageYears = *age;
        setRoughness(row, context.formula, *roughness);
        rows.append(row);
    }
    return rows;
}

void importMaterial(const QString& label, const QString& key, const QJsonArray& entries,
    const LibraryContext& context)
{
    HydraulicPipeMaterial material;
    material.name = label;
    // A version 5 UUID is computed from its inputs, so the same network uuid and key give the same
    // material id on each import. The key is case-folded, so a label that changes only in letter
    // case keeps its id.
    material.uuid = EpanetJsConversionCommon::uuidV5(context.result.network.uuid,
        "epanet-js/pipe-materials/" + key.toUtf8());
    material.description = QStringLiteral("Imported from epanet-js pipe library");
    material.roughnessByAge = roughnessRows(label, entries, context);
    // A material without a single accepted row is dropped silently here, because roughnessRows has
    // already reported why each entry was refused.
    if (material.roughnessByAge.isEmpty())
        return;
    // Entries may come in any order, but the stored rows ascend by age. The ages are unique by
    // now, so it does not matter that std::sort is not stable.
    std::sort(material.roughnessByAge.begin(), material.roughnessByAge.end(),
        [](const HydraulicPipeMaterialRoughnessAtAge& a, const HydraulicPipeMaterialRoughnessAtAge& b) {
            return a.ageYears < b.ageYears;
        });
    context.result.network.pipeMaterials.append(material);
}

void importLibrary(const QJsonArray& library, const LibraryContext& context)
{
    ThrowingSet<QString> keys;
    for (qsizetype i = 0; i < library.size(); ++i) {
        const QString index = QString::number(i);
        if (!library.at(i).isObject()) {
            reportMaterialError(context.result, QStringLiteral("invalid-pipe-material"),
                QStringLiteral("epanet-js pipe library entry %1 is not an object.").arg(index));
            continue;
        }
        const QJsonObject element = library.at(i).toObject();
        // A missing label, or one that is not a string, becomes an empty string here and is caught
        // by the empty-key check.
        const QString label = element.value(QStringLiteral("label")).toString().trimmed();
        const QString key = EpanetJsSettings::pipeMaterialLookupKey(label);
        if (key.isEmpty()) {
            reportMaterialError(context.result, QStringLiteral("invalid-pipe-material-label"),
                QStringLiteral("epanet-js pipe library entry %1 has no material label.").arg(index));
            continue;
        }
        if (keys.contains(key)) {
            reportMaterialError(context.result, QStringLiteral("duplicate-pipe-material-label"),
                QStringLiteral("epanet-js pipe library contains duplicate material label '%1'.").arg(label));
            continue;
        }
        // The key is taken before the entries are looked at, so a later "pvc" is a duplicate of an
        // earlier "PVC" even when that one had no entries.
        keys.insert(key);
        // toArray gives an empty array when the value is missing or is not an array, so those
        // cases share the error for an empty list.
        const QJsonArray entries = element.value(QStringLiteral("entries")).toArray();
        if (entries.isEmpty()) {
            reportMaterialError(context.result, QStringLiteral("invalid-pipe-material-entries"),
                QStringLiteral("epanet-js pipe material '%1' has no roughness entries.").arg(label));
            continue;
        }
        importMaterial(label, key, entries, context);
    }
}

} // namespace

namespace EpanetJsSettings {

void importPipeMaterials(const EpanetJsProjectSnapshot& snapshot, const QJsonObject& projectSettings,
    EpanetJsProjectConversionResult& result)
{
    const QString text = projectPipeLibraryText(snapshot).trimmed();
    // A blank column means the project has no library, which is no error. Text that is not blank
    // also proves that the project table exists, and the dereference further down relies on that.
    if (text.isEmpty())
        return;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray()) {
        reportMaterialError(result, QStringLiteral("invalid-pipe-library-json"),
            QStringLiteral("epanet-js project.pipe_library is not a valid JSON array."));
        return;
    }
    const QJsonObject units = EpanetJsConversionCommon::projectUnitsObject(projectSettings);
    const LibraryContext context {result.network.headlossFormula,
        units.value(QStringLiteral("roughness")).toString().trimmed(),
        units.value(QStringLiteral("flow")).toString().trimmed(), result};
    // The text came from the project's first row.
    const EpanetJsTableSnapshot& project = *EpanetJsSchema::tableByName(snapshot, QStringLiteral("project"));
    // Row 0 must stay the same row that projectPipeLibraryText reads, or the texts would be
    // matched against another row's column.
    const QJsonValue library =
        EpanetJsCodePageTexts::readJsonTexts(document.array(), project, 0, QStringLiteral("pipe_library"), result);
    importLibrary(library.toArray(), context);
}

// Only the first project row counts. A missing column and a table without rows both give an empty
// string, which the import takes as no library.
QString projectPipeLibraryText(const EpanetJsProjectSnapshot& snapshot)
{
    const EpanetJsTableSnapshot* project = EpanetJsSchema::tableByName(snapshot, QStringLiteral("project"));
    const QString column = QStringLiteral("pipe_library");
    if (!EpanetJsSchema::tableHasColumn(project, column) || project->rows.isEmpty())
        return {};
    return project->rows.constFirst().value(column).toString();
}

// Serves both as the test for duplicate labels and as input to the material uuid, so changing this
// folding would also change the ids of imported materials.
QString pipeMaterialLookupKey(const QString& text)
{
    return text.trimmed().toCaseFolded();
}

// Hazen-Williams and Manning values have no unit and pass through unchanged, while Darcy-Weisbach
// heights are converted to millimetres. Zero and negative values are refused for all formulas.
// With a blank roughness unit and gpm as flow unit, 0.5 is read as thousandths of a foot and gives
// 0.5 * 0.3048 = 0.1524 mm.
std::optional<double> pipeLibraryRoughnessToCanonical(double value, HydraulicHeadlossFormula formula,
    const QString& roughnessUnit, const QString& flowUnit)
{
    if (!std::isfinite(value) || value <= 0)
        return std::nullopt;
    switch (formula) {
    case HydraulicHeadlossFormula::HazenWilliams:
    case HydraulicHeadlossFormula::ChezyManning:
        return value;
    case HydraulicHeadlossFormula::DarcyWeisbach:
        return EpanetJsUnits::darcyRoughnessToMm(value, roughnessUnit, flowUnit);
    }
    return std::nullopt;
}

} // namespace EpanetJsSettings
