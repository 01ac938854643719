/*
 * Turns the water-quality part of the simulation settings into at most one solver analysis on the
 * result and sets the report's quality field to match. mapQualityAnalysis picks the analysis type
 * first, and then the subject, diffusivity and tolerance are filled into a local object. That
 * object is appended only when all three steps succeed, so a partly filled analysis never reaches
 * the result. A source trace is looked up in result.idMap, so the node ids must be registered
 * there before this runs.
 */
#include "import/epanet_js_settings.h"

#include "import/epanet_js_conversion_common.h"
#include "import/epanet_js_units.h"

namespace {

using Severity = EpanetJsConversionDiagnosticSeverity;

void reportQuality(EpanetJsProjectConversionResult& result, Severity severity, const QString& code,
    const QString& message)
{
    EpanetJsConversionCommon::appendDiagnostic(result, severity, code, message,
        QStringLiteral("simulation_settings"), std::nullopt);
}

void reportQualityError(EpanetJsProjectConversionResult& result, const QString& code, const QString& message)
{
    reportQuality(result, Severity::Error, code, message);
}

// Expects a normalized token and compares it exactly. None means that the token is unknown, since
// the caller has already returned for an empty token and for "none".
WaterQualityAnalysisType analysisType(const QString& token)
{
    if (token == QLatin1String("chemical") || token == QLatin1String("chem"))
        return WaterQualityAnalysisType::Chemical;
    if (token == QLatin1String("waterage") || token == QLatin1String("age"))
        return WaterQualityAnalysisType::WaterAge;
    if (token == QLatin1String("trace") || token == QLatin1String("sourcetrace"))
        return WaterQualityAnalysisType::SourceTrace;
    return WaterQualityAnalysisType::None;
}

// False when the analysis cannot be kept; the reason is reported.
bool setAnalysisSubject(const QJsonObject& settings, WaterQualitySolverOptions& analysis,
    EpanetJsProjectConversionResult& result)
{
    // Only chemical and source-trace analyses have a subject; water age falls through to true.
    if (analysis.analysisType == WaterQualityAnalysisType::Chemical) {
        analysis.chemicalName = settings.value(QStringLiteral("qualityChemicalName")).toString().trimmed();
        if (analysis.chemicalName.isEmpty()) {
            analysis.chemicalName = QStringLiteral("Chemical");
            reportQuality(result, Severity::Warning, QStringLiteral("missing-quality-chemical-name"),
                QStringLiteral("epanet-js chemical quality analysis has no chemical name; ZARVO uses "
                               "'Chemical'."));
        }
    } else if (analysis.analysisType == WaterQualityAnalysisType::SourceTrace) {
        const std::optional<qint64> node = EpanetJsConversionCommon::jsonIntegerValue(
            settings.value(QStringLiteral("qualityTraceNodeId")));
        // A null uuid covers two cases with one check: the setting holds no integer id, or the id
        // map yields no uuid for it.
        analysis.sourceTraceNodeUuid = node ? result.idMap.nodeUuid(*node) : QUuid();
        if (analysis.sourceTraceNodeUuid.isNull()) {
            reportQualityError(result, QStringLiteral("invalid-quality-trace-node"),
                QStringLiteral("epanet-js source-trace quality analysis does not reference an existing "
                               "unambiguous node."));
            return false;
        }
    }
    return true;
}

// An absent key keeps the default of the options and counts as success. A key that is present but
// negative or not a finite number rejects the whole analysis; zero is accepted.
bool setDiffusivity(const QJsonObject& settings, WaterQualitySolverOptions& analysis,
    EpanetJsProjectConversionResult& result)
{
    const QString key = QStringLiteral("diffusivity");
    if (!settings.contains(key))
        return true;
    const std::optional<double> diffusivity = EpanetJsConversionCommon::finiteDouble(settings.value(key));
    if (!diffusivity || *diffusivity < 0) {
        reportQualityError(result, QStringLiteral("invalid-quality-diffusivity"),
            QStringLiteral("epanet-js quality diffusivity must be a finite non-negative value."));
        return false;
    }
    analysis.relativeDiffusivity = *diffusivity;
    return true;
}

// The analysis type must be set before this call, because it decides which unit is read and which
// field is written. A chemical tolerance of 10 ug/L is stored as 10 * 0.001 = 0.01 mg/L, and a
// water-age tolerance of 30 min as 0.5 h. A source-trace tolerance is stored as a percentage
// without conversion.
bool setTolerance(const QJsonObject& settings, const QJsonObject& units, WaterQualitySolverOptions& analysis,
    EpanetJsProjectConversionResult& result)
{
    const QString key = QStringLiteral("tolerance");
    // Returning here also skips the unit lookup, so an unsupported unit matters only when there is
    // a tolerance to convert.
    if (!settings.contains(key))
        return true;
    const std::optional<double> tolerance = EpanetJsConversionCommon::finiteDouble(settings.value(key));
    if (!tolerance || *tolerance < 0) {
        reportQualityError(result, QStringLiteral("invalid-quality-tolerance"),
            QStringLiteral("epanet-js quality tolerance must be a finite non-negative value."));
        return false;
    }
    if (analysis.analysisType == WaterQualityAnalysisType::Chemical) {
        const QString unit = units.value(QStringLiteral("chemicalConcentration")).toString();
        const std::optional<double> scale = EpanetJsUnits::chemicalConcentrationScaleToMgPerL(unit);
        if (!scale) {
            reportQualityError(result, QStringLiteral("unsupported-quality-chemical-unit"),
                QStringLiteral("ZARVO cannot convert epanet-js chemical quality tolerance unit '%1'.").arg(unit));
            return false;
        }
        analysis.chemicalToleranceMgPerL = *tolerance * *scale;
    } else if (analysis.analysisType == WaterQualityAnalysisType::WaterAge) {
        const QString unit = units.value(QStringLiteral("waterAge")).toString();
        const std::optional<double> hours = EpanetJsUnits::waterAgeToHours(*tolerance, unit);
        if (!hours) {
            reportQualityError(result, QStringLiteral("unsupported-water-age-unit"),
                QStringLiteral("ZARVO cannot convert epanet-js water-age tolerance unit '%1'.").arg(unit));
            return false;
        }
        analysis.waterAgeToleranceH = *hours;
    } else {
        analysis.sourceTraceTolerancePercent = *tolerance;
    }
    return true;
}

void mapQualityAnalysis(const QJsonObject& simulationSettings, const QJsonObject& projectSettings,
    EpanetJsProjectConversionResult& result)
{
    if (simulationSettings.isEmpty())
        return;
    // The text as written is kept for the error message, while the normalized token is used for
    // the comparisons.
    const QString written = simulationSettings.value(QStringLiteral("qualitySimulationType")).toString();
    const QString token = EpanetJsSettings::normalizedSettingToken(written);
    // No analysis was asked for, so nothing is reported.
    if (token.isEmpty() || token == QLatin1String("none"))
        return;

    WaterQualitySolverOptions analysis;
    analysis.analysisType = analysisType(token);
    if (analysis.analysisType == WaterQualityAnalysisType::None) {
        reportQualityError(result, QStringLiteral("unknown-quality-simulation-type"),
            QStringLiteral("epanet-js quality simulation type '%1' is unknown; ZARVO cannot preserve the "
                           "configured water-quality run.")
                .arg(written));
        return;
    }
    const QJsonObject units = EpanetJsConversionCommon::projectUnitsObject(projectSettings);
    // The chain stops at the first step that fails, so a rejected analysis yields one error even
    // if later settings are bad too.
    if (setAnalysisSubject(simulationSettings, analysis, result) && setDiffusivity(simulationSettings, analysis, result)
        && setTolerance(simulationSettings, units, analysis, result))
        result.qualityAnalyses.append(analysis);
}

} // namespace

namespace EpanetJsSettings {

// The flag is set after the mapping because it is derived from the list of analyses, not from the
// settings. It is therefore also written when the settings are empty or the analysis was refused.
void mapQualitySimulationSettings(const QJsonObject& simulationSettings, const QJsonObject& projectSettings,
    EpanetJsProjectConversionResult& result)
{
    mapQualityAnalysis(simulationSettings, projectSettings, result);
    // As in an input file read back: without an analysis the report has no
    // quality field.
    result.network.reportOptions.quality.enabled = !result.qualityAnalyses.isEmpty();
}

} // namespace EpanetJsSettings
