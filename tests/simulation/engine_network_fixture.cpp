/*
 * Opens an input file in the EPANET engine, switches the project to cubic metres per hour and
 * copies its contents into a NetworkHydraulic. Options are read first and links before controls
 * and rules, since later steps use values that earlier ones stored. Records refer to each other
 * through UUIDs computed from the engine's one-based index, so a pipe can name its end nodes
 * without a lookup. An engine code above 100 becomes a std::runtime_error and ends the read; a
 * failed coordinate query is the exception and leaves the coordinate empty.
 */
#include "engine_network_fixture.h"

#include "simulation/epanet_project.h"
#include "validator_fixture.h"

#include <QFileInfo>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine_network_fixture {

namespace {

// Every engine object gets a UUID from its own range.
constexpr int kPatternUuids = 100000;
// The ranges lie 100000 apart: node 5 takes number 300005 and link 5 takes 400005. They stay
// disjoint while each kind has fewer than 100000 objects.
constexpr int kCurveUuids = 200000;
constexpr int kNodeUuids = 300000;
constexpr int kLinkUuids = 400000;
constexpr int kControlUuids = 500000;
constexpr int kRuleUuids = 600000;

// EPANET reports warnings with low codes and still delivers its data, so codes up to 100 pass; 101
// and above throw. The call name goes into the text, as in "EN_getlinkvalue failed with engine
// code 204".
void check(int code, const char* call)
{
    if (code > 100)
        throw std::runtime_error(std::string(call) + " failed with engine code " + std::to_string(code));
}

// Reads one open project into one network. The handle is borrowed, so the project must stay open
// until read() has returned. The read steps append to lists in network_, so a reader is good for
// one call: a second would list the objects twice.
class EngineReader {
public:
    EngineReader(EN_Project project, bool coordinatesInDegrees)
        : p_(project)
        , degrees_(coordinatesInDegrees)
    {
    }

    // The order matters. Junctions take emitterExponent_ and pipes take the reaction orders, both
    // set by readOptions, while controls and rules look up link types stored by readLinks. With
    // controls ahead of links, linkTypes_ would be empty and at() would throw.
    NetworkHydraulic read()
    {
        readOptions();
        readTimes();
        readPatterns();
        readCurves();
        readNodes();
        readLinks();
        readControls();
        readRules();
        return network_;
    }

private:
    int count(int what) const
    {
        int n = 0;
        check(EN_getcount(p_, what, &n), "EN_getcount");
        return n;
    }

    // The engine returns indexes of curves and patterns through this call too, as doubles; callers
    // turn those into int before building a UUID.
    double nodeValue(int index, int property) const
    {
        double value = 0.0;
        check(EN_getnodevalue(p_, index, property, &value), "EN_getnodevalue");
        return value;
    }

    double linkValue(int index, int property) const
    {
        double value = 0.0;
        check(EN_getlinkvalue(p_, index, property, &value), "EN_getlinkvalue");
        return value;
    }

    double option(int which) const
    {
        double value = 0.0;
        check(EN_getoption(p_, which, &value), "EN_getoption");
        return value;
    }

    static QString text(const char* id) { return QString::fromUtf8(id); }

    // The engine counts from 1 and uses 0 for "none", so 0 gives a null QUuid, which callers test
    // with isNull. Cross references need validator_fixture::uuid to answer alike for the same
    // number: pattern 3 is 100003 both in its own record and in a demand that uses it.
    static QUuid uuidOf(int range, int index)
    {
        return index > 0 ? validator_fixture::uuid(range + index) : QUuid();
    }

    QUuid patternUuid(double index) const { return uuidOf(kPatternUuids, static_cast<int>(index)); }

    void readOptions()
    {
        // The cast has no mapping in between, so HydraulicHeadlossFormula must number its values
        // as the engine does.
        network_.headlossFormula = static_cast<HydraulicHeadlossFormula>(static_cast<int>(option(EN_HEADLOSSFORM)));
        network_.reactionBulkOrder = option(EN_BULKORDER);
        network_.reactionWallOrder = option(EN_WALLORDER);
        network_.reactionTankOrder = option(EN_TANKORDER);
        network_.energyGlobalEfficiencyPercent = option(EN_GLOBALEFFIC);
        network_.energyGlobalPricePerKwh = option(EN_GLOBALPRICE);
        network_.energyGlobalPricePatternUuid = patternUuid(option(EN_GLOBALPATTERN));
        network_.defaultDemandPatternUuid = patternUuid(option(EN_DEMANDPATTERN));
        // Kept aside because the engine has one exponent for the whole network, while the model
        // stores it in each junction.
        emitterExponent_ = option(EN_EMITEXPON);
    }

