/*
 * Flattens a network into a sorted map from a readable name to a double, so that two networks can
 * be compared number by number. A collector holds the current entity's prefix and writes into a
 * map owned by the caller; the add functions walk the options, nodes, links and curves, naming the
 * entity before its fields. The comparison builds one map for each network, optionally filters
 * both by words, and then checks the names and the bits of the values separately.
 */
#pragma once

#include "model/hydraulic_pipe_roughness.h"
#include "model/network_hydraulic.h"

#include <QList>
#include <QMap>
#include <QString>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace network_doubles {

// Every number of the hydraulic and quality model, named by entity ID and
// field; coordinates and lengths drawn from them are left to the map tests.
using Doubles = QMap<QString, double>;

// Keeps a reference to the map, which must outlive it. The prefix set by the last entity call
// applies to all that is added until the next one, so a field added before its entity would land
// under the previous name.
class Collector {
public:
    explicit Collector(Doubles& doubles) : doubles_(doubles) {}

    Collector& entity(const QString& kind, const QString& id)
    {
        prefix_ = kind + QLatin1Char(' ') + id + QLatin1Char(' ');
        return *this;
    }
    Collector& add(const char* field, double value)
    {
        // The key reads like "pipe P1 diameter". Inserting a key again replaces its value, so of
        // two entities with the same kind and ID only the later one's numbers remain.
        doubles_.insert(prefix_ + QLatin1String(field), value);
        return *this;
    }
    template <typename Enum>
    Collector& code(const char* field, Enum value)
    {
        // The cast goes through int because a scoped enum does not convert to double by itself; a
        // plain int or bool can go straight to add.
        return add(field, double(static_cast<int>(value)));
    }
    void list(const char* field, const QList<double>& values)
    {
        // Each value gets its index as a suffix: demands of 5 and 7 become "demand0" = 5 and
        // "demand1" = 7. An empty list adds no key, so lists of different lengths show up as
        // different key sets.
        for (qsizetype i = 0; i < values.size(); ++i)
            add((std::string(field) + std::to_string(i)).c_str(), values[i]);
    }

private:
    Doubles& doubles_;
    QString prefix_;
};

inline void addSource(Collector& c, const HydraulicNodeQualitySource& source)
{
    // Writes under the prefix of the node named last, so it must follow that node's entity call.
    c.code("source type", source.type)
        .add("source concentration", source.chemicalConcentrationMgPerL)
        .add("source mass", source.massFlowMgPerMin);
}

template <typename Curves>
void addCurves(Collector& c, const char* kind, const Curves& curves)
{
    for (const auto& curve : curves) {
        // The x and y values alternate in one list: points (1, 20) and (2, 15) give point0 = 1,
        // point1 = 20, point2 = 2 and point3 = 15.
        QList<double> values;
        for (const auto& point : curve.points)
            values << point.x << point.y;
        c.entity(QLatin1String(kind), curve.id).list("point", values);
    }
}

inline void addOptions(Collector& c, const NetworkHydraulic& n)
{
    // The network has no ID here, so its keys hold two spaces in a row, as in "network  trials".
    c.entity(QStringLiteral("network"), QString())
        .code("headloss formula", n.headlossFormula)
        .add("demand model", n.demandModel)
        .add("trials", n.maximumTrials)
        .add("accuracy", n.accuracy)
        .add("unbalanced", n.unbalancedMode)
        .add("unbalanced trials", n.unbalancedExtraTrials)
        .add("check frequency", n.checkFrequency)
        .add("maximum check", n.maximumCheck)
        .add("damping limit", n.dampingLimit)
        .add("head error", n.maximumHeadErrorM)
        .add("flow change", n.maximumFlowChangeM3PerH)
        .add("demand multiplier", n.demandMultiplier)
        .add("specific gravity", n.specificGravity)
        .add("viscosity", n.relativeViscosity)
        .add("bulk", n.reactionGlobalBulkCoefficient)
        .add("bulk order", n.reactionBulkOrder)
        .add("wall", n.reactionGlobalWallCoefficient)
        .add("wall order", n.reactionWallOrder)
        .add("tank bulk", n.reactionGlobalTankBulkCoefficient)
        .add("tank order", n.reactionTankOrder)
        .add("limiting concentration", n.reactionLimitingConcentrationMgPerL)
        .add("roughness correlation", n.reactionRoughnessCorrelation)
        .add("efficiency", n.energyGlobalEfficiencyPercent)
        .add("price", n.energyGlobalPricePerKwh)
        .add("demand charge", n.energyDemandCharge);
    // A file holds the pressures of pressure-driven demands only with them.
    if (n.demandModel == 1)
        c.add("minimum pressure", n.minimumPressureM)
            .add("required pressure", n.requiredPressureM)
            .add("pressure exponent", n.pressureExponent);
}

