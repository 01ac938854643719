/*
 * Turns a palette and a number into a ramp colour, and gives palettes their names and menu groups.
 * Colour tables and names go through one range check, so a value outside the enumeration gets the
 * Viridis colours together with the Viridis name. The ramp function clamps its number, finds the
 * two neighbouring stops in the shared table and mixes them channel by channel. The tables and the
 * family list are built once and handed out by reference.
 */
#include "map/globe/network_symbology_palettes.h"

#include <algorithm>
#include <cmath>

namespace {

using P = NetworkSymbologyPalette;
using StopTexts = std::array<const char*, 7>;

// Keeps the order of the texts, so the first becomes stop 0. A list with fewer than seven texts
// would still compile, with null pointers in the remaining places, so each table must spell out
// all seven.
NetworkSymbologyPaletteStops stopsFromTexts(const StopTexts& texts)
{
    NetworkSymbologyPaletteStops stops;
    std::transform(texts.begin(), texts.end(), stops.begin(),
                   [](const char* text) { return QColor(QString::fromLatin1(text)); });
    return stops;
}

// Compares integers because a cast can put a number without an enumerator into the type. RedBlue
// is the upper bound: a palette numbered after it is treated as Viridis until the bound moves.
P knownPalette(P palette)
{
    const int value = static_cast<int>(palette);
    return value >= 0 && value <= static_cast<int>(P::RedBlue) ? palette : P::Viridis;
}

// Rounds to the nearest integer, halves away from zero. For a fraction in 0..1 the result stays
// between the two channel values.
int interpolatedChannel(int low, int high, double fraction)
{
    return static_cast<int>(std::round(low + (high - low) * fraction));
}

} // namespace

const NetworkSymbologyPaletteStops& networkSymbologyPaletteColors(NetworkSymbologyPalette palette)
{
    // Each table is built on its first use; function-local statics make the
    // first concurrent calls safe.
    switch (knownPalette(palette)) {
    case P::Plasma: {
        static const NetworkSymbologyPaletteStops plasma = stopsFromTexts(
            {"#0d0887", "#5b02a3", "#9a179b", "#cb4679", "#ed7953", "#fbad24", "#f0f921"});
        return plasma;
    }
    case P::Inferno: {
        static const NetworkSymbologyPaletteStops inferno = stopsFromTexts(
            {"#000004", "#320a5e", "#781c6d", "#bb3754", "#ed6925", "#fbb61a", "#fcffa4"});
        return inferno;
    }
    case P::Turbo: {
        static const NetworkSymbologyPaletteStops turbo = stopsFromTexts(
            {"#30123b", "#4662d7", "#35b779", "#a4fc3c", "#f9ba38", "#e85d1f", "#7a0403"});
        return turbo;
    }
    case P::CoolWarm: {
        static const NetworkSymbologyPaletteStops coolWarm = stopsFromTexts(
            {"#3b4cc0", "#688aef", "#b5cdfa", "#dddddd", "#f6bfa6", "#dc6a4f", "#b40426"});
        return coolWarm;
    }
    case P::Cividis: {
        static const NetworkSymbologyPaletteStops cividis = stopsFromTexts(
            {"#00224e", "#2a3f6d", "#575d6d", "#7d7c78", "#a59c74", "#d2c060", "#fee838"});
        return cividis;
    }
    case P::Magma: {
        static const NetworkSymbologyPaletteStops magma = stopsFromTexts(
            {"#000004", "#2c115f", "#721f81", "#b73779", "#f1605d", "#feb078", "#fcfdbf"});
        return magma;
    }
    case P::Batlow: {
        static const NetworkSymbologyPaletteStops batlow = stopsFromTexts(
            {"#011959", "#144d62", "#3c6d56", "#828231", "#d29343", "#fdac9e", "#faccfa"});
        return batlow;
    }
    // Runs from red at stop 0 to blue at stop 6, the opposite way to CoolWarm.
    case P::RedBlue: {
        static const NetworkSymbologyPaletteStops redBlue = stopsFromTexts(
            {"#67001f", "#c94741", "#f7b799", "#f6f7f7", "#a7d0e4", "#3783bb", "#053061"});
        return redBlue;
    }
    case P::Viridis:
        break;
    }
    static const NetworkSymbologyPaletteStops viridis = stopsFromTexts(
        {"#440154", "#443983", "#31688e", "#21918c", "#35b779", "#90d743", "#fde725"});
    return viridis;
}

QColor networkSymbologyInterpolatedRampColor(double t, NetworkSymbologyPalette palette,
                                             bool flipped)
{
    // Written so that NaN fails the first test and lands on 0.
    t = t > 0.0 ? std::min(t, 1.0) : 0.0;
    // Flipping comes after the clamp, so a flipped NaN gives the last stop.
    if (flipped)
        t = 1.0 - t;
    // Seven stops span six intervals. With unflipped Viridis and t = 0.25 the position is 1.5, so
    // stops 1 and 2 are mixed half and half: (68, 57, 131) and (49, 104, 142) give (59, 81, 137).
    const double position = 6.0 * t;
    const int lower = std::min(static_cast<int>(position), 6);
    // At t = 1 both indices are 6 and the fraction is 0, so the last stop comes out exactly and
    // nothing is read past the table.
    const int upper = std::min(lower + 1, 6);
    const double fraction = position - lower;
    const NetworkSymbologyPaletteStops& stops = networkSymbologyPaletteColors(palette);
    const QColor& low = stops[lower];
    const QColor& high = stops[upper];
    return QColor(interpolatedChannel(low.red(), high.red(), fraction),
                  interpolatedChannel(low.green(), high.green(), fraction),
                  interpolatedChannel(low.blue(), high.blue(), fraction));
}

QString networkSymbologyPaletteName(NetworkSymbologyPalette palette)
{
    switch (knownPalette(palette)) {
    case P::Plasma:
        return QStringLiteral("Plasma");
    case P::Inferno:
        return QStringLiteral("Inferno");
    case P::Turbo:
        return QStringLiteral("Turbo");
    case P::CoolWarm:
        return QStringLiteral("Cool/Warm");
    case P::Cividis:
        return QStringLiteral("Cividis");
    case P::Magma:
        return QStringLiteral("Magma");
    case P::Batlow:
        return QStringLiteral("Batlow");
    case P::RedBlue:
        return QStringLiteral("Red/Blue");
    case P::Viridis:
        break;
    }
    return QStringLiteral("Viridis");
}

// This list is kept by hand, apart from the enumeration: a new palette appears in it only once it
// is added to a family here.
const QList<NetworkSymbologyPaletteFamily>& networkSymbologyPaletteFamilies()
{
    static const QList<NetworkSymbologyPaletteFamily> families {
        {QStringLiteral("Sequential"),
         {P::Viridis, P::Cividis, P::Plasma, P::Inferno, P::Magma, P::Batlow, P::Turbo}},
        {QStringLiteral("Diverging"), {P::CoolWarm, P::RedBlue}},
    };
    return families;
}
