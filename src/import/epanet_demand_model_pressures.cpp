#include "import/epanet_demand_model_pressures.h"

#include "engine/epanet.h"
#include "engine/numtext.h"
#include "engine/units.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace {

using zarvo::engine::exacttext;
using zarvo::engine::pressurefactor;
using zarvo::engine::readbackvalue;

// Metres first, the model's unit, in which an export holds every other
// pressure too; kPa next, metric and the finest unit but at low gravities.
constexpr std::array<int, 5> unitsByPreference{EN_METERS, EN_KPA, EN_PSI, EN_FEET, EN_BAR};

struct Held {
    double value = 0.0; // in the units
    double heads = 0.0; // the engine's feet, as it reads the value
    bool exact = false; // the engine gives those heads back as the metres
};

// The number, in the given units, that the engine reads into heads it gives
// back as these metres, through its own factors, as the shortest text its
// writer finds for those heads. Only metres / 0.3048 and its next neighbours
// can give the metres back; two of them may, and the one of the shorter
// text is what a file in these units held.
Held heldIn(double metres, int units, double gravity)
{
    const double perFoot = pressurefactor(units, gravity);
    const double metresPerFoot = pressurefactor(EN_METERS, gravity);
    const auto read = [perFoot](double value) { return value / perFoot; };
    const double nearest = metres / metresPerFoot;
    const double above = std::nextafter(nearest, HUGE_VAL);
    const double below = std::nextafter(nearest, -HUGE_VAL);
    const double candidates[] = {nearest, above, below, std::nextafter(above, HUGE_VAL),
                                 std::nextafter(below, -HUGE_VAL)};
    std::optional<Held> best;
    for (const double heads : candidates) {
        if (heads * metresPerFoot != metres)
            continue;
        const double value = readbackvalue(heads, heads * perFoot, read);
        if (read(value) != heads)
            continue;
        if (!best || exacttext(value).size() < exacttext(best->value).size())
            best = Held{value, heads, true};
    }
    if (best)
        return *best;
    const double value = readbackvalue(nearest, nearest * perFoot, read);
    return {value, read(value), false};
}

struct Pair {
    int units = EN_METERS;
    double perFoot = 1.0;
    Held minimum;
    Held required;

    bool exact() const { return minimum.exact && required.exact; }

    // As the engine's setter and reader check the numbers, and its writer the
    // heads it holds.
    bool apart() const
    {
        return minimum.value >= 0.0 && EN_pdapressuresapart(minimum.value, required.value)
               && EN_pdapressuresapart(minimum.heads * perFoot, required.heads * perFoot);
    }

    // What a file that names no pressures gives in these units.
    bool engineDefaults() const
    {
        return exact() && minimum.value == 0.0 && required.value == epanetDemandModelStep;
    }
};

using Pairs = std::array<Pair, unitsByPreference.size()>;

Pairs pairsByPreference(const NetworkHydraulic& network)
{
    const double gravity = network.specificGravity;
    Pairs pairs;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        const int units = unitsByPreference[i];
        pairs[i] = {units, pressurefactor(units, gravity), heldIn(network.minimumPressureM, units, gravity),
                    heldIn(network.requiredPressureM, units, gravity)};
    }
    return pairs;
}

// The unit whose step is the smallest head: kPa, or feet at a specific
// gravity below 0.335.
const Pair& finest(const Pairs& pairs)
{
    return *std::max_element(pairs.begin(), pairs.end(),
                             [](const Pair& a, const Pair& b) { return a.perFoot < b.perFoot; });
}

// A demand-driven pair an export leaves out without a word: the engine's
// defaults in some unit, which a file that names no pressures gives.
bool defaultPair(const Pairs& pairs)
{
    return std::any_of(pairs.begin(), pairs.end(), [](const Pair& pair) { return pair.engineDefaults(); });
}

const Pair& inMetres(const Pairs& pairs)
{
    return pairs.front();
}

const Pair& chosenPair(const NetworkHydraulic& network, const Pairs& pairs)
{
    const bool demandDriven = network.demandModel != EN_PDA;
    if (demandDriven && defaultPair(pairs))
        return inMetres(pairs);
    for (const Pair& pair : pairs)
        if (pair.exact() && pair.apart())
            return pair;
    for (const Pair& pair : pairs)
        if (pair.apart())
            return pair;
    return demandDriven ? inMetres(pairs) : finest(pairs);
}

QString metresText(double metres)
{
    return QStringLiteral("%1 m").arg(QString::number(metres, 'g', 6));
}

} // namespace

EpanetDemandModelPressures epanetDemandModelPressures(const NetworkHydraulic& network)
{
    const auto pairs = pairsByPreference(network);
    const Pair& pair = chosenPair(network, pairs);
    return {pair.units, pair.minimum.value, pair.required.value};
}

QString epanetDemandModelValuesNotWritten(const NetworkHydraulic& network)
{
    if (network.demandModel == EN_PDA)
        return QString();
    QStringList values;
    QStringList reasons;
    const auto pairs = pairsByPreference(network);
    if (!defaultPair(pairs) && !chosenPair(network, pairs).apart()) {
        values << QStringLiteral("MINIMUM PRESSURE %1").arg(metresText(network.minimumPressureM))
               << QStringLiteral("REQUIRED PRESSURE %1").arg(metresText(network.requiredPressureM));
        const double stepM = epanetDemandModelStep / finest(pairs).perFoot * inMetres(pairs).perFoot;
        reasons << (network.minimumPressureM < 0.0
                        ? QStringLiteral("no minimum pressure below 0")
                        : QStringLiteral("a required pressure only at least %1 above the minimum")
                              .arg(metresText(stepM)));
    }
    if (network.pressureExponent < 0.0) {
        values << QStringLiteral("PRESSURE EXPONENT %1").arg(QString::number(network.pressureExponent, 'g', 6));
        reasons << QStringLiteral("no pressure exponent below 0");
    }
    if (values.isEmpty())
        return QString();
    const auto joined = [](const QStringList& list) {
        if (list.size() == 1)
            return list.first();
        return list.mid(0, list.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + list.last();
    };
    return QStringLiteral("The demand-driven model's %1 %2 not written to the EPANET INP file, which holds %3; "
                          "read back, the file gives the engine's defaults instead")
        .arg(joined(values), values.size() == 1 ? QStringLiteral("is") : QStringLiteral("are"), joined(reasons));
}
