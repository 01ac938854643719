/*
 * Maps palettes to the words kept in settings and back, and builds the setting keys of a layer.
 * Both directions search one table from the top, so the order of its rows matters when a palette
 * has two words.
 */
#include "config/symbology_palette_setting.h"

#include <array>

namespace {

struct PaletteWord {
    NetworkSymbologyPalette palette;
    const char* word;
};

using P = NetworkSymbologyPalette;

// Written words first; the slash forms are only read.
const std::array<PaletteWord, 11> paletteWords{{
    {P::Viridis, "viridis"},
    {P::Plasma, "plasma"},
    {P::Inferno, "inferno"},
    {P::Turbo, "turbo"},
    {P::CoolWarm, "cool_warm"},
    {P::Cividis, "cividis"},
    {P::Magma, "magma"},
    {P::Batlow, "batlow"},
    {P::RedBlue, "red_blue"},
    {P::CoolWarm, "cool/warm"},
    {P::RedBlue, "red/blue"},
}};

} // namespace

QString symbologyPaletteConfigName(NetworkSymbologyPalette palette)
{
    // The first match wins: CoolWarm gives "cool_warm", although "cool/warm" is also in the table.
    for (const PaletteWord& entry : paletteWords) {
        if (entry.palette == palette)
            return QString::fromLatin1(entry.word);
    }
    // A number cast to the enum may match no row; it is written as Viridis, the first one.
    return QString::fromLatin1(paletteWords.front().word);
}

NetworkSymbologyPalette parseSymbologyPaletteSetting(const QString& text,
                                                     NetworkSymbologyPalette fallback)
{
    const QString word = text.trimmed().toLower();
    for (const PaletteWord& entry : paletteWords) {
        if (word == QLatin1String(entry.word))
            return entry.palette;
    }
    return fallback;
}

QString symbologyPaletteSettingKey(const QString& layer)
{
    return QStringLiteral("symbology/") + layer + QStringLiteral("_palette");
}

QString symbologyPaletteFlippedSettingKey(const QString& layer)
{
    // Built on the palette key, so "node" gives "symbology/node_palette_flipped" and both keys
    // change together.
    return symbologyPaletteSettingKey(layer) + QStringLiteral("_flipped");
}
