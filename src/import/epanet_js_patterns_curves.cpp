/*
 * Turns the patterns and curves tables of a project snapshot into time patterns and hydraulic
 * curves in result.network. Both importers walk their table row by row, pass over rows for which
 * registeredRowId gives no id, and parse a JSON text column. Curve text first becomes plain x, y
 * points in curvePoints; the curve type then picks the target list and the unit conversion of each
 * axis. A row yields one complete entry or a warning, never a shortened one.
 */
#include "import/epanet_js_patterns_curves.h"

#include "import/epanet_js_conversion_common.h"
#include "import/epanet_js_schema.h"
#include "import/epanet_js_units.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

namespace {

using namespace EpanetJsSchema;

using EpanetJsConversionCommon::finiteDouble;
using EpanetJsConversionCommon::registeredRowId;
using Points = QList<QPointF>;

// The message must hold a %1, which is replaced by the row id here, so callers pass it unfilled.
void warn(EpanetJsProjectConversionResult& result, const QString& code, const QString& message,
    const QString& table, qint64 id)
{
    EpanetJsConversionCommon::appendDiagnostic(result, EpanetJsConversionDiagnosticSeverity::Warning, code,
        message.arg(id), table, id);
}

// Gives a point only when both coordinates are accepted, so the parsers below can drop out on the
// first bad number.
std::optional<QPointF> finitePoint(const QJsonValue& x, const QJsonValue& y)
{
    const std::optional<double> px = finiteDouble(x);
    const std::optional<double> py = finiteDouble(y);
    if (!px || !py)
        return std::nullopt;
    return QPointF(*px, *py);
}

// Pairs neighbours: [0, 10, 5, 8] gives (0, 10) and (5, 8). An odd count leaves a coordinate
// without a partner and refuses the whole list.
std::optional<Points> flatPoints(const QJsonArray& values)
{
    if (values.size() % 2 != 0)
        return std::nullopt;
    Points points;
    for (qsizetype i = 0; i < values.size(); i += 2) {
        const std::optional<QPointF> point = finitePoint(values.at(i), values.at(i + 1));
        if (!point)
            return std::nullopt;
        points.append(*point);
    }
    return points;
}

// An array needs at least two elements and anything after the second is ignored, so [1, 2, 3]
// gives (1, 2). A bare number or a string is no point here.
std::optional<QPointF> elementPoint(const QJsonValue& element)
{
    if (element.isArray()) {
        const QJsonArray pair = element.toArray();
        if (pair.size() < 2)
            return std::nullopt;
        return finitePoint(pair.at(0), pair.at(1));
    }
    if (element.isObject()) {
        const QJsonObject object = element.toObject();
        return finitePoint(object.value(QStringLiteral("x")), object.value(QStringLiteral("y")));
    }
    return std::nullopt;
}

// Judges each element on its own, which is what lets arrays and objects be mixed. One bad element
// refuses the list; an empty array gives an empty list, not a missing one.
std::optional<Points> elementPoints(const QJsonArray& elements)
{
    Points points;
    for (const QJsonValue& element : elements) {
        const std::optional<QPointF> point = elementPoint(element);
        if (!point)
            return std::nullopt;
        points.append(*point);
    }
    return points;
}

// Tries the single point first, then the two parallel arrays: x [0, 5] with y [10, 8] gives (0,
// 10) and (5, 8). Arrays of different length are refused because their surplus values would have
// no partner.
std::optional<Points> objectPoints(const QJsonObject& object)
{
    const QJsonValue x = object.value(QStringLiteral("x"));
    const QJsonValue y = object.value(QStringLiteral("y"));
    if (const std::optional<QPointF> point = finitePoint(x, y))
        return Points {*point};
    if (!x.isArray() || !y.isArray() || x.toArray().size() != y.toArray().size())
        return std::nullopt;
    const QJsonArray xs = x.toArray();
    const QJsonArray ys = y.toArray();
    Points points;
    for (qsizetype i = 0; i < xs.size(); ++i) {
        const std::optional<QPointF> point = finitePoint(xs.at(i), ys.at(i));
        if (!point)
            return std::nullopt;
        points.append(*point);
    }
    return points;
}

// A label of nothing but blanks counts as missing, so row 7 with such a label is named "7".
QString modelId(const EpanetJsRow& row, qint64 id)
{
    const QString label = row.value(QStringLiteral("label")).toString().trimmed();
    return label.isEmpty() ? QString::number(id) : label;
}

// Refuses the whole pattern for one bad factor. The position of a factor is its time period, so
// leaving one out would move the later ones to an earlier period.
std::optional<QList<double>> multipliers(const QJsonArray& values)
{
    if (values.isEmpty())
        return std::nullopt;
    QList<double> numbers;
    numbers.reserve(values.size());
    for (const QJsonValue& value : values) {
        const std::optional<double> number = finiteDouble(value);
        if (!number)
            return std::nullopt;
        numbers.append(*number);
    }
    return numbers;
}

void importPattern(const EpanetJsRow& row, qint64 id, EpanetJsProjectConversionResult& result)
{
    QJsonParseError error;
    // A null column becomes an empty text, which is not valid JSON and ends in the same warning as
    // malformed text.
    const QJsonDocument document = QJsonDocument::fromJson(
        row.value(QStringLiteral("multipliers")).toString().toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray()) {
        warn(result, QStringLiteral("invalid-pattern-multipliers"),
            QStringLiteral("epanet-js pattern id %1 has invalid multipliers JSON and was skipped."),
            patterns_table, id);
        return;
    }
    const std::optional<QList<double>> values = multipliers(document.array());
    if (!values) {
        warn(result, QStringLiteral("invalid-pattern-multipliers"),
            QStringLiteral("epanet-js pattern id %1 contains invalid or empty multipliers and was skipped."),
            patterns_table, id);
        return;
    }
    // The UUID comes from the id map under table and source id, not from the label, so it does not
    // depend on how the pattern is named.
    result.network.timePatterns.append(
        {modelId(row, id), result.idMap.uuidFor(patterns_table, id), *values, QString()});
}

// Converts one axis value; no converter leaves the value as it is.
struct Axis {
    std::optional<double> (*convert)(double, const QString&) = nullptr;
    QString unit;

