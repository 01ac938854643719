/*
 * Derives the legend's entries and ramps, and the number format of value labels, from hydraulic
 * data, symbology settings and value ranges, and checks them against known units and palettes. The
 * fixture holds these three inputs; a test changes them and calls legend() or format() again,
 * which work from the current state. Units come from a profile manager shared by the whole
 * process, so they are an input too.
 */
#include "map/render/map_bgfx_legend_content.h"

#include "config/network_symbology_settings.h"
#include "config/unit_profile_manager.h"
#include "map/globe/network_symbology_palettes.h"
#include "model/hydraulic_data.h"

#include "private_configuration.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Unit profiles from a private settings folder, never the user's.
zarvo::units::UnitProfileManager& unitProfiles(const char* id)
{
    zarvo::test::usePrivateConfigurationFolder();
    zarvo::units::UnitProfileManager& manager = zarvo::units::UnitProfileManager::instance();
    manager.collection.select(id);
    manager.notify(nullptr);
    return manager;
}

class MapBgfxLegendContentTest : public ::testing::Test {
protected:
    MapBgfxLegendContentTest() { unitProfiles("canonical"); }
    // The manager outlives the test, so the profile is put back here; otherwise a test that
    // selects feet would leave them to whatever runs next.
    ~MapBgfxLegendContentTest() override { unitProfiles("canonical"); }

    // Alters a copy and puts it back whole, so the other hydraulic fields keep their values.
    void setFormula(HydraulicHeadlossFormula formula)
    {
        NetworkHydraulic network = data.networkHydraulic();
        network.headlossFormula = formula;
        data.replaceNetworkHydraulic(network, {});
    }

    MapBgfxHudLegend legend() const { return mapBgfxLegendContent(data, settings, ranges); }
    MapBgfxLabelValueFormat format(bool link) const { return mapBgfxLabelValueFormat(data, settings, ranges, link); }
    // Looks the entry up by its setting value and not by its row, because the two can differ: in
    // the node list, row 9 holds value 12. A value that is not listed gives an empty title.
    QString linkTitle(int value) const
    {
        const MapBgfxHudLegendGroup links = legend().groups[1];
        return links.choices.value(links.values.indexOf(value));
    }

    HydraulicData data;
    NetworkSymbologySettings settings;
    NetworkSymbologyRanges ranges;
};

TEST_F(MapBgfxLegendContentTest, NothingShownListsEveryEntryWithoutRampsOrLabels)
{
    const MapBgfxHudLegend content = legend();
    EXPECT_FALSE(content.visible);
    const int sizes[] = {13, 12, 13};
    const char* const nones[] = {"Node · None", "Link · None", "Heatmap · None"};
    for (int row = 0; row < 3; ++row) {
        const MapBgfxHudLegendGroup& group = content.groups[row];
        // Choices and values are parallel lists, so their lengths must agree. Row 0 is the "None"
        // entry, and the seven ramp colours are filled in even while the ramp is hidden.
        EXPECT_EQ(group.choices.size(), sizes[row]);
        EXPECT_EQ(group.values.size(), sizes[row]);
        EXPECT_EQ(group.current, 0);
        EXPECT_EQ(group.choices[0], QString::fromUtf8(nones[row]));
        EXPECT_FALSE(group.ramp.shown);
        EXPECT_TRUE(group.ramp.unit.isEmpty());
        EXPECT_EQ(group.ramp.colors.size(), 7);
    }
    EXPECT_EQ(content.groups[0].values[9], 12) << "water age comes before the species";
    EXPECT_EQ(content.groups[0].choices[1], "Node · Elevation [m]");
    EXPECT_EQ(content.groups[0].ramp.defaultPalette, NetworkSymbologyPalette::CoolWarm);
    EXPECT_EQ(content.groups[1].ramp.defaultPalette, NetworkSymbologyPalette::Batlow);
    EXPECT_EQ(content.groups[2].ramp.defaultPalette, NetworkSymbologyPalette::Viridis);
    // With nothing selected there is no value to print, so neither kind of label gets a usable
    // format.
    EXPECT_FALSE(format(true).valid);
    EXPECT_FALSE(format(false).valid);
}

TEST_F(MapBgfxLegendContentTest, LinkLengthsSwitchToKilometresFromOneThousandMetres)
{
    settings.linkVisual = VisualLink::Length;
    ranges.linkMinimum = 10.0;
    ranges.linkMaximum = 999.0;
    // Kept from before the switch, to show later that only the selected entry changes its unit.
    const QString diameter = linkTitle(1);
    EXPECT_EQ(linkTitle(2), "Link · Length [m]");
    EXPECT_EQ(legend().groups[1].ramp.unit, "m");
    EXPECT_DOUBLE_EQ(format(true).scale, 1.0);

    // The upper end of the range decides, and 1000 itself already counts as kilometres. The ramp
    // then ends at 1000 x 0.001 = 1.
    ranges.linkMaximum = 1000.0;
    const MapBgfxHudLegendGroup links = legend().groups[1];
    EXPECT_EQ(links.current, 2);
    EXPECT_TRUE(links.ramp.shown);
    EXPECT_EQ(linkTitle(2), "Link · Length [km]");
    EXPECT_EQ(links.ramp.unit, "km");
    EXPECT_DOUBLE_EQ(links.ramp.maximum, 1.0);
    EXPECT_EQ(linkTitle(1), diameter) << "unselected entries keep the profile's unit";
    const MapBgfxLabelValueFormat km = format(true);
    EXPECT_TRUE(km.valid);
    EXPECT_NEAR(km.scale, 0.001, 1e-15);
    EXPECT_NEAR(km.offset, 0.0, 1e-12);
}

