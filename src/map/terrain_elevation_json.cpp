/*
 * Writes a terrain lookup result as the JSON answer to an elevation request. Nothing is written
 * unless the lookup is ready and has a sample. The authority code and the tile are added only when
 * present, so readers must treat both keys as optional.
 */
#include "map/terrain_elevation_json.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace Zarvo::Map;

namespace {

QJsonObject tileObject(const TerrainTileAddress& address)
{
    // QJsonValue has no unsigned constructor; a double holds every 32-bit integer exactly.
    return QJsonObject{{QStringLiteral("zoom"), address.zoom},
                       {QStringLiteral("x"), double(address.x)},
                       {QStringLiteral("y"), double(address.y)}};
}

} // namespace

QByteArray terrainElevationJson(const TerrainElevationLookupResult& result)
{
    // The sample is tested besides the status because it is dereferenced next.
    if (result.status != TerrainElevationLookupStatus::Ready || !result.sample)
        return {};
    const TerrainElevationSample& sample = *result.sample;
    // QJsonObject keeps its keys sorted, so the order here does not show in the output. A number
    // that is not finite is written as null.
    QJsonObject answer{
        {QStringLiteral("status"), QStringLiteral("ready")},
        {QStringLiteral("elevation_m"), sample.elevationM},
        {QStringLiteral("dataset"), sample.datasetId},
        {QStringLiteral("nominal_resolution_m"), sample.nominalResolutionM},
        {QStringLiteral("vertical_datum"), terrainVerticalDatumId(sample.verticalDatum)},
        {QStringLiteral("vertical_datum_name"), terrainVerticalDatumDisplayName(sample.verticalDatum)},
        {QStringLiteral("vertical_reference"),
         terrainVerticalReferenceId(terrainVerticalReference(sample.verticalDatum))},
        {QStringLiteral("source_vertical_datum"), terrainVerticalDatumId(sample.sourceVerticalDatum)},
        {QStringLiteral("origin"), terrainDataOriginId(sample.origin)},
    };
    const QString authority = terrainVerticalDatumAuthorityCode(sample.verticalDatum);
    if (!authority.isEmpty())
        answer.insert(QStringLiteral("vertical_datum_authority"), authority);
    if (result.tile)
        answer.insert(QStringLiteral("tile"), tileObject(*result.tile));
    return QJsonDocument(answer).toJson(QJsonDocument::Compact);
}