    void readTimes()
    {
        // Each row pairs an engine time code with the member it fills, so one loop serves them
        // all. A further time needs just a row, provided its field is a quint64.
        const struct {
            int code;
            quint64 NetworkHydraulic::*field;
        } times[] = {
            {EN_DURATION, &NetworkHydraulic::durationS},       {EN_HYDSTEP, &NetworkHydraulic::hydraulicTimestepS},
            {EN_QUALSTEP, &NetworkHydraulic::qualityTimestepS}, {EN_PATTERNSTEP, &NetworkHydraulic::patternTimestepS},
            {EN_PATTERNSTART, &NetworkHydraulic::patternStartS}, {EN_REPORTSTEP, &NetworkHydraulic::reportTimestepS},
            {EN_REPORTSTART, &NetworkHydraulic::reportStartS},  {EN_RULESTEP, &NetworkHydraulic::ruleTimestepS},
            {EN_STARTTIME, &NetworkHydraulic::startClockTimeS},
        };
        for (const auto& time : times) {
            long value = 0;
            check(EN_gettimeparam(p_, time.code, &value), "EN_gettimeparam");
            network_.*time.field = static_cast<quint64>(value);
        }
    }

    void readPatterns()
    {
        for (int i = 1; i <= count(EN_PATCOUNT); ++i) {
            char id[EN_MAXID + 1] = {};
            int length = 0;
            check(EN_getpatternid(p_, i, id), "EN_getpatternid");
            check(EN_getpatternlen(p_, i, &length), "EN_getpatternlen");
            HydraulicPatternTime pattern {text(id), uuidOf(kPatternUuids, i), {}, {}};
            // Periods count from 1 in the engine and from 0 in the list: period 1 becomes
            // multipliers[0].
            for (int period = 1; period <= length; ++period) {
                double value = 0.0;
                check(EN_getpatternvalue(p_, i, period, &value), "EN_getpatternvalue");
                pattern.multipliers.append(value);
            }
            network_.timePatterns.append(pattern);
        }
    }

    // A template, so that lists of different curve records can share it. Points are paired by
    // position up to the size of x, so y must be at least as long; an empty x gives a curve
    // without points.
    template <typename Curve>
    static void appendCurve(QList<Curve>& curves, const QString& id, const QUuid& uuid, const std::vector<double>& x,
                            const std::vector<double>& y)
    {
        Curve curve {id, uuid, {}, {}};
        for (std::size_t k = 0; k < x.size(); ++k)
            curve.points.append({x[k], y[k]});
        curves.append(curve);
    }

    void readCurves()
    {
        for (int i = 1; i <= count(EN_CURVECOUNT); ++i) {
            int length = 0;
            int type = 0;
            check(EN_getcurvelen(p_, i, &length), "EN_getcurvelen");
            check(EN_getcurvetype(p_, i, &type), "EN_getcurvetype");
            // EN_getcurve fills these buffers without being told their size, so the length has to
            // be asked for beforehand.
            std::vector<double> x(length), y(length);
            char id[EN_MAXID + 1] = {};
            check(EN_getcurve(p_, i, id, &length, x.data(), y.data()), "EN_getcurve");
            const QUuid uuid = uuidOf(kCurveUuids, i);
            switch (type) {
            case EN_VOLUME_CURVE: appendCurve(network_.curvesTankVolume, text(id), uuid, x, y); break;
            case EN_PUMP_CURVE: appendCurve(network_.curvesPumpHead, text(id), uuid, x, y); break;
            case EN_EFFIC_CURVE: appendCurve(network_.curvesPumpEfficiency, text(id), uuid, x, y); break;
            case EN_HLOSS_CURVE: appendCurve(network_.curvesValveHeadloss, text(id), uuid, x, y); break;
            case EN_VALVE_CURVE: appendCurve(network_.curvesValveCharacteristic, text(id), uuid, x, y); break;
            default: appendCurve(network_.curvesGeneric, text(id), uuid, x, y); break;
            }
        }
    }

