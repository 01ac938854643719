/*
 * Checks how the unit names of an epanet-js project are turned into ZARVO unit codes and matched
 * to a built-in unit profile. A token is first normalised to a code, selections() then assigns
 * allowed codes to quantities and lists those it cannot offer, and matchingBuiltinId() compares
 * that result with the built-in profiles. An empty id means that no built-in profile fits and the
 * selection is a custom one. The steps depend on this order, because matching works on normalised
 * codes and not on the project's own tokens.
 */
#include "import/epanet_js_unit_profile.h"

#include "config/unit_profile.h"
#include "config/unit_tables.h"

#include "qstring_printer.h"

#include <gtest/gtest.h>

namespace {

using namespace EpanetJsUnitProfile;

// A project whose every unit is what the built-in profile shows.
QJsonObject unitsShownBy(const zarvo::units::UnitProfile& profile)
{
    // Looks up the unit the profile resolves for a quantity. The size is passed along because a
    // string_view need not end in a null character.
    const auto shown = [&](const char* quantity) {
        const std::string_view unit = zarvo::units::resolvedUnit(profile, quantity);
        return QString::fromUtf8(unit.data(), unit.size());
    };
    return {{"flow", shown("volumetric_flow_rate")}, {"baseDemand", shown("base_demand_flow_rate")},
        {"customerDemand", shown("customer_demand_flow_rate")}, {"length", shown("length")},
        {"level", shown("water_level")}, {"initialLevel", shown("tank_initial_level")},
        {"minLevel", shown("tank_minimum_level")}, {"maxLevel", shown("tank_maximum_level")},
        {"elevation", shown("elevation")}, {"head", shown("hydraulic_head")}, {"headloss", shown("head_loss")},
        {"diameter", shown("link_diameter")}, {"roughness", shown("darcy_weisbach_roughness_height")},
        {"tankDiameter", shown("tank_diameter")}, {"velocity", shown("velocity")},
        {"pressure", shown("pressure_head")}, {"volume", shown("volume")}, {"minVolume", shown("volume")},
        {"power", shown("power")}, {"waterAge", shown("water_age")},
        {"chemicalConcentration", shown("chemical_mass_concentration")}};
}

TEST(EpanetJsUnitProfile, NormalisesProjectTokensToUnitCodes)
{
    // Case is kept where it changes the meaning: "Ml/d" is megalitres and becomes ML/d, while
    // "ml/d" stays millilitres, and "mgal/d" is not raised to millions of gallons. Tokens without
    // a known spelling, such as "PSI" or "M3 / H", come back unchanged for a later step to refuse.
    // The micro sign and the Greek letter mu look alike but are different characters, and both
    // must give "ug/L".
    const std::pair<const char*, const char*> cases[] = {
        {" GPM ", "US gal/min"}, {"Ml/d", "ML/d"}, {"MLD", "ML/d"}, {"ml/d", "ml/d"}, {"Mgal/d", "MUSgal/d"},
        {"mgal/d", "mgal/d"}, {"IMGD", "MImpgal/d"}, {"acre-ft/d", "acre.ft/d"}, {"LPS", "L/s"}, {"m^3/h", "m3/h"},
        {"m\u00B3/h", "m\u00B3/h"}, {"M3 / H", "M3 / H"}, {"Metre", "m"}, {"feet", "ft"}, {"0.001 ft", "millift"},
        {"Milli Feet", "millift"}, {"millimetre", "mm"}, {"Inches", "in"}, {"gal", "US gal"}, {"KW", "kW"},
        {"kpa", "kPa"}, {"psi", "psi"}, {"PSI", "PSI"}, {"\u00B5g/L", "ug/L"}, {"\u03BCg/l", "ug/L"},
        {"MG/L", "mg/L"}, {"g/m^3", "g/m3"}, {"Hours", "h"}, {"minutes", "min"}, {"min", "min"}, {"sec", "s"},
        {"days", "d"}, {"", ""},
    };
    for (const auto& [token, code] : cases)
        EXPECT_EQ(normalizeUnit(token), code) << token;
}

TEST(EpanetJsUnitProfile, SelectsAllowedCodesAndListsTheRest)
{
    QStringList unavailable;
    // One project key can set several quantities: length also sets distance. Codes that are not
    // offered, ml/d and PSI, are left out and reported. The roughness "1", the blank diameter, the
    // numeric velocity and the unknown key are left out without a report.
    const QJsonObject selected = selections({{"flow", "ml/d"}, {"length", "km"}, {"pressure", "PSI"},
                                                {"roughness", "1"}, {"diameter", " "}, {"velocity", 2},
                                                {"volume", "gal"}, {"minVolume", "Imp gal"}, {"unknownKey", "m"}},
        &unavailable);
    EXPECT_EQ(selected, QJsonObject({{"length", "km"}, {"distance", "km"}, {"volume", "US gal"},
                            {"tank_minimum_volume", "Imp gal"}}));
    EXPECT_EQ(unavailable, QStringList({"flow = ml/d", "pressure = PSI"}));

    // The list of unavailable units is optional; passing null must not change what is selected.
    const QJsonObject same = selections({{"flow", "ml/d"}, {"length", "km"}, {"pressure", "PSI"}}, nullptr);
    EXPECT_EQ(same, QJsonObject({{"length", "km"}, {"distance", "km"}}));
}

// The roughness unit is used just when it is a height. The token "1" is no unit of length and is
// passed over silently, whereas "furlong" is an unknown unit and is reported.
TEST(EpanetJsUnitProfile, SelectsRoughnessHeightsOnly)
{
    for (const auto& [token, code] : {std::pair {"0.001 ft", "millift"}, std::pair {"millifeet", "millift"},
             std::pair {"in", "in"}, std::pair {"mm", "mm"}}) {
        EXPECT_EQ(selections({{"roughness", token}}, nullptr),
            QJsonObject({{"darcy_weisbach_roughness_height", code}}));
    }
    QStringList unavailable;
    EXPECT_EQ(selections({{"roughness", "1"}}, &unavailable), QJsonObject());
    EXPECT_EQ(selections({{"roughness", "furlong"}}, &unavailable), QJsonObject());
    EXPECT_EQ(unavailable, QStringList {"roughness = furlong"});
}

// A quantity that already has a unit is not overwritten by a later key: ft stays although the
// project says m. The ignored m is a valid unit, so it is not listed as unavailable either.
TEST(EpanetJsUnitProfile, KeepsTheFirstSelectionOfAQuantity)
{
    QJsonObject selected {{"water_level", "ft"}};
    QStringList unavailable;
    assignSelection({{"level", "m"}}, selected, &unavailable, "level", {"water_level"});
    EXPECT_EQ(selected, QJsonObject({{"water_level", "ft"}}));
    EXPECT_TRUE(unavailable.isEmpty());
}

// Round trip over the built-in profiles: units written out from a profile must select that same
// profile again. This fails when a profile shows a unit that selections() cannot offer, or when
// two profiles cannot be told apart.
TEST(EpanetJsUnitProfile, MatchesEachBuiltInProfileFromItsOwnUnits)
{
    for (std::uint64_t index = 0; index < zarvo::units::flow_template_count; ++index) {
        const zarvo::units::UnitProfile profile = zarvo::units::flowTemplateProfile(index);
        SCOPED_TRACE(profile.id);
        QStringList unavailable;
        const QJsonObject units = unitsShownBy(profile);
        EXPECT_EQ(matchingBuiltinId(selections(units, &unavailable)), QString::fromStdString(profile.id));
        EXPECT_TRUE(unavailable.isEmpty()) << unavailable.join(", ").toStdString();

        QJsonObject changed = units;
        // Swaps the velocity for the other of m/s and ft/s, so the value differs from the profile
        // whichever one it uses. A single differing quantity is enough to lose the match, while
        // the remaining selections stay as they were.
        changed["velocity"] = units.value("velocity") == "m/s" ? "ft/s" : "m/s";
        const QJsonObject custom = selections(changed, nullptr);
        EXPECT_EQ(matchingBuiltinId(custom), QString());
        EXPECT_EQ(custom.value("velocity"), changed.value("velocity"));
        EXPECT_EQ(custom.value("volumetric_flow_rate"), units.value("flow"));
    }
}

TEST(EpanetJsUnitProfile, MatchesAMetricProjectWrittenInItsOwnTokens)
{
    // Keys such as baseDemand, tankDiameter and minVolume are left out, and the project still
    // matches LPS, so a missing quantity does not count against a profile.
    QJsonObject units {{"flow", "lps"}, {"length", "m"}, {"level", "m"}, {"elevation", "m"}, {"head", "m"},
        {"headloss", "m"}, {"diameter", "mm"}, {"roughness", "mm"}, {"pressure", "m"}, {"velocity", "m/s"},
        {"volume", "m3"}, {"power", "kW"}, {"waterAge", "hours"}, {"chemicalConcentration", "mg/L"}};
    EXPECT_EQ(matchingBuiltinId(selections(units, nullptr)), "LPS");
    // kPa is a unit ZARVO offers, so it is selected, but it differs from the metres of the LPS
    // profile and the match is lost.
    units["pressure"] = "kPa";
    const QJsonObject custom = selections(units, nullptr);
    EXPECT_EQ(custom.value("pressure_head"), "kPa");
    EXPECT_EQ(matchingBuiltinId(custom), QString());
}

TEST(EpanetJsUnitProfile, ComparesOnlyTheQuantitiesThatTellProfilesApart)
{
    // A length alone does not identify a profile. With a flow unit the profile is found, and
    // neither the minimum tank volume in m3 nor a quantity nobody knows prevents it.
    EXPECT_EQ(matchingBuiltinId({{"length", "m"}}), QString());
    EXPECT_EQ(matchingBuiltinId({{"volumetric_flow_rate", "US gal/min"}, {"tank_minimum_volume", "m3"},
                  {"no_such_quantity", "x"}}),
        "GPM");
    // Power does count in the comparison, so kW contradicts the GPM profile. The raw token "gpm"
    // in the next check finds nothing, because the code for it is "US gal/min".
    EXPECT_EQ(matchingBuiltinId({{"volumetric_flow_rate", "US gal/min"}, {"power", "kW"}}), QString());
    EXPECT_EQ(matchingBuiltinId({{"volumetric_flow_rate", "gpm"}}), QString());
}

} // namespace
