/*
 * Describes vertical datums as text and sorts them into classes. One constant table holds the id,
 * display name, EPSG code and reference kind of each datum, and the text functions read it through
 * a lookup that maps out-of-range values to the unknown row. Parsing an id walks the same table
 * and turns the row index back into the enum value, so ids survive a round trip.
 */
#include "maplib/terrain_vertical_datum.h"

#include <array>

namespace Zarvo::Map {

namespace {

struct DatumText {
    const char* id;
    const char* displayName;
    const char* authorityCode;
    TerrainVerticalReference reference;
};

// Row order is part of the contract: a row's index must equal the number of its enumerator, since
// datumText() indexes by value and terrainVerticalDatumFromId() casts the index back. "egm96" sits
// at index 2, which is Egm96.
constexpr std::array<DatumText, 5> kDatums{{
    {"unknown", "Unknown vertical datum", nullptr, TerrainVerticalReference::Unknown},
    {"wgs84-ellipsoid", "WGS 84 ellipsoidal height", "EPSG:4979",
     TerrainVerticalReference::Ellipsoidal},
    {"egm96", "EGM96 geoid height", "EPSG:5773", TerrainVerticalReference::Orthometric},
    {"egm2008", "EGM2008 geoid height", "EPSG:3855", TerrainVerticalReference::Orthometric},
    {"local", "Local/project vertical datum", nullptr, TerrainVerticalReference::Local},
}};

const DatumText& datumText(TerrainVerticalDatum datum)
{
    return isValidTerrainVerticalDatum(datum) ? kDatums[static_cast<std::size_t>(datum)]
                                              : kDatums[0];
}

} // namespace

QString terrainVerticalDatumId(TerrainVerticalDatum datum)
{
    return QString::fromLatin1(datumText(datum).id);
}

QString terrainVerticalDatumDisplayName(TerrainVerticalDatum datum)
{
    return QString::fromLatin1(datumText(datum).displayName);
}

QString terrainVerticalDatumAuthorityCode(TerrainVerticalDatum datum)
{
    const char* code = datumText(datum).authorityCode;
    return code ? QString::fromLatin1(code) : QString();
}

QString terrainVerticalDatumLabel(TerrainVerticalDatum datum)
{
    const QString code = terrainVerticalDatumAuthorityCode(datum);
    const QString id = terrainVerticalDatumId(datum);
    return code.isEmpty() ? id : QStringLiteral("%1 (%2)").arg(id, code);
}

TerrainVerticalReference terrainVerticalReference(TerrainVerticalDatum datum)
{
    return datumText(datum).reference;
}

QString terrainVerticalReferenceId(TerrainVerticalReference reference)
{
    switch (reference) {
    case TerrainVerticalReference::Ellipsoidal:
        return QStringLiteral("ellipsoidal");
    case TerrainVerticalReference::Orthometric:
        return QStringLiteral("orthometric");
    case TerrainVerticalReference::Local:
        return QStringLiteral("local");
    case TerrainVerticalReference::Unknown:
        break;
    }
    // Reached for Unknown and also for numbers outside the enumeration, which match no case.
    return QStringLiteral("unknown");
}

bool isValidTerrainVerticalDatum(TerrainVerticalDatum datum)
{
    // The unsigned cast turns a negative number into a huge one, so a single comparison rejects
    // both ends: -1 becomes 4294967295.
    return static_cast<std::uint32_t>(datum) <= 4U;
}

bool isExplicitTerrainVerticalDatum(TerrainVerticalDatum datum)
{
    const auto value = static_cast<std::int32_t>(datum);
    return value >= 1 && value <= 4;
}

bool isRequestableTerrainVerticalDatum(TerrainVerticalDatum datum)
{
    // Local (4) is explicit but not requestable, and Unknown (0) is neither.
    const auto value = static_cast<std::int32_t>(datum);
    return value >= 1 && value <= 3;
}

std::optional<TerrainVerticalDatum> terrainVerticalDatumFromId(const QString& text)
{
    const QString id = text.trimmed().toLower();
    for (std::size_t i = 0; i < kDatums.size(); ++i) {
        if (id == QLatin1String(kDatums[i].id))
            return static_cast<TerrainVerticalDatum>(i);
    }
    return std::nullopt;
}

} // namespace Zarvo::Map