    CoordinateWGS84 coordinate(int node) const
    {
        double x = 0.0;
        double y = 0.0;
        // Tested here rather than through check, because a node without coordinates makes
        // EN_getcoord return an error and must not end the read. When the file is not in degrees
        // the call is skipped, as x and y would not be longitude and latitude.
        if (!degrees_ || EN_getcoord(p_, node, &x, &y) != 0)
            return {};
        return CoordinateWGS84 {x, y, std::nullopt};
    }

    HydraulicNodeJunction junction(int i, const QString& id) const
    {
        HydraulicNodeJunction junction;
        junction.id = id;
        junction.uuid = uuidOf(kNodeUuids, i);
        junction.coordinate = coordinate(i);
        junction.elevationM = nodeValue(i, EN_ELEVATION);
        junction.emitterCoefficient = nodeValue(i, EN_EMITTER);
        junction.emitterPressureExponent = emitterExponent_;
        int demands = 0;
        check(EN_getnumdemands(p_, i, &demands), "EN_getnumdemands");
        for (int d = 1; d <= demands; ++d) {
            HydraulicDemand demand;
            int pattern = 0;
            check(EN_getbasedemand(p_, i, d, &demand.baseDemandM3PerH), "EN_getbasedemand");
            check(EN_getdemandpattern(p_, i, d, &pattern), "EN_getdemandpattern");
            // Pattern 0 means that this demand names no pattern; mode and UUID then keep their
            // defaults.
            if (pattern > 0) {
                demand.patternMode = HydraulicTimePatternMode::TimePattern;
                demand.patternUuid = uuidOf(kPatternUuids, pattern);
            }
            junction.demands.append(demand);
        }
        return junction;
    }

    HydraulicNodeReservoir reservoir(int i, const QString& id) const
    {
        HydraulicNodeReservoir reservoir;
        reservoir.id = id;
        reservoir.uuid = uuidOf(kNodeUuids, i);
        reservoir.coordinate = coordinate(i);
        // For a reservoir the engine keeps the total head in the elevation property.
        reservoir.headM = nodeValue(i, EN_ELEVATION);
        reservoir.headPatternUuid = patternUuid(nodeValue(i, EN_PATTERN));
        if (!reservoir.headPatternUuid.isNull())
            reservoir.headPatternMode = HydraulicTimePatternMode::TimePattern;
        return reservoir;
    }

    HydraulicNodeTank tank(int i, const QString& id) const
    {
        HydraulicNodeTank tank;
        tank.id = id;
        tank.uuid = uuidOf(kNodeUuids, i);
        tank.coordinate = coordinate(i);
        tank.bottomElevationM = nodeValue(i, EN_ELEVATION);
        tank.waterLevelInitialM = nodeValue(i, EN_TANKLEVEL);
        tank.waterLevelMinimumM = nodeValue(i, EN_MINLEVEL);
        tank.waterLevelMaximumM = nodeValue(i, EN_MAXLEVEL);
        tank.diameterM = nodeValue(i, EN_TANKDIAM);
        tank.minimumVolumeM3 = nodeValue(i, EN_MINVOLUME);
        tank.qualityMixingFraction = nodeValue(i, EN_MIXFRACTION);
        // Curve index 2 becomes number 200002 and switches the geometry to VolumeCurve. Index 0
        // gives a null UUID, and geometryInputType keeps its default.
        tank.volumeCurveUuid = uuidOf(kCurveUuids, static_cast<int>(nodeValue(i, EN_VOLCURVE)));
        if (!tank.volumeCurveUuid.isNull())
            tank.geometryInputType = HydraulicNodeTankGeometryInputType::VolumeCurve;
        return tank;
    }

    void readNodes()
    {
        // Indexes run over all node kinds together, so the UUID follows i and not the position in
        // a list. With junctions 1 and 2 and a tank 3, the tank is tanks[0] but has number 300003.
        for (int i = 1; i <= count(EN_NODECOUNT); ++i) {
            char id[EN_MAXID + 1] = {};
            int type = 0;
            check(EN_getnodeid(p_, i, id), "EN_getnodeid");
            check(EN_getnodetype(p_, i, &type), "EN_getnodetype");
            if (type == EN_JUNCTION)
                network_.junctions.append(junction(i, text(id)));
            else if (type == EN_RESERVOIR)
                network_.reservoirs.append(reservoir(i, text(id)));
            else
                network_.tanks.append(tank(i, text(id)));
        }
    }

