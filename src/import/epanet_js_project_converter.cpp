/*
 * Builds a network from a project snapshot around one shared result, which gathers the network,
 * the id map, the completed units and the diagnostics. The settings are read first and give the
 * project its identity, then validation runs. The headloss formula and the units follow, and the
 * completed units go back into the settings handed to the entity steps. Problems become
 * diagnostics instead of ending the run, and success is worked out from them at the end.
 */
#include "import/epanet_js_project_converter.h"

#include "import/epanet_js_code_page_texts.h"
#include "import/epanet_js_controls.h"
#include "import/epanet_js_conversion_common.h"
#include "import/epanet_js_demand_points.h"
#include "import/epanet_js_nodes.h"
#include "import/epanet_js_patterns_curves.h"
#include "import/epanet_js_pipes.h"
#include "import/epanet_js_project_identity.h"
#include "import/epanet_js_pumps_valves.h"
#include "import/epanet_js_schema.h"
#include "import/epanet_js_settings.h"
#include "import/epanet_js_units.h"
#include "import/epanet_js_validation.h"
#include "import/epanet_js_water_quality.h"

#include <QStringList>

#include <algorithm>

namespace {

// Absent, blank and non-text members all count as missing.
QString unitText(const QJsonObject& units, const QString& key)
{
    return units.value(key).toString().trimmed();
}

// Fills a missing key from the first known fallback, else the default.
void fill(QJsonObject& units, const QString& key, const QStringList& fallbacks, const QString& defaultText = {})
{
    // A key that holds text is kept, so only gaps are filled. With neither a fallback nor a
    // default the key stays missing; no empty text is inserted.
    if (!unitText(units, key).isEmpty())
        return;
    QString text;
    for (const QString& fallback : fallbacks) {
        text = unitText(units, fallback);
        if (!text.isEmpty())
            break;
    }
    if (text.isEmpty())
        text = defaultText;
    if (!text.isEmpty())
        units.insert(key, text);
}

// Neither covers a missing flow unit as well as one that both length tests turn down; no system
// default is then assumed.
enum class UnitSystem { Metric, Us, Neither };

struct LengthDefault {
    const char* key;
    QStringList fallbacks;
    const char* metric;
    const char* us;
};

const QList<LengthDefault>& systemDefaults()
{
    // The order counts, because an entry may copy what an earlier one has just filled. With a
    // metric flow and only head given, as "ft", elevation takes "ft" from head, then level and
    // length take "ft" from elevation, while diameter has no fallback and becomes "mm".
    static const QList<LengthDefault> defaults = {
        {"elevation", {"head", "level"}, "m", "ft"},
        {"head", {"elevation", "level"}, "m", "ft"},
        {"level", {"elevation", "head"}, "m", "ft"},
        {"length", {"elevation"}, "m", "ft"},
        {"headloss", {"head"}, "m", "ft"},
        {"diameter", {}, "mm", "in"},
        {"pressure", {}, "mwc", "psi"},
        {"volume", {"minVolume"}, "m^3", "ft^3"},
        {"power", {}, "kW", "hp"},
    };
    return defaults;
}

void warnInferred(EpanetJsProjectConversionResult& result, const QString& message)
{
    EpanetJsConversionCommon::appendDiagnostic(result, EpanetJsConversionDiagnosticSeverity::Warning,
        QStringLiteral("inferred-unit"), message, QString(), std::nullopt);
}

QJsonObject resolveProjectUnits(const QJsonObject& units, const QJsonObject& simulationSettings,
    HydraulicHeadlossFormula formula, EpanetJsProjectConversionResult& result)
{
    // The argument stays untouched, as the warnings below depend on what the project itself gave.
    QJsonObject completed = units;
    const QString massUnit = simulationSettings.value(QStringLiteral("qualityMassUnit")).toString().trimmed();
    // The simulation's mass unit replaces a stored concentration unit, whereas fill would have
    // kept it.
    if (!massUnit.isEmpty())
        completed.insert(QStringLiteral("chemicalConcentration"), massUnit);
    // The flow unit must be settled first: it selects the unit system and, for Darcy-Weisbach, the
    // roughness unit.
    fill(completed, QStringLiteral("flow"), {QStringLiteral("baseDemand"), QStringLiteral("customerDemand")});

    const QString flow = unitText(completed, QStringLiteral("flow"));
    const UnitSystem system = EpanetJsUnits::flowUnitUsesMetricLength(flow) ? UnitSystem::Metric
        : EpanetJsUnits::flowUnitUsesFootLength(flow)                       ? UnitSystem::Us
                                                                            : UnitSystem::Neither;
    // Under Neither the default is empty, so a key gains a value here only from its fallbacks.
    for (const LengthDefault& entry : systemDefaults()) {
        const char* defaultText =
            system == UnitSystem::Metric ? entry.metric : system == UnitSystem::Us ? entry.us : "";
        fill(completed, QLatin1String(entry.key), entry.fallbacks, QLatin1String(defaultText));
    }

    const QString roughness = QStringLiteral("roughness");
    // Roughness is not in the table because its default depends on the formula as well. When
    // nothing can be inferred it stays missing.
    if (formula == HydraulicHeadlossFormula::DarcyWeisbach && unitText(completed, roughness).isEmpty()) {
        const QString inferred = EpanetJsUnits::inferredDarcyRoughnessUnit(flow);
        if (!inferred.isEmpty()) {
            completed.insert(roughness, inferred);
            warnInferred(result,
                QStringLiteral(
                    "Missing epanet-js Darcy-Weisbach roughness unit; using '%1' based on flow unit '%2'.")
                    .arg(inferred, flow));
        }
    }
    // This looks at the original units, so a blank or missing key is reported even when a fallback
    // filled it. Under Neither nothing is reported, not even a copied fallback.
    if (system != UnitSystem::Neither) {
        for (const LengthDefault& entry : systemDefaults()) {
            const QString key = QLatin1String(entry.key);
            if (unitText(units, key).isEmpty())
                warnInferred(result,
                    QStringLiteral("Missing epanet-js unit '%1'; using '%2'.").arg(key, unitText(completed, key)));
        }
    }

    // These follow the table because they copy from its keys, and customerDemand follows
    // baseDemand to take what that has just received. There is no default or warning: a missing
    // source leaves its key missing.
    const std::pair<const char*, const char*> derived[]
        = {{"baseDemand", "flow"}, {"customerDemand", "baseDemand"}, {"initialLevel", "level"},
            {"minLevel", "level"}, {"maxLevel", "level"}, {"tankDiameter", "length"}, {"minVolume", "volume"}};
    for (const auto& [key, fallback] : derived)
        fill(completed, QLatin1String(key), {QLatin1String(fallback)});
    return completed;
}

QJsonObject readProjectSettings(const EpanetJsProjectSnapshot& snapshot, EpanetJsProjectConversionResult& result)
{
    const QJsonObject settings = EpanetJsProjectIdentity::projectSettingsObject(snapshot);
    const EpanetJsTableSnapshot* project = EpanetJsSchema::tableByName(snapshot, QStringLiteral("project"));
    if (settings.isEmpty() || !project)
        return settings;
    // Row 0 is the row the settings were parsed from, so both refer to the same stored text.
    return EpanetJsCodePageTexts::readJsonTexts(settings, *project, 0, QStringLiteral("settings"), result).toObject();
}

void setIdentity(const EpanetJsProjectSnapshot& snapshot, const QJsonObject& projectSettings,
    EpanetJsProjectConversionResult& result)
{
    // The id map made here must be in place before ids are registered, since a map without a
    // project UUID refuses every one.
    const QUuid projectUuid = EpanetJsProjectIdentity::projectUuid(snapshot, projectSettings, result);
    result.network.uuid = projectUuid;
    const QString name = projectSettings.value(QStringLiteral("name")).toString().trimmed();
    result.network.name = name.isEmpty() ? QStringLiteral("epanet-js-project") : name;
    result.idMap = EpanetJsProjectIdMap(projectUuid);
}

void validate(const EpanetJsProjectSnapshot& snapshot, const QJsonObject& projectSettings,
    EpanetJsProjectConversionResult& result)
{
    EpanetJsValidation::registerEntityIds(snapshot, result);
    EpanetJsValidation::validateReferenceDomains(snapshot, result);
    EpanetJsValidation::validateLinkEndpointReferences(snapshot, result);
    EpanetJsCodePageTexts::warnByteTexts(snapshot, result);
    EpanetJsValidation::warnUnusableEngineLabels(snapshot, result);
    EpanetJsValidation::validateProjectCoordinateStorage(projectSettings, result);
}

// The order is binding: each step finds in the network what earlier ones made.
void convertEntities(const EpanetJsProjectSnapshot& snapshot, const QJsonObject& projectSettings,
    const QJsonObject& simulationSettings, EpanetJsProjectConversionResult& result)
{
    EpanetJsSettings::importPipeMaterials(snapshot, projectSettings, result);
    EpanetJsPatternsCurves::importPatterns(snapshot, result);
    EpanetJsPatternsCurves::importCurves(snapshot, projectSettings, result);
    EpanetJsSettings::mapSimulationSettings(simulationSettings, projectSettings, result);
    EpanetJsNodes::importNodes(snapshot, projectSettings, result);
    EpanetJsNodes::applyEmitterSettings(snapshot, projectSettings, simulationSettings, result);
    EpanetJsSettings::mapQualitySimulationSettings(simulationSettings, projectSettings, result);
    EpanetJsPipes::importPipes(snapshot, projectSettings, result);
    EpanetJsWaterQuality::importWaterQualityEntityData(snapshot, projectSettings, simulationSettings, result);
    EpanetJsDemandPoints::importCustomerPoints(snapshot, projectSettings, result);
    EpanetJsPumpsValves::importPumpsAndValves(snapshot, projectSettings, result);
    EpanetJsControls::importControls(snapshot, projectSettings, result);
}

} // namespace