    std::optional<double> operator()(double value) const
    {
        return convert ? convert(value, unit) : std::optional<double>(value);
    }
};

// How one curve type is converted. Left at its defaults, both axes pass values through unchanged
// and there is no failure text.
struct CurveKind {
    Axis x;
    Axis y;
    QString failure;   // %1: the curve id
};

// Builds the curve in a local variable and appends it only after the last point has converted. A
// failure on any point therefore leaves the target list untouched.
template <typename Kind>
bool appendCurve(QList<HydraulicCurve<Kind>>& curves, const QString& id, const QUuid& uuid,
    const Points& points, const CurveKind& kind)
{
    HydraulicCurve<Kind> curve {id, uuid, {}, QString()};
    curve.points.reserve(points.size());
    for (const QPointF& point : points) {
        const std::optional<double> x = kind.x(point.x());
        const std::optional<double> y = kind.y(point.y());
        if (!x || !y)
            return false;
        curve.points.append({*x, *y});
    }
    curves.append(curve);
    return true;
}

// Unit texts of the project, read once and shared by all curve rows. Head and headloss stay apart
// because pump curves use the first and headloss curves the second.
struct CurveUnits {
    QString flow;
    QString head;
    QString headloss;
    QString level;
    QString volume;
};

// Files the curve under its kind; false when a point does not convert.
bool appendTypedCurve(const QString& type, const QString& id, const QUuid& uuid, const Points& points,
    const CurveUnits& units, CurveKind& kind, NetworkHydraulic& network)
{
    // The comparisons are exact, so the type must arrive trimmed and in lower case. Each
    // converting branch sets kind before it appends, which lets the caller read the failure text
    // after a false result.
    if (type == QLatin1String("pump")) {
        kind = {{EpanetJsUnits::flowToM3PerH, units.flow}, {EpanetJsUnits::lengthToM, units.head},
            QStringLiteral("epanet-js pump curve id %1 uses unsupported project units and was skipped.")};
        return appendCurve(network.curvesPumpHead, id, uuid, points, kind);
    }
    if (type == QLatin1String("efficiency")) {
        // The empty second axis keeps efficiency values as written; only the flow is converted.
        kind = {{EpanetJsUnits::flowToM3PerH, units.flow}, {},
            QStringLiteral("epanet-js efficiency curve id %1 uses an unsupported flow unit and was skipped.")};
        return appendCurve(network.curvesPumpEfficiency, id, uuid, points, kind);
    }
    if (type == QLatin1String("volume")) {
        kind = {{EpanetJsUnits::lengthToM, units.level}, {EpanetJsUnits::volumeToM3, units.volume},
            QStringLiteral("epanet-js volume curve id %1 uses unsupported project units and was skipped.")};
        return appendCurve(network.curvesTankVolume, id, uuid, points, kind);
    }
    if (type == QLatin1String("headloss")) {
        kind = {{EpanetJsUnits::flowToM3PerH, units.flow}, {EpanetJsUnits::lengthToM, units.headloss},
            QStringLiteral("epanet-js headloss curve id %1 uses unsupported project units and was skipped.")};
        return appendCurve(network.curvesValveHeadloss, id, uuid, points, kind);
    }
    // This branch and the next use kind as it was passed in. With the default kind from
    // importCurve no axis converts, so they cannot fail and the empty failure text is never
    // reported.
    if (type == QLatin1String("valve"))
        return appendCurve(network.curvesValveCharacteristic, id, uuid, points, kind);
    // Takes every other type, an empty or unknown one included, with its values unconverted and
    // without a warning.
    return appendCurve(network.curvesGeneric, id, uuid, points, kind);
}

void importCurve(const EpanetJsRow& row, qint64 id, const CurveUnits& units,
    EpanetJsProjectConversionResult& result)
{
    const std::optional<Points> points =
        EpanetJsPatternsCurves::curvePoints(row.value(QStringLiteral("points")).toString());
    // curvePoints tells unreadable text from an empty list, but neither makes a usable curve, so
    // both end here.
    if (!points || points->isEmpty()) {
        warn(result, QStringLiteral("invalid-curve-points"),
            QStringLiteral("epanet-js curve id %1 has invalid or empty point data and was skipped."),
            curves_table, id);
        return;
    }
    const QString type = row.value(QStringLiteral("type")).toString().trimmed().toLower();
    CurveKind kind;
    if (!appendTypedCurve(type, modelId(row, id), result.idMap.uuidFor(curves_table, id), *points, units, kind,
            result.network))
        warn(result, QStringLiteral("unsupported-curve-unit"), kind.failure, curves_table, id);
}

} // namespace

