/*
 * Checks that a symbology change rewrites just the layers that depend on it, and that the outcome
 * matches a full build. A star-shaped network is loaded with x-ray, 3D models and a selection
 * switched on, so that the optional layers hold data too. Each table entry then edits one aspect
 * of the symbology: a marked scene shows which layers were rewritten, and an updated scene is
 * compared byte for byte with a fresh one. The two checks complement each other, since a layer
 * skipped by mistake shows up as a stale stream.
 */
#include "map_globe_network_scene_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using namespace globe_scene_test;

namespace {

// A junction with three pipes to another junction, a tank and a
// reservoir, all 50 m below a flat terrain at 100 m so that the x-ray layer
// holds them too; optionally a demand point attached to the first junction.
NetworkRenderSnapshot starNetwork(bool withAttachment)
{
    // With the 2 m lift everything is drawn at 52 m, well under the 100 m terrain.
    const CoordinateWGS84 a = at(8.0, 47.0);
    NetworkRenderSnapshot s;
    s.geometryRevision = 5;
    s.nodes = {node(1, InfrastructureEntity::Junction, a, 50.0),
               node(2, InfrastructureEntity::Junction, along(a, 90.0, 200.0), 50.0),
               node(3, InfrastructureEntity::Tank, along(a, 180.0, 100.0), 50.0),
               node(4, InfrastructureEntity::Reservoir, along(a, 270.0, 100.0), 50.0)};
    // Entity indices start at 1 and list positions at 0: for i = 2 this makes pipe 1, from node 1
    // to node 2, which is nodes.at(1).
    for (int i = 2; i <= 4; ++i) {
        s.links.append(link(i - 1, InfrastructureEntity::Pipe, 1, i,
                            {a, s.nodes.at(i - 1).coordinate}, {50.0, 50.0}));
    }
    if (withAttachment) {
        // Appended last, so the demand point has index 5 and list position 4, and the other nodes
        // keep their indices with or without it.
        s.nodes.append(node(5, InfrastructureEntity::DemandPoint, along(a, 0.0, 40.0), 50.0));
        s.demandPointAttachments = {{5, s.nodes.at(4).uuid, s.nodes.at(4).coordinate, a, 50.0}};
    }
    return s;
}

MapNetworkRenderSymbology baseSymbology()
{
    MapNetworkRenderSymbology s;
    // The maps are keyed by entity index. Each entity has its own colour, so a mix-up between two
    // of them changes the streams.
    s.nodeColors = {{1, 0xffff0000}, {2, 0xff00ff00}, {3, 0xff0000ff}, {4, 0xff808000},
                    {5, 0xff008080}};
    s.linkColors = {{1, 0xff102030}, {2, 0xffa0b0c0}, {3, 0xff405060}};
    s.linkFlowDirections = {{1, 1}, {2, -1}, {3, 1}};
    return s;
}

// Loads the network in the order the renderer does: settings, symbology,
// then the snapshot.
void load(MapGlobeNetworkScene& scene, const NetworkRenderSnapshot& snapshot,
          const MapNetworkRenderSymbology& symbology)
{
    scene.setTerrainElevationResolver([](const CoordinateWGS84&, double* elevation,
                                         double* spacing) {
        *elevation = 100.0;
        *spacing = 0.0;
        return true;
    });
    scene.setUse3dIconModels(true);
    scene.setUndergroundXRayEnabled(true);
    scene.setFlowDirectionPixelsPerMeter(0.5);
    scene.setSymbology(symbology);
    scene.setNetworkSnapshot(snapshot);
    // Selecting comes after the snapshot has brought in the pipe it refers to. Without a selection
    // the highlight stream would have nothing to compare.
    scene.setSelectedEntity(InfrastructureEntity::Pipe, snapshot.links.at(0).uuid);
}

// Compares raw bytes, so Record must be trivially copyable and hold no padding with undefined
// content. It is stricter than comparing floats: 0.0 and -0.0 count as different.
template <typename Record>
bool sameRecords(const QList<Record>& a, const QList<Record>& b)
{
    return a.size() == b.size()
        && std::memcmp(a.constData(), b.constData(), size_t(a.size()) * sizeof(Record)) == 0;
}

// Every stream of the two scenes, byte for byte.
void expectSameStreams(const MapGlobeNetworkScene& a, const MapGlobeNetworkScene& b,
                       const char* name)
{
    // EXPECT, not ASSERT, so that one run names every stream that differs, together with the case.
    EXPECT_TRUE(sameRecords(a.linkVertices(), b.linkVertices())) << name;
    EXPECT_TRUE(sameRecords(a.nodeVertices(), b.nodeVertices())) << name;
    EXPECT_TRUE(sameRecords(a.selectedLinkVertices(), b.selectedLinkVertices())) << name;
    EXPECT_TRUE(sameRecords(a.flowDirectionVertices(), b.flowDirectionVertices())) << name;
    EXPECT_TRUE(sameRecords(a.iconVertices(), b.iconVertices())) << name;
    EXPECT_TRUE(sameRecords(a.undergroundLinkVertices(), b.undergroundLinkVertices())) << name;
    EXPECT_TRUE(sameRecords(a.undergroundJunctionInstances(), b.undergroundJunctionInstances()))
        << name;
    EXPECT_TRUE(sameRecords(a.junctionInstances(), b.junctionInstances())) << name;
    EXPECT_TRUE(sameRecords(a.tankInstances(), b.tankInstances())) << name;
    EXPECT_TRUE(sameRecords(a.reservoirInstances(), b.reservoirInstances())) << name;
}

} // namespace