bool EpanetJsProjectConversionResult::hasErrors() const
{
    return std::any_of(diagnostics.cbegin(), diagnostics.cend(),
        [](const EpanetJsConversionDiagnostic& diagnostic) {
            return diagnostic.severity == EpanetJsConversionDiagnosticSeverity::Error;
        });
}

// One line per error, in the order reported; empty when there are only warnings or no diagnostics.
QString EpanetJsProjectConversionResult::errorSummary() const
{
    QStringList messages;
    for (const EpanetJsConversionDiagnostic& diagnostic : diagnostics) {
        if (diagnostic.severity == EpanetJsConversionDiagnosticSeverity::Error)
            messages.append(diagnostic.message);
    }
    return messages.join(QLatin1Char('\n'));
}

namespace EpanetJsProjectConverter {

EpanetJsProjectConversionResult convert(const EpanetJsProjectSnapshot& snapshot)
{
    EpanetJsProjectConversionResult result;
    QJsonObject projectSettings = readProjectSettings(snapshot, result);
    setIdentity(snapshot, projectSettings, result);
    validate(snapshot, projectSettings, result);
    const QJsonObject simulationSettings = EpanetJsSettings::simulationSettingsObject(snapshot, result);
    // The units step reads the formula from the network, so it has to be mapped before.
    EpanetJsSettings::mapHeadlossFormula(projectSettings, result);
    result.units = resolveProjectUnits(EpanetJsConversionCommon::projectUnitsObject(projectSettings),
        simulationSettings, result.network.headlossFormula, result);
    // From here on the settings carry the completed units; the validation above saw them as
    // stored.
    projectSettings.insert(QStringLiteral("units"), result.units);
    convertEntities(snapshot, projectSettings, simulationSettings, result);
    // At most one of these errors is added. A project with two registered patterns and no nodes
    // has a map of size 2, so it gets the second message and not the first.
    if (result.idMap.size() == 0)
        EpanetJsConversionCommon::appendDiagnostic(result, EpanetJsConversionDiagnosticSeverity::Error,
            QStringLiteral("no-convertible-entities"),
            QStringLiteral("The epanet-js project contains no entity ids that ZARVO can convert."), QString(),
            std::nullopt);
    else if (result.network.junctions.isEmpty() && result.network.reservoirs.isEmpty()
             && result.network.tanks.isEmpty())
        EpanetJsConversionCommon::appendDiagnostic(result, EpanetJsConversionDiagnosticSeverity::Error,
            QStringLiteral("no-network"),
            QStringLiteral("The epanet-js project does not contain a network: no junction, reservoir or tank."),
            QString(), std::nullopt);
    // Taken last, so that the two checks above count as well.
    result.success = !result.hasErrors();
    return result;
}

} // namespace EpanetJsProjectConverter
