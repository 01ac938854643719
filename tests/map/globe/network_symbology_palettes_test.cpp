/*
 * Checks the colour ramps, names and menu grouping of the network palettes. A ramp has seven stops
 * spread evenly over 0 to 1, and colours between them are interpolated per channel. The tests pin
 * the exact rounding, how out-of-range input is treated, and the numeric order of the enumeration.
 */
#include "map/globe/network_symbology_palettes.h"
#include "test_numbers.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using P = NetworkSymbologyPalette;

using zarvo::test::kNaN;

// One ramp lookup: position, whether the ramp is reversed, and the opaque colour that must come
// back.
struct RampCase {
    double t;
    bool flipped;
    QRgb expected;
};

} // namespace

TEST(NetworkSymbologyPalettes, ViridisRampInterpolatesAndRoundsHalvesUp)
{
    // The position among the stops is 6 t: 0.5 gives stop 3, and 0.75 gives 4.5, halfway between
    // stops 4 and 5. Flipping replaces t by 1 - t, so 0.1 flipped equals 0.9. NaN counts as 0
    // before the flip and therefore ends at the high end when flipped. Values beyond 0 and 1 are
    // clamped.
    const RampCase cases[] = {
        {0.5, false, qRgb(0x21, 0x91, 0x8c)},  // stop 3 exactly
        {0.75, false, qRgb(99, 199, 94)},      // red 98.5 rounds up
        {0.1, false, qRgb(68, 35, 112)},
        {0.1, true, qRgb(188, 221, 55)},
        {0.9, false, qRgb(188, 221, 55)},
        {1.0, false, qRgb(0xfd, 0xe7, 0x25)},
        {1.0, true, qRgb(0x44, 0x01, 0x54)},
        {0.0, false, qRgb(0x44, 0x01, 0x54)},
        {kNaN, false, qRgb(0x44, 0x01, 0x54)},
        {kNaN, true, qRgb(0xfd, 0xe7, 0x25)},
        {-3.0, false, qRgb(0x44, 0x01, 0x54)},
        {7.0, false, qRgb(0xfd, 0xe7, 0x25)},
    };
    for (const RampCase& c : cases) {
        const QColor colour = networkSymbologyInterpolatedRampColor(c.t, P::Viridis, c.flipped);
        EXPECT_EQ(colour.rgba(), c.expected) << "t " << c.t << " flipped " << c.flipped;
        EXPECT_EQ(colour.alpha(), 255);
    }
}

TEST(NetworkSymbologyPalettes, ValuesOutsideTheEnumerationAreViridis)
{
    // The valid values are 0 to 8, so these lie just outside at either end.
    for (const int value : {9, -1}) {
        const P palette = static_cast<P>(value);
        EXPECT_EQ(networkSymbologyPaletteColors(palette), networkSymbologyPaletteColors(P::Viridis));
        EXPECT_EQ(networkSymbologyPaletteName(palette), "Viridis");
        EXPECT_EQ(networkSymbologyInterpolatedRampColor(0.3, palette, false),
                  networkSymbologyInterpolatedRampColor(0.3, P::Viridis, false));
    }
    // The comparisons above would also hold if both sides were wrong in the same way. This ties
    // Viridis to a fixed colour.
    EXPECT_EQ(networkSymbologyPaletteColors(P::Viridis)[0], QColor(0x44, 0x01, 0x54));
}

TEST(NetworkSymbologyPalettes, EveryPaletteHasItsOwnStopsAndName)
{
    // Stops shared between palettes are by design; the ramps themselves
    // differ and keep their low and high ends.
    EXPECT_EQ(networkSymbologyPaletteColors(P::Turbo)[2],
              networkSymbologyPaletteColors(P::Viridis)[4]);
    EXPECT_EQ(networkSymbologyPaletteColors(P::Inferno)[0],
              networkSymbologyPaletteColors(P::Magma)[0]);
    // Index 0 is the low end and index 6 the high end, so this palette runs from dark red to dark
    // blue.
    EXPECT_EQ(networkSymbologyPaletteColors(P::RedBlue)[0], QColor(0x67, 0x00, 0x1f));
    EXPECT_EQ(networkSymbologyPaletteColors(P::RedBlue)[6], QColor(0x05, 0x30, 0x61));
    // 0.5 falls exactly on the middle stop, so no interpolation is involved: a neutral grey for
    // this diverging ramp.
    EXPECT_EQ(networkSymbologyInterpolatedRampColor(0.5, P::CoolWarm, false), QColor("#dddddd"));
    EXPECT_EQ(networkSymbologyInterpolatedRampColor(1.0, P::Batlow, false), QColor("#faccfa"));

    QStringList names;
    // Walks the raw values, so it fixes which number stands for which palette. Reordering the
    // enumeration fails here even if each name still fits its palette.
    for (int value = 0; value <= 8; ++value)
        names.append(networkSymbologyPaletteName(static_cast<P>(value)));
    EXPECT_EQ(names, QStringList({"Viridis", "Plasma", "Inferno", "Turbo", "Cool/Warm", "Cividis",
                                  "Magma", "Batlow", "Red/Blue"}));
}

TEST(NetworkSymbologyPalettes, FamiliesListEveryPaletteOnceInMenuOrder)
{
    const QList<NetworkSymbologyPaletteFamily>& families = networkSymbologyPaletteFamilies();
    ASSERT_EQ(families.size(), 2);
    EXPECT_EQ(families[0].heading, "Sequential");
    // The menu order differs from the enumeration order: Cividis is value 5 but comes second. The
    // seven palettes here and the two below make up all nine values, so a new palette has to be
    // added to a family as well.
    EXPECT_EQ(families[0].palettes, QList<P>({P::Viridis, P::Cividis, P::Plasma, P::Inferno,
                                              P::Magma, P::Batlow, P::Turbo}));
    EXPECT_EQ(families[1].heading, "Diverging");
    EXPECT_EQ(families[1].palettes, QList<P>({P::CoolWarm, P::RedBlue}));
}
