/*
 * Translates a network model into calls on an EPANET engine project. Two kinds of lookup connect
 * the model to the engine: private tables give the engine ID for a model UUID, and a registry
 * supplied by the caller gives the engine index. Rule text names nodes and links by ID, while
 * simple controls address them by index, so nodes and links have to be in place before controls
 * and rules are added. Methods report through a status value, and the resolve helpers return a
 * bool and write their result through a reference.
 */
#pragma once

#include "model/hydraulic_simulation_status.h"
#include "model/network_hydraulic.h"
#include "model/throwing_hash.h"
#include "model/uuid_index_table.h"
#include "simulation/epanet_backend_ids.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>

// A forward declaration is enough because the builder holds the project by reference, and it
// spares users of this header the adapter's own include.
class EpanetProject;

// Model UUID to 1-based engine index, per entity kind. Filled by one build,
// read-only afterwards.
struct EpanetIndexRegistry {
    // Because engine indices start at 1, lookups can use 0 as their default and read it as "not
    // found".
    UuidIndexTable patternIndices;
    UuidIndexTable tankVolumeCurveIndices;
    UuidIndexTable pumpHeadCurveIndices;
    UuidIndexTable pumpEfficiencyCurveIndices;
    UuidIndexTable valveHeadlossCurveIndices;
    UuidIndexTable valveCharacteristicCurveIndices;
    UuidIndexTable genericCurveIndices;
    UuidIndexTable reservoirIndices;
    UuidIndexTable junctionIndices;
    UuidIndexTable tankIndices;
    UuidIndexTable pipeIndices;
    UuidIndexTable pumpIndices;
    UuidIndexTable valveIndices;
    // An entry appears once the engine has accepted both the control and its enabled flag, so a
    // control missing here failed somewhere on the way.
    UuidIndexTable simpleControlIndices;
    // The stored index is the engine's rule count right after the rule was added, recorded once
    // its ID has been read back and its enabled flag set.
    UuidIndexTable ruleIndices;
};

// Builds one prepared network into a created and initialised engine project
// and fills the registry. Every entity is tried; every failure becomes an
// error diagnostic on the project and the first one is the result. Serves one
// build. A stop request, polled between entities, ends the build early with
// the result so far; the engine project is then incomplete.
class EpanetNetworkBuilder {
public:
    // Both references are kept for the builder's lifetime, so the project and the registry must
    // outlive it. The default stop request is an empty function.
    EpanetNetworkBuilder(EpanetProject& project, EpanetIndexRegistry& registry,
                         std::function<bool()> stopRequest = {});
    // A copy would write to the same project and registry while its private ID tables drifted
    // apart from the first builder's.
    EpanetNetworkBuilder(const EpanetNetworkBuilder&) = delete;
    EpanetNetworkBuilder& operator=(const EpanetNetworkBuilder&) = delete;

    HydraulicSimulationStatus build(const NetworkHydraulic& network);

    // Patterns and curves.
    HydraulicSimulationStatus addPatternTime(const HydraulicPatternTime& pattern);
    HydraulicSimulationStatus configureConstantDemandPattern(const NetworkHydraulic& network);
    HydraulicSimulationStatus configureDefaultDemandPattern(const NetworkHydraulic& network);
    HydraulicSimulationStatus configureGlobalEnergyPattern(const NetworkHydraulic& network);
    HydraulicSimulationStatus addCurveTankVolume(const HydraulicCurveTankVolume& curve);
    HydraulicSimulationStatus addCurvePumpHead(const HydraulicCurvePumpHead& curve);
    HydraulicSimulationStatus addCurvePumpEfficiency(const HydraulicCurvePumpEfficiency& curve);
    HydraulicSimulationStatus addCurveValveHeadloss(const HydraulicCurveValveHeadloss& curve);
    HydraulicSimulationStatus addCurveValveCharacteristic(
        const HydraulicCurveValveCharacteristic& curve);
    HydraulicSimulationStatus addCurveGeneric(const HydraulicCurveGeneric& curve);

    // Nodes.
    HydraulicSimulationStatus addNodeJunction(const HydraulicNodeJunction& junction);
    HydraulicSimulationStatus addNodeReservoir(const HydraulicNodeReservoir& reservoir);
    HydraulicSimulationStatus addNodeTank(const HydraulicNodeTank& tank);

    // Links.
    HydraulicSimulationStatus addLinkPipe(const HydraulicLinkPipe& pipe);
    HydraulicSimulationStatus addLinkPump(const HydraulicLinkPump& pump);
    HydraulicSimulationStatus addLinkValve(const HydraulicLinkValve& valve);