    // Fills what pipes, pumps and valves share; the caller names the record type and adds the
    // rest. End nodes get their UUIDs by the same sum as the node records, whatever kind of node
    // they are.
    template <typename Link>
    Link linkBase(int i) const
    {
        char id[EN_MAXID + 1] = {};
        int node1 = 0;
        int node2 = 0;
        check(EN_getlinkid(p_, i, id), "EN_getlinkid");
        check(EN_getlinknodes(p_, i, &node1, &node2), "EN_getlinknodes");
        Link link;
        link.id = text(id);
        link.uuid = uuidOf(kLinkUuids, i);
        link.node1Uuid = uuidOf(kNodeUuids, node1);
        link.node2Uuid = uuidOf(kNodeUuids, node2);
        return link;
    }

    HydraulicLinkPipe pipe(int i) const
    {
        HydraulicLinkPipe pipe = linkBase<HydraulicLinkPipe>(i);
        pipe.lengthM = linkValue(i, EN_LENGTH);
        pipe.diameterMm = linkValue(i, EN_DIAMETER);
        // The engine holds a single roughness whose meaning follows the headloss formula. With the
        // number in all three fields, the one belonging to the chosen formula is filled.
        pipe.roughnessHw = pipe.roughnessDwMm = pipe.roughnessCm = linkValue(i, EN_ROUGHNESS);
        pipe.minorLoss = linkValue(i, EN_MINORLOSS);
        pipe.bulkReactionOrder = network_.reactionBulkOrder;
        pipe.wallReactionOrder = network_.reactionWallOrder;
        return pipe;
    }

    HydraulicLinkPump pump(int i) const
    {
        HydraulicLinkPump pump = linkBase<HydraulicLinkPump>(i);
        int headCurve = 0;
        check(EN_getheadcurveindex(p_, i, &headCurve), "EN_getheadcurveindex");
        // Index 0 means the pump has no head curve. Its power is read instead, and definitionType
        // keeps its default.
        if (headCurve > 0) {
            int points = 0;
            check(EN_getcurvelen(p_, headCurve, &points), "EN_getcurvelen");
            // The curve's size decides: 1 point gives OnePointCurve, 3 give ThreePointCurve, and
            // other sizes such as 2 or 5 give MultiPointCurve.
            pump.definitionType = points == 1   ? HydraulicLinkPumpDefinitionType::OnePointCurve
                                  : points == 3 ? HydraulicLinkPumpDefinitionType::ThreePointCurve
                                                : HydraulicLinkPumpDefinitionType::MultiPointCurve;
            pump.headCurveUuid = uuidOf(kCurveUuids, headCurve);
        } else {
            pump.constantPowerKw = linkValue(i, EN_PUMP_POWER);
        }
        pump.initialSpeed = linkValue(i, EN_INITSETTING);
        pump.speedPatternUuid = patternUuid(linkValue(i, EN_LINKPATTERN));
        pump.efficiencyCurveUuid = uuidOf(kCurveUuids, static_cast<int>(linkValue(i, EN_PUMP_ECURVE)));
        if (!pump.efficiencyCurveUuid.isNull())
            pump.efficiencyInputType = HydraulicLinkPumpEfficiencyInputType::Curve;
        pump.energyPricePerKwh = linkValue(i, EN_PUMP_ECOST);
        pump.energyPricePatternUuid = patternUuid(linkValue(i, EN_PUMP_EPAT));
        if (!pump.energyPricePatternUuid.isNull())
            pump.energyPriceInputType = HydraulicLinkPumpEnergyPriceInputType::Pattern;
        return pump;
    }

