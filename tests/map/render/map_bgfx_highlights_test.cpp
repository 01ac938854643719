/*
 * Checks how a selected entity, a list of errors and a stale set become sets of entity keys and
 * highlight colours. The tests fill an Input from the shared Entities, change it, and call
 * layers() again, since a Layers result reflects the Input it was made from. A colour of 0 means
 * the primitive gets no highlight.
 */
#include "map/render/map_bgfx_highlights.h"

#include <gtest/gtest.h>

namespace {

using namespace MapBgfxHighlights;
using P = MapBgfx2dPrimitive;
using K = InfrastructureEntity;

struct Entities {
    QUuid junction = QUuid::createUuid();
    QUuid tank = QUuid::createUuid();
    QUuid pump = QUuid::createUuid();
    QUuid pipe = QUuid::createUuid();

    Input input() const
    {
        Input in;
        // Junction and pipe share index 1 on purpose: a key built from the index alone would
        // confuse them.
        in.keysByUuid = {{junction, mapBgfx2dEntityKey(K::Junction, 1)},
                         {tank, mapBgfx2dEntityKey(K::Tank, 2)},
                         {pump, mapBgfx2dEntityKey(K::Pump, 3)},
                         {pipe, mapBgfx2dEntityKey(K::Pipe, 1)}};
        return in;
    }
};

TEST(MapBgfxHighlights, SelectionHoldsTheMatchingEntityAndHidesOffJunctionMarkers)
{
    const Entities e;
    Input in = e.input();
    in.selectedKind = K::Junction;
    in.selectedUuid = e.junction;
    Layers layers = MapBgfxHighlights::layers(in);
    EXPECT_EQ(layers.selectionKeys, QSet<quint64>{mapBgfx2dEntityKey(K::Junction, 1)});
    EXPECT_FALSE(layers.selectedInError);
    EXPECT_EQ(layers.selectionColor(P::NodeMarker, 1, K::Junction), kSelectionColor);

    in.junctionsVisible = false;
    layers = MapBgfxHighlights::layers(in);
    EXPECT_EQ(layers.selectionColor(P::NodeMarker, 1, K::Junction), 0u);
    // Tank 2 is not selected and still gets the colour, so selectionColor() does not test
    // membership; that is what selectionKeys is for.
    EXPECT_EQ(layers.selectionColor(P::NodeMarker, 2, K::Tank), kSelectionColor);
    EXPECT_EQ(layers.selectionColor(P::LinkLine, 1, K::None), kSelectionColor);

    // A kind that disagrees with the uuid's key, an unknown uuid and the kind None each leave the
    // selection empty.
    for (const auto& [kind, uuid] : {std::pair{K::Tank, e.junction}, std::pair{K::Junction, QUuid::createUuid()},
                                     std::pair{K::None, e.junction}}) {
        in.selectedKind = kind;
        in.selectedUuid = uuid;
        EXPECT_TRUE(MapBgfxHighlights::layers(in).selectionKeys.isEmpty());
    }
}

TEST(MapBgfxHighlights, ErrorsAreRedOrStaleGreyAndAWrongKindIsIgnored)
{
    const Entities e;
    Input in = e.input();
    // The last two entries must drop out: the tank is listed as a reservoir, and the null uuid has
    // no key.
    in.errors = {{e.junction, K::Junction}, {e.pump, K::Pump}, {e.tank, K::Reservoir}, {QUuid(), K::Junction}};
    in.stale = {e.pump, e.pipe};
    in.selectedKind = K::Junction;
    in.selectedUuid = e.junction;
    const Layers layers = MapBgfxHighlights::layers(in);
    EXPECT_TRUE(layers.selectedInError);
    EXPECT_EQ(layers.errorKeys,
              (QSet<quint64>{mapBgfx2dEntityKey(K::Junction, 1), mapBgfx2dEntityKey(K::Pump, 3)}));
    EXPECT_EQ(layers.errorColor(P::NodeMarker, 1, K::Junction), kErrorColor);
    // A pump is drawn by its line, which carries no kind.
    EXPECT_EQ(layers.errorColor(P::LinkLine, 3, K::None), kStaleErrorColor);
    // The pipe is stale but has no error, and staleness alone gives no colour.
    EXPECT_EQ(layers.errorColor(P::LinkLine, 1, K::None), 0u);
    EXPECT_EQ(layers.errorColor(P::NodeMarker, 2, K::Tank), 0u);
    EXPECT_EQ(kStaleErrorColor, 0xFF808080u);
    EXPECT_EQ(kErrorColor, 0xFF0000FFu);

    in.junctionsVisible = false;
    EXPECT_EQ(MapBgfxHighlights::layers(in).errorColor(P::NodeMarker, 1, K::Junction), 0u);
}

} // namespace