inline void addNodes(Collector& c, const NetworkHydraulic& n)
{
    for (const HydraulicNodeJunction& j : n.junctions) {
        c.entity(QStringLiteral("junction"), j.id)
            .add("elevation", j.elevationM)
            .add("emitter", j.emitterCoefficient)
            .add("emitter exponent", j.emitterPressureExponent)
            .add("initial concentration", j.initialChemicalConcentrationMgPerL)
            .add("initial age", j.initialWaterAgeH);
        addSource(c, j.qualitySource);
        // Only the base demands are taken, in list order, so the same demands in another order
        // count as a difference.
        QList<double> demands;
        for (const HydraulicDemand& demand : j.demands)
            demands << demand.baseDemandM3PerH;
        c.list("demand", demands);
    }
    for (const HydraulicNodeReservoir& r : n.reservoirs) {
        c.entity(QStringLiteral("reservoir"), r.id)
            .add("head", r.headM)
            .add("initial concentration", r.initialChemicalConcentrationMgPerL)
            .add("initial age", r.initialWaterAgeH);
        addSource(c, r.qualitySource);
    }
    for (const HydraulicNodeTank& t : n.tanks) {
        c.entity(QStringLiteral("tank"), t.id)
            .add("bottom", t.bottomElevationM)
            .add("initial level", t.waterLevelInitialM)
            .add("minimum level", t.waterLevelMinimumM)
            .add("maximum level", t.waterLevelMaximumM)
            .add("diameter", t.diameterM)
            .add("minimum volume", t.minimumVolumeM3)
            .add("overflow", t.canOverflow)
            .add("initial concentration", t.initialChemicalConcentrationMgPerL)
            .add("initial age", t.initialWaterAgeH)
            .code("mixing", t.qualityMixingModel)
            .add("mixing fraction", t.qualityMixingFraction)
            .add("bulk override", t.overrideBulkReaction)
            .add("bulk order", t.bulkReactionOrder);
        // A coefficient of its own only: the others follow the network's.
        if (t.overrideBulkReaction)
            c.add("bulk", t.bulkReactionCoefficient);
        addSource(c, t.qualitySource);
    }
}

// A pipe's roughness for the network's formula only: the other two are not
// in a file.
inline void addLinks(Collector& c, const NetworkHydraulic& n)
{
    for (const HydraulicLinkPipe& p : n.pipes) {
        // A pipe without a measured length is recorded as -1, which keeps it apart from one whose
        // length is 0 and keeps the key present in both maps.
        c.entity(QStringLiteral("pipe"), p.id)
            .add("length", p.measuredLengthM.value_or(-1.0))
            .add("diameter", p.diameterMm)
            .add("roughness", hydraulicPipeRoughness(p, n.headlossFormula))
            .add("minor loss", p.minorLoss)
            .code("status", p.initialStatus)
            .add("bulk override", p.overrideBulkReaction)
            .add("bulk order", p.bulkReactionOrder)
            .add("wall override", p.overrideWallReaction)
            .add("wall order", p.wallReactionOrder)
            .add("leak area", p.leakAreaMm2Per100M)
            .add("leak expansion", p.leakExpansionMm2PerMHead);
        // The bulk and wall overrides are independent. The flags themselves are recorded above in
        // any case, so a coefficient left out here still leaves a changed flag visible.
        if (p.overrideBulkReaction)
            c.add("bulk", p.bulkReactionCoefficient);
        if (p.overrideWallReaction)
            c.add("wall", p.wallReactionCoefficient);
    }
    for (const HydraulicLinkPump& p : n.pumps) {
        c.entity(QStringLiteral("pump"), p.id)
            .code("definition", p.definitionType)
            .add("power", p.constantPowerKw)
            .add("speed", p.initialSpeed)
            .add("efficiency", p.constantEfficiencyPercent)
            .add("price", p.energyPricePerKwh);
    }
    // All four settings are recorded whatever the valve's type, so a setting that the type does
    // not use must survive as well.
    for (const HydraulicLinkValve& v : n.valves) {
        c.entity(QStringLiteral("valve"), v.id)
            .code("type", v.valveType)
            .add("pressure setting", v.settingPressureHeadM)
            .add("flow setting", v.settingFlowM3PerH)
            .add("loss setting", v.settingLossCoefficient)
            .add("position setting", v.settingPositionPercent)
            .add("diameter", v.diameterMm)
            .add("minor loss", v.minorLoss);
    }
}