namespace EpanetJsPatternsCurves {

// The outermost JSON value selects the parser: arrays go to flatPoints or elementPoints, an object
// to objectPoints.
std::optional<QList<QPointF>> curvePoints(const QString& text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    if (document.isArray()) {
        const QJsonArray array = document.array();
        // The first element alone decides the form: [0, 10, 5, 8] is read as a flat list, [[0,
        // 10], {"x": 5, "y": 8}] element by element. The emptiness check comes first because an
        // empty array has no element to look at.
        if (!array.isEmpty() && array.at(0).isDouble())
            return flatPoints(array);
        return elementPoints(array);
    }
    if (document.isObject())
        return objectPoints(document.object());
    return std::nullopt;
}

void importPatterns(const EpanetJsProjectSnapshot& snapshot, EpanetJsProjectConversionResult& result)
{
    // A project without this table is not an error; the import simply adds nothing.
    const EpanetJsTableSnapshot* table = EpanetJsSchema::tableByName(snapshot, patterns_table);
    if (!table)
        return;
    for (const EpanetJsRow& row : table->rows) {
        if (const std::optional<qint64> id = registeredRowId(row, patterns_table, result))
            importPattern(row, *id, result);
    }
}

void importCurves(const EpanetJsProjectSnapshot& snapshot, const QJsonObject& projectSettings,
    EpanetJsProjectConversionResult& result)
{
    const EpanetJsTableSnapshot* table = EpanetJsSchema::tableByName(snapshot, curves_table);
    if (!table)
        return;
    const QJsonObject units = EpanetJsConversionCommon::projectUnitsObject(projectSettings);
    // A unit that is missing or not a text becomes an empty string and is left to the converters
    // to accept or refuse.
    const auto token = [&](const char* key) { return units.value(QLatin1String(key)).toString(); };
    // The values are matched by position, so their order must follow the fields of CurveUnits; all
    // are strings and a swap would still compile.
    const CurveUnits curveUnits {token("flow"), token("head"), token("headloss"), token("level"), token("volume")};
    for (const EpanetJsRow& row : table->rows) {
        if (const std::optional<qint64> id = registeredRowId(row, curves_table, result))
            importCurve(row, *id, curveUnits, result);
    }
}

} // namespace EpanetJsPatternsCurves
