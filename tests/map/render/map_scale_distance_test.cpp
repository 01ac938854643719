/*
 * Checks how lengths in metres become text in the units a context names. One part picks the
 * largest round distance not above a maximum, with its label; the other formats a given length
 * either as a distance or as a vertical offset. Each test sets the locale first and then builds
 * its contexts from JSON, because the expected strings hold English digit grouping and decimal
 * points.
 */
#include "config/unit_presentation_context.h"
#include "map/render/map_hud_length_units.h"
#include "map/render/map_scale_distance.h"

#include <QJsonObject>
#include <QLocale>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using zarvo::units::UnitPresentationContext;

// Keeps US English as the default locale while it lives and restores the former one on
// destruction, so a test that ends early leaves no trace in the next.
struct EnglishLocale {
    EnglishLocale() : previous(QLocale()) { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    ~EnglishLocale() { QLocale::setDefault(previous); }
    QLocale previous;
};

TEST(MapScaleDistance, ChoosesTheLargestRoundDistanceInTheProfileUnit)
{
    EnglishLocale locale;
    const UnitPresentationContext metric(QJsonObject{{"distance", "m"}});
    const UnitPresentationContext imperial(QJsonObject{{"distance", "ft"}});
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const UnitPresentationContext* context;
        double maximum;
        double meters;
        const char* label;
    };
    const Case cases[] = {
        {&metric, 740.0, 500.0, "500 m"},    {&metric, 999.9, 500.0, "500 m"},
        {&metric, 1000.0, 1000.0, "1 km"},   {&metric, 2400.0, 2000.0, "2 km"},
        {&metric, 0.0, 0.0, ""},             {&metric, -1.0, 0.0, ""},
        {&metric, inf, 0.0, ""},             {&imperial, 1000.0, 914.4, "3,000 ft"},
        {&imperial, 5000.0, 3 * 1609.344, "3 mi"},
    };
    for (const Case& c : cases) {
        const MapScaleDistance choice = MapScaleDistance::forMaximumDistance(c.maximum, *c.context);
        EXPECT_NEAR(choice.meters, c.meters, 1e-9) << c.maximum;
        EXPECT_EQ(choice.label, QString::fromUtf8(c.label)) << c.maximum;
    }
}

TEST(MapScaleDistance, FractionalScaleValueKeepsThreeSignificantDigits)
{
    EnglishLocale locale;
    const UnitPresentationContext metric(QJsonObject{{"distance", "m"}});
    const MapScaleDistance choice = MapScaleDistance::forMaximumDistance(0.35, metric);
    EXPECT_NEAR(choice.meters, 0.3, 1e-12);
    EXPECT_EQ(choice.label, QStringLiteral("0.3 m"));
}

// Distances switch from whole metres to kilometres with one decimal at 10,000 m, so 11810260 m
// reads 11,810.3 km. NaN and infinity become a dash.
TEST(MapHudLengthUnits, FormatsDistancesAndVerticalOffsets)
{
    EnglishLocale locale;
    const UnitPresentationContext metric(QJsonObject{{"distance", "m"}, {"vertical_offset", "m"}});
    struct Case {
        double meters;
        // True formats the length as a distance, false as a vertical offset.
        bool distance;
        const char* text;
    };
    const Case cases[] = {
        {50.0, false, "50.0 m"},    {0.0, false, "0.0 m"},      {360.42, true, "360 m"},
        {9999.0, true, "9,999 m"},  {10000.0, true, "10.0 km"}, {11810260.0, true, "11,810.3 km"},
        {std::nan(""), true, "—"},  {std::numeric_limits<double>::infinity(), false, "—"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MapHudLengthUnits::format(c.meters, metric, c.distance), QString::fromUtf8(c.text)) << c.meters;
}

// 1609.344 m is exactly one mile. As a vertical offset, 3048 m stays 10,000.0 ft although that is
// nearly two miles.
TEST(MapHudLengthUnits, FeetBecomeMilesForLongDistancesOnly)
{
    EnglishLocale locale;
    const UnitPresentationContext imperial(QJsonObject{{"distance", "ft"}, {"vertical_offset", "ft"}});
    EXPECT_EQ(MapHudLengthUnits::format(1609.344, imperial, true), QStringLiteral("1.0 mi"));
    EXPECT_EQ(MapHudLengthUnits::format(3.048, imperial, true), QStringLiteral("10 ft"));
    EXPECT_EQ(MapHudLengthUnits::format(3048.0, imperial, false), QStringLiteral("10,000.0 ft"));
}

} // namespace