inline Doubles networkDoubles(const NetworkHydraulic& n)
{
    Doubles doubles;
    Collector c(doubles);
    addOptions(c, n);
    for (const HydraulicPatternTime& pattern : n.timePatterns)
        c.entity(QStringLiteral("pattern"), pattern.id).list("multiplier", pattern.multipliers);
    // Each curve list has a kind of its own, so curves that share an ID across lists do not
    // overwrite each other.
    addCurves(c, "volume curve", n.curvesTankVolume);
    addCurves(c, "pump curve", n.curvesPumpHead);
    addCurves(c, "efficiency curve", n.curvesPumpEfficiency);
    addCurves(c, "headloss curve", n.curvesValveHeadloss);
    addCurves(c, "valve curve", n.curvesValveCharacteristic);
    addCurves(c, "curve", n.curvesGeneric);
    addNodes(c, n);
    addLinks(c, n);
    return doubles;
}

// Only the numbers whose name holds one of the words.
inline Doubles only(const Doubles& doubles, const QStringList& words)
{
    // The match is case-sensitive and looks at the whole key, kind and ID included: "bulk" keeps
    // "pipe P1 bulk order", and "pump" keeps the pump curves as well as the pumps. A key that
    // holds two of the words is inserted twice with the same value, which changes nothing.
    Doubles kept;
    for (auto it = doubles.cbegin(); it != doubles.cend(); ++it)
        for (const QString& word : words)
            if (it.key().contains(word))
                kept.insert(it.key(), it.value());
    return kept;
}

// Names the numbers that differ bit for bit, the first few with both values;
// with words, only the numbers whose name holds one of them.
inline void expectSameDoubles(const NetworkHydraulic& expected, const NetworkHydraulic& actual,
                              const QStringList& words = {})
{
    // An empty word list has to bypass the filter, which would otherwise keep nothing and let any
    // two networks pass as equal.
    const Doubles a = words.isEmpty() ? networkDoubles(expected) : only(networkDoubles(expected), words);
    const Doubles b = words.isEmpty() ? networkDoubles(actual) : only(networkDoubles(actual), words);
    // Reports numbers that only one network has. The loop below passes over them, so this check is
    // what catches a missing or extra entity.
    EXPECT_EQ(a.keys(), b.keys());
    QStringList differing;
    for (auto it = a.cbegin(); it != a.cend(); ++it) {
        const auto other = b.constFind(it.key());
        const double value = other == b.cend() ? 0.0 : *other;
        // Comparing the bytes tells 0.0 from -0.0, which == would call equal, and accepts a NaN
        // with the same bits, which == would refuse. The 17 significant digits in the message are
        // enough to tell any two different finite doubles apart.
        if (other != b.cend() && std::memcmp(&value, &it.value(), sizeof value) != 0)
            differing << QStringLiteral("%1: %2 became %3")
                             .arg(it.key(), QString::number(it.value(), 'g', 17),
                                  QString::number(value, 'g', 17));
    }
    // The count covers all the differences, while the text lists at most twelve of them, in key
    // order.
    EXPECT_TRUE(differing.isEmpty()) << differing.size() << " numbers differ:\n"
                                     << differing.mid(0, 12).join(QLatin1Char('\n')).toStdString();
}

} // namespace network_doubles