// Which layers a new symbology rewrites, and that the result equals a scene
// built from scratch with that symbology.
TEST(MapGlobeNetworkSceneSymbology, OnlyLayersWhoseInputChangedAreRewritten)
{
    using Change = std::function<void(MapNetworkRenderSymbology&)>;
    struct Case {
        const char* name;
        bool withAttachment;
        // Applied before loading, for cases that depend on a setting other than the base one:
        // nodeSizeM is tested with the unit already in metres.
        Change before; // applied to the base symbology first
        Change after;
        // In the order in which rewrittenLayers reports them, because the two lists are compared
        // as joined text.
        QStringList rewritten;
    };
    const Change nothing = [](MapNetworkRenderSymbology&) {};
    const Change metreNodes = [](MapNetworkRenderSymbology& s) {
        s.nodeSizeUnit = NetworkSymbologySizeUnit::Metres;
    };
    const QStringList colourLayers = {"links", "xray links", "icons", "tanks", "reservoirs"};
    // The same edit can cost more or less depending on the network. A new link width rewrites only
    // the flow and highlight layers, but with an attachment line the geometry goes too, because
    // that line stores half the difference to the link width in its vertices. Node size works
    // alike: a pixel size touches no layer, while a size in metres rewrites the junctions and the
    // x-ray layer.
    const Case cases[] = {
        {"node colours", false, nothing,
         [](MapNetworkRenderSymbology& s) { s.nodeColors[3] = 0xff123456; },
         {"links", "xray links", "nodes", "icons", "tanks", "reservoirs"}},
        {"link colours", false, nothing,
         [](MapNetworkRenderSymbology& s) { s.linkColors[2] = 0xffffffff; },
         colourLayers + QStringList {"flow"}},
        {"flow size", false, nothing,
         [](MapNetworkRenderSymbology& s) { s.flowDirectionSizePx = 12; }, {"flow"}},
        {"flow directions", false, nothing,
         [](MapNetworkRenderSymbology& s) { s.linkFlowDirections[2] = 1; }, {"flow"}},
        {"link width with attachments", true, nothing,
         [](MapNetworkRenderSymbology& s) { s.linkThicknessPx = 4; },
         {"geometry", "icons", "tanks", "reservoirs", "junctions", "xray", "flow",
          "highlights"}},
        {"link width", false, nothing,
         [](MapNetworkRenderSymbology& s) { s.linkThicknessPx = 4; }, {"flow", "highlights"}},
        {"node pixels", false, nothing,
         [](MapNetworkRenderSymbology& s) { s.nodeSizePx = 16; }, {}},
        {"node metres", false, metreNodes,
         [](MapNetworkRenderSymbology& s) { s.nodeSizeM = 40.0; }, {"junctions", "xray"}},
        {"node unit", false, nothing, metreNodes, {"junctions", "xray"}},
        {"icons hidden", false, nothing,
         [](MapNetworkRenderSymbology& s) { s.iconsVisible = false; },
         {"nodes", "icons", "tanks", "reservoirs"}},
        {"icon size", false, nothing, [](MapNetworkRenderSymbology& s) { s.iconSizePx = 30; },
         {"icons", "tanks", "reservoirs"}},
        {"heat map and node visibility", false, nothing,
         [](MapNetworkRenderSymbology& s) {
             // Both edits change the record but no stream, so the expected list is empty.
             s.heatmapRadiusM = 900;
             s.nodesVisible = false;
         },
         {}},
        {"same record", true, nothing, nothing, {}},
    };
    for (const Case& c : cases) {
        const NetworkRenderSnapshot snapshot = starNetwork(c.withAttachment);
        MapNetworkRenderSymbology before = baseSymbology();
        c.before(before);
        MapNetworkRenderSymbology after = before;
        c.after(after);

        MapGlobeNetworkScene marked;
        load(marked, snapshot, before);
        // Guards against an empty pass: a layer without content could not show whether it was
        // rewritten.
        ASSERT_FALSE(marked.undergroundLinkVertices().isEmpty());
        ASSERT_EQ(marked.tankInstances().size(), 1);
        ASSERT_FALSE(marked.selectedLinkVertices().isEmpty());
        // The marks go on after loading, which fills the layers itself, and directly before the
        // one call under test.
        Access::markLayers(marked);
        marked.setSymbology(after);
        EXPECT_EQ(Access::rewrittenLayers(marked).join(", "), c.rewritten.join(", ")) << c.name;
        // Holds even where the geometry layer is rewritten: the revision belongs to the snapshot,
        // not to the symbology.
        EXPECT_EQ(marked.geometryRevision(), 5u) << c.name;

        // A separate scene without marks takes the same step, so its streams can be compared with
        // those of the fresh one.
        MapGlobeNetworkScene updated;
        load(updated, snapshot, before);
        updated.setSymbology(after);
        MapGlobeNetworkScene fresh;
        load(fresh, snapshot, after);
        expectSameStreams(updated, fresh, c.name);
    }
}

TEST(MapGlobeNetworkSceneSymbology, HiddenIconsEmptyTheModelsAndShowTheBillboards)
{
    MapGlobeNetworkScene scene;
    load(scene, starNetwork(false), baseSymbology());
    // Applied to a loaded scene, where the tank and the reservoir already have models that must be
    // removed again.
    MapNetworkRenderSymbology hidden = baseSymbology();
    hidden.iconsVisible = false;
    scene.setSymbology(hidden);
    EXPECT_TRUE(scene.iconVertices().isEmpty());
    EXPECT_TRUE(scene.tankInstances().isEmpty());
    EXPECT_TRUE(scene.reservoirInstances().isEmpty());
    // With the models gone the billboards have to stand in for them, so their alpha must be fully
    // opaque.
    for (const MapNetworkNodeVertex& v : scene.nodeVertices())
        EXPECT_EQ(v.color.w(), 1.0f) << v.renderIndex;
}