    HydraulicLinkValve valve(int i, int engineType) const
    {
        HydraulicLinkValve valve = linkBase<HydraulicLinkValve>(i);
        const double setting = linkValue(i, EN_INITSETTING);
        // A valve has one setting in the engine, and its meaning depends on the type: a pressure
        // for a PRV, a flow for an FCV, a loss coefficient for a TCV. It goes into all four
        // fields, of which the one matching valveType counts.
        valve.settingPressureHeadM = valve.settingFlowM3PerH = setting;
        valve.settingLossCoefficient = valve.settingPositionPercent = setting;
        valve.diameterMm = linkValue(i, EN_DIAMETER);
        valve.minorLoss = linkValue(i, EN_MINORLOSS);
        switch (engineType) {
        case EN_PRV: valve.valveType = HydraulicLinkValveType::PRV; break;
        case EN_PSV: valve.valveType = HydraulicLinkValveType::PSV; break;
        case EN_PBV: valve.valveType = HydraulicLinkValveType::PBV; break;
        case EN_FCV: valve.valveType = HydraulicLinkValveType::FCV; break;
        case EN_TCV: valve.valveType = HydraulicLinkValveType::TCV; break;
        case EN_GPV: valve.valveType = HydraulicLinkValveType::GPV; break;
        // Whatever is not listed above becomes a PCV, so this relies on readLinks having sorted
        // out pipes and pumps.
        default: valve.valveType = HydraulicLinkValveType::PCV; break;
        }
        valve.headLossCurveUuid = uuidOf(kCurveUuids, static_cast<int>(linkValue(i, EN_GPV_CURVE)));
        valve.characteristicCurveUuid = uuidOf(kCurveUuids, static_cast<int>(linkValue(i, EN_PCV_CURVE)));
        return valve;
    }

    void readLinks()
    {
        for (int i = 1; i <= count(EN_LINKCOUNT); ++i) {
            int type = 0;
            check(EN_getlinktype(p_, i, &type), "EN_getlinktype");
            // Stored for each link before the branches, so that link n sits at position n - 1,
            // where applyLinkSetting looks for it.
            linkTypes_.push_back(type);
            if (type == EN_CVPIPE || type == EN_PIPE)
                network_.pipes.append(pipe(i));
            else if (type == EN_PUMP)
                network_.pumps.append(pump(i));
            else
                network_.valves.append(valve(i, type));
        }
    }

    bool isTank(int node) const
    {
        int type = 0;
        check(EN_getnodetype(p_, node, &type), "EN_getnodetype");
        return type == EN_TANK;
    }

    // A status comes as a setting of plus or minus 1e10. Pipes open or close
    // on any value; pumps and valves take other values as their setting.
    void applyLinkSetting(int link, double value, HydraulicControlActionType& action,
                          HydraulicControlLinkSetting& setting) const
    {
        constexpr double kStatusSetting = 1e10;
        const int type = linkTypes_.at(link - 1);
        // This test has to come before the one for pipes: closing a pipe arrives as -1e10, which
        // is not 0.0 and would be taken for Open further down.
        if (std::abs(value) >= kStatusSetting) {
            action = value > 0.0 ? HydraulicControlActionType::Open : HydraulicControlActionType::Close;
            return;
        }
        if (type == EN_CVPIPE || type == EN_PIPE) {
            action = value == 0.0 ? HydraulicControlActionType::Close : HydraulicControlActionType::Open;
            return;
        }
        // Pumps and valves remain here, and the link type picks the field: 1.2 on a pump becomes
        // pumpSpeed, 50 on a PRV becomes valvePressureHeadM through the default branch. A GPV
        // follows a curve, so no number is stored for it.
        action = HydraulicControlActionType::Setting;
        switch (type) {
        case EN_PUMP: setting.pumpSpeed = value; break;
        case EN_FCV: setting.valveFlowM3PerH = value; break;
        case EN_TCV: setting.valveLossCoefficient = value; break;
        case EN_PCV: setting.valvePositionPercent = value; break;
        case EN_GPV: break;
        default: setting.valvePressureHeadM = value; break;
        }
    }

    void readControls()
    {
        for (int i = 1; i <= count(EN_CONTROLCOUNT); ++i) {
            int type = 0;
            int link = 0;
            int node = 0;
            double value = 0.0;
            double level = 0.0;
            check(EN_getcontrol(p_, i, &type, &link, &value, &node, &level), "EN_getcontrol");
            HydraulicControlSimple control;
            // The engine returns no name for a simple control, so its position makes one: C1, C2
            // and so on.
            control.id = QStringLiteral("C%1").arg(i);
            control.uuid = uuidOf(kControlUuids, i);
            control.type = static_cast<HydraulicControlSimpleType>(type);
            control.linkUuid = uuidOf(kLinkUuids, link);
            applyLinkSetting(link, value, control.action, control.setting);
            // Just these two types are triggered by a node. The level is a water level when that
            // node is a tank and a pressure head otherwise; isTank answers false for a reservoir.
            if (type == EN_LOWLEVEL || type == EN_HILEVEL) {
                control.triggerNodeUuid = uuidOf(kNodeUuids, node);
                (isTank(node) ? control.triggerWaterLevelM : control.triggerPressureHeadM) = level;
            }
            network_.controlsSimple.append(control);
        }
    }