TEST_F(MapBgfxLegendContentTest, RoughnessTitleAndUnitFollowTheHeadlossFormula)
{
    settings.linkVisual = VisualLink::Roughness;
    ranges.linkMinimum = 0.1;
    ranges.linkMaximum = 0.5;
    setFormula(HydraulicHeadlossFormula::HazenWilliams);
    EXPECT_EQ(linkTitle(3), "Link · Hazen-Williams C");
    // The coefficient has no unit, yet the label format stays valid with scale 1 and offset 0, so
    // labels show the number as it is.
    EXPECT_TRUE(legend().groups[1].ramp.unit.isEmpty());
    const MapBgfxLabelValueFormat plain = format(true);
    EXPECT_TRUE(plain.valid);
    EXPECT_DOUBLE_EQ(plain.scale, 1.0);
    EXPECT_DOUBLE_EQ(plain.offset, 0.0);

    // Absolute roughness is a length, so title and ramp gain a unit that the other two formulas do
    // not have.
    setFormula(HydraulicHeadlossFormula::DarcyWeisbach);
    EXPECT_EQ(linkTitle(3), "Link · Absolute Roughness ε [mm]");
    EXPECT_EQ(legend().groups[1].ramp.unit, "mm");
    setFormula(HydraulicHeadlossFormula::ChezyManning);
    EXPECT_EQ(linkTitle(3), "Link · Manning Roughness n");
}

TEST_F(MapBgfxLegendContentTest, FlippedPaletteReversesOnlyTheRamp)
{
    settings.nodeVisual = VisualNode::Pressure;
    settings.nodePalette = NetworkSymbologyPalette::Magma;
    settings.nodePaletteFlipped = true;
    const MapBgfxHudLegend content = legend();
    const NetworkSymbologyPaletteStops& magma = networkSymbologyPaletteColors(NetworkSymbologyPalette::Magma);
    const MapBgfxHudLegendRamp& ramp = content.groups[0].ramp;
    // A palette has seven stops, so the flipped ramp starts with stop 6 and ends with stop 0. The
    // palette's identity stays the same; only the flag and the order differ.
    EXPECT_EQ(ramp.colors.first(), magma[6].rgb());
    EXPECT_EQ(ramp.colors.last(), magma[0].rgb());
    EXPECT_TRUE(ramp.flipped);
    EXPECT_EQ(ramp.palette, NetworkSymbologyPalette::Magma);

    ASSERT_EQ(content.palettes.size(), 9);
    const char* const names[] = {"Viridis", "Cividis", "Plasma", "Inferno", "Magma",
                                 "Batlow",  "Turbo",   "Cool/Warm", "Red/Blue"};
    for (int i = 0; i < 9; ++i) {
        const MapBgfxHudLegendPaletteChoice& choice = content.palettes[i];
        EXPECT_EQ(choice.name, names[i]);
        // The last two entries, 7 and 8, are the diverging palettes.
        EXPECT_EQ(choice.diverging, i >= 7);
        // The previews start with stop 0 although the node palette is flipped, so flipping does
        // not reach the list of choices.
        EXPECT_EQ(choice.colors.first(), networkSymbologyPaletteColors(choice.palette)[0].rgb());
    }
}

TEST_F(MapBgfxLegendContentTest, LabelFormatSanitisesTheRange)
{
    settings.nodeVisual = VisualNode::Elevation;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double minimum;
        double maximum;
    } cases[] = {{nan, 10.0}, {5.0, 5.0}, {-std::numeric_limits<double>::infinity(), nan}};
    // None of these ranges gives a slope: one end is NaN, the width is zero, or neither end is
    // finite. The format still has to map metres to metres.
    for (const Case& c : cases) {
        ranges.nodeMinimum = c.minimum;
        ranges.nodeMaximum = c.maximum;
        const MapBgfxLabelValueFormat metres = format(false);
        EXPECT_TRUE(metres.valid) << c.minimum << " " << c.maximum;
        EXPECT_DOUBLE_EQ(metres.scale, 1.0);
        EXPECT_DOUBLE_EQ(metres.offset, 0.0);
    }
    // Feet: 1 m is 1 / 0.3048 ft.
    unitProfiles("GPM");
    // Again a range of zero width, but now the factor must come from the unit and not fall back to
    // 1: 5 m reads as about 16.4 ft.
    ranges.nodeMinimum = 5.0;
    ranges.nodeMaximum = 5.0;
    const MapBgfxLabelValueFormat feet = format(false);
    EXPECT_TRUE(feet.valid);
    EXPECT_NEAR(feet.scale, 1.0 / 0.3048, 1e-9);
    EXPECT_NEAR(feet.offset, 0.0, 1e-9);
    EXPECT_EQ(legend().groups[0].ramp.unit, "ft");
}

TEST_F(MapBgfxLegendContentTest, UnknownSettingShowsARampWithoutUnit)
{
    settings.nodeVisual = VisualNode(42);
    ranges.nodeMinimum = 2.0;
    ranges.nodeMaximum = 7.0;
    const MapBgfxHudLegendGroup nodes = legend().groups[0];
    // The value matches no entry, so the selection falls back to row 0. The ramp is still shown,
    // with the range passed through unconverted.
    EXPECT_EQ(nodes.current, 0);
    EXPECT_TRUE(nodes.ramp.shown);
    EXPECT_TRUE(nodes.ramp.unit.isEmpty());
    EXPECT_DOUBLE_EQ(nodes.ramp.minimum, 2.0);
    EXPECT_DOUBLE_EQ(nodes.ramp.maximum, 7.0);
}

} // namespace