    // Simple controls and rules.
    HydraulicSimulationStatus addControlSimple(const HydraulicControlSimple& control);
    HydraulicSimulationStatus addControlRule(const HydraulicControlRule& rule);
    // Makes no engine call and changes no member, so it shows whether a rule can be expressed
    // without adding it. The text argument is assigned on success and left as it was on failure.
    HydraulicSimulationStatus buildControlRuleText(const HydraulicControlRule& rule,
                                                   QString& text) const;
    bool resolveLinkId(const QUuid& link, QString& id) const;
    // Leaves the index at 0 when the link is unknown, whereas resolveLinkId leaves its output
    // untouched.
    bool resolveLinkIndex(const QUuid& link, int& index) const;
    // Which optional field of the setting is read depends on the kind of link. The output may have
    // been written even when the result is false, so check the result first.
    bool resolveControlLinkSetting(const QUuid& link, const HydraulicControlLinkSetting& setting,
                                   double& value) const;
    // Gives the value in the unit of the model field, which is seconds for times; the conversion
    // to hours happens later, in rulePremiseValueText.
    bool resolveRulePremiseValue(const HydraulicControlRulePremise& premise, double& value) const;

private:
    bool stopped();
    void clearMaps();
    void registerIds(const NetworkHydraulic& network, HydraulicSimulationStatus& result);
    void addPatternsAndCurves(const NetworkHydraulic& network, HydraulicSimulationStatus& result);
    void addNodes(const NetworkHydraulic& network, HydraulicSimulationStatus& result);
    void addLinks(const NetworkHydraulic& network, HydraulicSimulationStatus& result);
    void addMetadata(const NetworkHydraulic& network, HydraulicSimulationStatus& result);
    void addControls(const NetworkHydraulic& network, HydraulicSimulationStatus& result);
    HydraulicSimulationStatus refreshNodeIndices(const NetworkHydraulic& network);
    HydraulicSimulationStatus refreshLinkIndices(const NetworkHydraulic& network);
    bool resolveDemandPatternId(const HydraulicDemand& demand, QByteArray& patternId) const;
    HydraulicSimulationStatus setJunctionDemands(const HydraulicNodeJunction& junction, int index);
    HydraulicSimulationStatus setPumpHead(const HydraulicLinkPump& pump, int index);
    HydraulicSimulationStatus setPumpSpeed(const HydraulicLinkPump& pump, int index);
    HydraulicSimulationStatus setPumpEfficiency(const HydraulicLinkPump& pump, int index);
    HydraulicSimulationStatus setPumpEnergyPrice(const HydraulicLinkPump& pump, int index);
    HydraulicSimulationStatus setValveSetting(const HydraulicLinkValve& valve, int index);
    HydraulicSimulationStatus resolveControlActionSetting(const HydraulicControlSimple& control,
                                                          double& setting) const;
    // Time triggers yield node 0 and a level in seconds. Node triggers yield a node index and a
    // pressure head or water level in metres.
    HydraulicSimulationStatus resolveControlTrigger(const HydraulicControlSimple& control,
                                                    int& node, double& level) const;
    HydraulicSimulationStatus rulePremiseLine(const HydraulicControlRule& rule,
                                              const HydraulicControlRulePremise& premise,
                                              bool first, QString& line) const;
    // Also checks that the premise's variable suits its object, so it has to run even where the
    // object text itself looks obvious.
    HydraulicSimulationStatus rulePremiseObject(const HydraulicControlRule& rule,
                                                const HydraulicControlRulePremise& premise,
                                                QString& object) const;
    HydraulicSimulationStatus rulePremiseValueText(const HydraulicControlRule& rule,
                                                   const HydraulicControlRulePremise& premise,
                                                   QString& value) const;
    // Lines are appended as they are built, so after a failure the list can hold part of the
    // actions and must be discarded.
    HydraulicSimulationStatus appendRuleActionLines(const HydraulicControlRule& rule,
                                                    const QList<HydraulicControlRuleAction>& actions,
                                                    const QString& keyword,
                                                    QStringList& lines) const;

    EpanetProject& project;
    EpanetIndexRegistry& registry;
    // Rule premises find their node name here; simple control triggers use the junction, tank and
    // reservoir indices of the registry instead.
    EpanetBackendIds nodeIds;
    EpanetBackendIds patternIds;
    EpanetBackendIds tankVolumeCurveIds;
    EpanetBackendIds pumpHeadCurveIds;
    ThrowingHash<QUuid, int> pumpHeadCurvePointCounts;
    EpanetBackendIds pumpEfficiencyCurveIds;
    EpanetBackendIds valveHeadlossCurveIds;
    EpanetBackendIds valveCharacteristicCurveIds;
    EpanetBackendIds genericCurveIds;
    EpanetBackendIds pipeIds;
    EpanetBackendIds pumpIds;
    EpanetBackendIds valveIds;
    // Selects the quantity that a numeric control setting must carry for a valve. Pipes are in
    // neither this table nor the pump IDs, so controls can open or close them but not give them a
    // number.
    ThrowingHash<QUuid, HydraulicLinkValveType> valveTypes;
    EpanetBackendIds simpleControlIds;
    EpanetBackendIds ruleIds;
    QString constantDemandPatternId;
    // May be empty, and calling an empty std::function throws, so it has to be tested before it is
    // polled.
    std::function<bool()> stopRequest;
    // Once a poll asked to stop, the build does not ask again.
    bool stopSeen = false;
};