    HydraulicControlRulePremise premise(int rule, int index) const
    {
        int logop = 0, object = 0, objectIndex = 0, variable = 0, relop = 0, status = 0;
        double value = 0.0;
        check(EN_getpremise(p_, rule, index, &logop, &object, &objectIndex, &variable, &relop, &status, &value),
              "EN_getpremise");
        HydraulicControlRulePremise premise;
        if (object == EN_R_NODE) {
            premise.object = HydraulicControlRuleObject::Node;
            premise.entityUuid = uuidOf(kNodeUuids, objectIndex);
        } else if (object == EN_R_LINK) {
            premise.object = HydraulicControlRuleObject::Link;
            premise.entityUuid = uuidOf(kLinkUuids, objectIndex);
        } else {
            premise.object = HydraulicControlRuleObject::System;
        }
        // The engine returns one value for whichever variable is tested, so the variable selects
        // the field: 3.5 with EN_R_LEVEL goes to levelM.
        if (variable == EN_R_LEVEL)
            premise.levelM = value;
        else if (variable == EN_R_PRESSURE)
            premise.pressureM = value;
        else if (variable == EN_R_FLOW)
            premise.flowM3PerH = value;
        return premise;
    }

    HydraulicControlRuleAction action(int rule, int index, bool thenAction) const
    {
        int link = 0;
        int status = 0;
        double value = 0.0;
        // Both engine calls take the same arguments, so the flag picks the function and one body
        // serves both lists of a rule.
        check((thenAction ? EN_getthenaction : EN_getelseaction)(p_, rule, index, &link, &status, &value),
              "EN_getthenaction");
        HydraulicControlRuleAction action;
        action.linkUuid = uuidOf(kLinkUuids, link);
        // With status 0 the action carries a setting, which is sorted into its field as for a
        // simple control.
        if (status == 0) {
            HydraulicControlActionType ignored {};
            applyLinkSetting(link, value, ignored, action.setting);
        }
        return action;
    }

    void readRules()
    {
        for (int i = 1; i <= count(EN_RULECOUNT); ++i) {
            int premises = 0, thenActions = 0, elseActions = 0;
            double priority = 0.0;
            char id[EN_MAXID + 1] = {};
            check(EN_getrule(p_, i, &premises, &thenActions, &elseActions, &priority), "EN_getrule");
            check(EN_getruleID(p_, i, id), "EN_getruleID");
            HydraulicControlRule rule;
            rule.id = text(id);
            rule.uuid = uuidOf(kRuleUuids, i);
            rule.priority = priority;
            for (int k = 1; k <= premises; ++k)
                rule.premises.append(premise(i, k));
            for (int k = 1; k <= thenActions; ++k)
                rule.thenActions.append(action(i, k, true));
            for (int k = 1; k <= elseActions; ++k)
                rule.elseActions.append(action(i, k, false));
            network_.controlRules.append(rule);
        }
    }

    EN_Project p_;
    bool degrees_;
    double emitterExponent_ = 0.5;
    std::vector<int> linkTypes_;
    NetworkHydraulic network_;
};

} // namespace

// The project is a local that outlives the temporary reader working on its handle. A refused file
// and an engine error both throw, so no partly filled network is returned.
NetworkHydraulic readThroughEngine(const std::filesystem::path& inputFile, bool coordinatesInDegrees)
{
    EpanetProject project;
    const HydraulicSimulationStatus opened = project.openInput(QString::fromStdString(inputFile.string()));
    if (!opened.ok)
        throw std::runtime_error("the engine refused " + inputFile.string() + ": " + opened.backendMessage.toStdString());
    // Must come before the reader runs. The engine converts its answers to the chosen units, so
    // lengthM and diameterMm get metres and millimetres even from a file written in US units.
    check(EN_setflowunits(project.handle(), EN_CMH), "EN_setflowunits");
    NetworkHydraulic network = EngineReader(project.handle(), coordinatesInDegrees).read();
    // completeBaseName drops the last suffix alone: net.v2.inp gives net.v2.
    network.name = QFileInfo(QString::fromStdString(inputFile.string())).completeBaseName();
    // This number lies beyond the object ranges, which keeps the network's UUID apart from theirs.
    network.uuid = validator_fixture::uuid(700000);
    return network;
}

} // namespace engine_network_fixture
