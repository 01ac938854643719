#include "entities_fixture.h"

#include "config/geo_metric_projection.h"

namespace {

class EntitiesAttachmentsTest : public EntitiesFixture {
protected:
    std::optional<QUuid> handleAt(QPointF point) const
    {
        QUuid uuid;
        return entities->demandPointAttachmentHandleAt(point, &uuid) ? std::optional(uuid)
                                                                      : std::nullopt;
    }

    // Fraction of P1's length from J1 to the point (400 + dx, 250) on its
    // middle segment.
    double p1PositionAt(double dx) const
    {
        const auto distanceMeters = &GeoMetricProjection::distanceMeters;
        const CoordinateWGS84 b0 = at({350, 250});
        const CoordinateWGS84 b1 = at({450, 250});
        const double first = distanceMeters(at({300, 300}), b0);
        const double middle = distanceMeters(b0, b1);
        const double total = first + middle + distanceMeters(b1, at({500, 300}));
        return (first + middle * (50.0 + dx) / 100.0) / total;
    }

    QPointF screenOf(const CoordinateWGS84& coordinate) const
    {
        return model.screenFromWgs84(coordinate, canvas.size(), entities->wrapReference());
    }

    HydraulicDemandPoint point(const QUuid& uuid) const { return *data.demandPoint(uuid); }
};

TEST_F(EntitiesAttachmentsTest, HandleIsFoundWithinTwelvePixels)
{
    EXPECT_EQ(handleAt({412, 420}), dp2);
    EXPECT_FALSE(handleAt({412.01, 420}));

    // A right-click on a handle selects its demand point and opens its menu.
    ASSERT_TRUE(entities->handleDemandPointAttachmentRightClick({400, 250}, {0, 0}));
    EXPECT_EQ(selection().selectedMarkerUuids(), QList<QUuid>{dp1});
    EXPECT_EQ(entries(openMenu()),
              QStringList({"Move attachment", "Convert to junction", "Reattach", "Detach"}));
    openMenu()->close();
    deleteClosedWindows();
    ASSERT_TRUE(entities->handleDemandPointAttachmentRightClick({400, 420}, {0, 0}));
    EXPECT_EQ(entries(openMenu()), QStringList({"Reattach", "Detach"}));
}

TEST_F(EntitiesAttachmentsTest, SelectedDemandPointsHandleWinsOverANearerOne)
{
    ASSERT_TRUE(data.attachDemandPointToPipe(dp3, p1, p1PositionAt(13.0)));
    EXPECT_NEAR(screenOf(*entities->demandPointAttachmentCoordinate(point(dp3))).x(), 413.0, 0.01);
    EXPECT_EQ(handleAt({408, 250}), dp3);
    entities->selectMarker(dp1);
    EXPECT_EQ(handleAt({408, 250}), dp1);
}

TEST_F(EntitiesAttachmentsTest, ChoosingATargetAttachesToJunctionsAndPipesOnly)
{
    entities->startEntityPositioning(InfrastructureEntity::Tank);
    entities->floatEntity({330, 425});
    ASSERT_TRUE(entities->anchorMarker({330, 425}));
    entities->stopEntityPositioning();

    // On a tank 5 px from P3: the pipe takes the demand point.
    entities->startDemandPointAttachmentSelection(dp3);
    ASSERT_TRUE(entities->handleDemandPointAttachmentRightClick({330, 425}, {0, 0}));
    EXPECT_EQ(point(dp3).attachmentType, HydraulicDemandPointAttachmentType::Pipe);
    EXPECT_EQ(point(dp3).attachedPipeUuid, p3);
    EXPECT_FALSE(entities->positioningActive());
    EXPECT_EQ(selection().selectedMarkerUuids(), QList<QUuid>{dp3});

    entities->startDemandPointAttachmentSelection(dp3);
    ASSERT_TRUE(entities->handleDemandPointAttachmentRightClick({301, 301}, {0, 0}));
    EXPECT_EQ(point(dp3).attachmentType, HydraulicDemandPointAttachmentType::Junction);
    EXPECT_EQ(point(dp3).attachedJunctionUuid, j1);

    // Off the network the choice ends and nothing changes.
    entities->startDemandPointAttachmentSelection(dp1);
    ASSERT_TRUE(entities->handleDemandPointAttachmentRightClick({700, 550}, {0, 0}));
    EXPECT_EQ(point(dp1).attachedPipeUuid, p1);
    EXPECT_EQ(point(dp1).pipePosition, 0.5);
    EXPECT_FALSE(entities->positioningActive());
}

TEST_F(EntitiesAttachmentsTest, SlidingAttachesAtTheNearestPointOfThePipe)
{
    entities->startDemandPointAttachmentMove(dp1);
    entities->floatEntity({430, 100});
    const MapEditorVisualState state = entities->visualState();
    ASSERT_EQ(state.demandPointAttachments.first().demandPointUuid, dp1);
    EXPECT_TRUE(state.demandPointAttachments.first().movingAttachment);
    const QPointF preview = screenOf(*state.demandPointAttachments.first().attachmentCoordinate);
    EXPECT_NEAR(preview.x(), 430.0, 1e-6);
    EXPECT_NEAR(preview.y(), 250.0, 1e-6);

    ASSERT_TRUE(entities->handleDemandPointAttachmentRightClick({430, 100}, {0, 0}));
    EXPECT_EQ(point(dp1).attachedPipeUuid, p1);
    EXPECT_NEAR(point(dp1).pipePosition, p1PositionAt(30.0), 1e-9);
    const QPointF attached = screenOf(*entities->demandPointAttachmentCoordinate(point(dp1)));
    EXPECT_NEAR(attached.x(), 430.0, 1e-6);
    EXPECT_NEAR(attached.y(), 250.0, 1e-6);
    EXPECT_FALSE(entities->positioningActive());
}

TEST_F(EntitiesAttachmentsTest, ConversionSplitsAtAnExistingBendOrInsertsOne)
{
    struct Case {
        double dx;
        int firstPartBends;
        int secondPartBends;
    };
    // -50 is bend B0 itself; 0 lies between the two bends.
    for (const Case c : {Case{-50.0, 0, 1}, Case{0.0, 1, 1}}) {
        SCOPED_TRACE(c.dx);
        data.replaceNetworkHydraulic(network(), {});
        ASSERT_TRUE(data.attachDemandPointToPipe(dp1, p1, p1PositionAt(c.dx)));
        entities->showMarkerContextMenu(dp1, {0, 0});
        confirmEntry("Convert attachment to junction", QMessageBox::Yes);

        ASSERT_EQ(data.networkHydraulic().junctions.size(), 4);
        const HydraulicNodeJunction junction = data.networkHydraulic().junctions.last();
        const QPointF standsAt = screenOf(junction.coordinate);
        EXPECT_NEAR(standsAt.x(), 400.0 + c.dx, 1e-6);
        EXPECT_NEAR(standsAt.y(), 250.0, 1e-6);
        EXPECT_EQ(point(dp1).attachmentType, HydraulicDemandPointAttachmentType::Junction);
        EXPECT_EQ(point(dp1).attachedJunctionUuid, junction.uuid);
        EXPECT_EQ(data.pipe(p1)->vertices.size(), c.firstPartBends);
        EXPECT_EQ(pipes().intermediateVertices(p1).size(), c.firstPartBends);
        EXPECT_EQ(secondPart(junction.uuid).vertices.size(), c.secondPartBends);
        EXPECT_EQ(selection().selectedMarkerUuids(), QList<QUuid>{dp1});
    }
}

TEST_F(EntitiesAttachmentsTest, ConversionAtAPipeEndReattachesToAJunctionOnly)
{
    ASSERT_TRUE(data.attachDemandPointToPipe(dp1, p1, 0.0));
    entities->convertDemandPointAttachmentToJunction(dp1);
    EXPECT_EQ(point(dp1).attachmentType, HydraulicDemandPointAttachmentType::Junction);
    EXPECT_EQ(point(dp1).attachedJunctionUuid, j1);

    // P3 starts at the reservoir, which takes no demand point.
    ASSERT_TRUE(data.attachDemandPointToPipe(dp3, p3, 0.0));
    entities->convertDemandPointAttachmentToJunction(dp3);
    EXPECT_EQ(point(dp3).attachmentType, HydraulicDemandPointAttachmentType::Pipe);
    EXPECT_EQ(data.networkHydraulic().junctions.size(), 3);
}

} // namespace

// The attachments are kept between snapshots: each later change of the
// network, of a marker or of the selection still shows in the next one.
TEST_F(EntitiesAttachmentsTest, KeptAttachmentsFollowLaterChanges)
{
    const auto listed = [this](const QUuid& uuid) {
        std::optional<MapEditorDemandPointAttachmentVisualState> found;
        for (const auto& attachment : entities->visualState().demandPointAttachments) {
            if (attachment.demandPointUuid == uuid)
                found = attachment;
        }
        return found;
    };
    ASSERT_TRUE(listed(dp2));
    EXPECT_FALSE(listed(dp1)->selected);

    ASSERT_TRUE(data.setNodeCoordinate(j3, at({410, 430})));
    EXPECT_EQ(listed(dp2)->attachmentCoordinate, at({410, 430}));
    entities->selectMarker(dp1);
    EXPECT_TRUE(listed(dp1)->selected);
    ASSERT_TRUE(data.clearDemandPointAttachment(dp1));
    EXPECT_FALSE(listed(dp1));
    ASSERT_TRUE(entities->pipesLayer()->setIntermediateVertices(p2, {}));
    ASSERT_TRUE(data.attachDemandPointToPipe(dp3, p2, 0.5));
    const QPointF middle = screenOf(*listed(dp3)->attachmentCoordinate);
    EXPECT_NEAR(middle.x(), 455.0, 0.5);
    EXPECT_NEAR(middle.y(), 365.0, 0.5);
}

namespace {

// Junctions in rows of five, 60 px apart from (280, 280), joined along each
// row; the first column also joins the rows. Each pipe along a row carries a
// demand point 20 px above its middle, each junction of the last row one
// hung on it 20 px below, and two points hang on nothing.
class KeptAttachmentsTest : public EntitiesAttachmentsTest {
protected:
    static constexpr int kColumns = 5;
    static constexpr int kRows = 3;

    KeptAttachmentsTest()
    {
        NetworkHydraulic grid;
        for (int row = 0; row < kRows; ++row) {
            for (int column = 0; column < kColumns; ++column) {
                nodes.append(QUuid::createUuid());
                grid.junctions.append(junction(nodes.last(), pixelOf(row, column)));
            }
        }
        for (int row = 0; row < kRows; ++row) {
            for (int column = 0; column + 1 < kColumns; ++column) {
                const QUuid pipe = QUuid::createUuid();
                grid.pipes.append(pipeRecord(pipe, node(row, column), node(row, column + 1), {}));
                HydraulicDemandPoint onPipe =
                    demandPoint(QUuid::createUuid(), pixelOf(row, column) + QPoint(30, -20));
                onPipe.attachmentType = HydraulicDemandPointAttachmentType::Pipe;
                onPipe.attachedPipeUuid = pipe;
                onPipe.pipePosition = 0.5;
                grid.demandPoints.append(onPipe);
            }
            if (row + 1 < kRows)
                grid.pipes.append(
                    pipeRecord(QUuid::createUuid(), node(row, 0), node(row + 1, 0), {}));
        }
        for (int column = 0; column < kColumns; ++column) {
            HydraulicDemandPoint onJunction =
                demandPoint(QUuid::createUuid(), pixelOf(kRows - 1, column) + QPoint(0, 20));
            onJunction.attachmentType = HydraulicDemandPointAttachmentType::Junction;
            onJunction.attachedJunctionUuid = node(kRows - 1, column);
            grid.demandPoints.append(onJunction);
        }
        grid.demandPoints.append(demandPoint(QUuid::createUuid(), {270, 460}));
        grid.demandPoints.append(demandPoint(QUuid::createUuid(), {510, 460}));
        for (const HydraulicDemandPoint& point : std::as_const(grid.demandPoints))
            points.append(point.uuid);
        data.replaceNetworkHydraulic(grid, {});
    }

    static QPoint pixelOf(int row, int column) { return {280 + 60 * column, 280 + 60 * row}; }
    QUuid node(int row, int column) const { return nodes.at(row * kColumns + column); }
    // The demand point on the pipe from (row, column) to its right.
    QUuid pointOnPipe(int row, int column) const
    {
        return points.at(row * (kColumns - 1) + column);
    }
    // The demand point hung on the junction of the last row in the column.
    QUuid pointOnJunction(int column) const
    {
        return points.at(kRows * (kColumns - 1) + column);
    }
    QUuid unattachedPoint() const { return points.last(); }

    QList<MapEditorDemandPointAttachmentVisualState> attachments() const
    {
        return entities->visualState().demandPointAttachments;
    }

    // What the layer kept through the last changes is what it resolves
    // afresh from the network: any change of a marker has it do so.
    void expectAsResolvedAfresh()
    {
        const QList<MapEditorDemandPointAttachmentVisualState> kept = attachments();
        const QUuid anchor = node(kRows - 1, 0);
        ASSERT_TRUE(entities->markersLayer()->setCoordinate(anchor, markerAt(anchor)));
        EXPECT_EQ(kept, attachments());
    }

    qsizetype count(bool MapEditorDemandPointAttachmentVisualState::*flag) const
    {
        const QList<MapEditorDemandPointAttachmentVisualState> all = attachments();
        return std::count_if(all.cbegin(), all.cend(), [flag](const auto& a) { return a.*flag; });
    }

    QList<QUuid> nodes;
    // In the network's order.
    QList<QUuid> points;
};

} // namespace

TEST_F(KeptAttachmentsTest, FollowDeletionsSelectionsAndEditsAsAFreshResolveWould)
{
    expectAsResolvedAfresh();
    // The middle of the first two rows, with the points on the pipes between.
    const QRect middle(330, 250, 80, 100);
    entities->onRectangleSelect(middle, RectangleSelectMode::Replace);
    EXPECT_EQ(count(&MapEditorDemandPointAttachmentVisualState::selected), 2);
    expectAsResolvedAfresh();
    entities->applyExternalSelection(InfrastructureEntity::DemandPoint, pointOnPipe(2, 0));
    expectAsResolvedAfresh();
    entities->onRectangleSelect(middle, RectangleSelectMode::Replace);
    entities->onMarkerSelectedDeleteRequested();
    ASSERT_FALSE(data.demandPoint(pointOnPipe(0, 1)));
    EXPECT_EQ(point(pointOnPipe(0, 2)).attachmentType, HydraulicDemandPointAttachmentType::None);
    expectAsResolvedAfresh();

    // A point slides along its pipe while a junction at the pipe's end,
    // chosen in a table, is deleted: it loses its pipe but stays edited.
    const QUuid sliding = pointOnPipe(2, 2);
    entities->startDemandPointAttachmentMove(sliding);
    entities->floatEntity({425, 395});
    expectAsResolvedAfresh();
    entities->applyExternalSelection(InfrastructureEntity::Junction, node(2, 3));
    entities->onMarkerSelectedDeleteRequested();
    EXPECT_EQ(point(sliding).attachmentType, HydraulicDemandPointAttachmentType::None);
    EXPECT_EQ(count(&MapEditorDemandPointAttachmentVisualState::movingAttachment), 1);
    expectAsResolvedAfresh();
    entities->cancelActiveMove();
    expectAsResolvedAfresh();
    // A new target is being chosen, none shown yet, when the junction the
    // point hangs on goes.
    entities->startDemandPointAttachmentSelection(pointOnJunction(4));
    entities->applyExternalSelection(InfrastructureEntity::Junction, node(2, 4));
    entities->onMarkerSelectedDeleteRequested();
    EXPECT_EQ(count(&MapEditorDemandPointAttachmentVisualState::selectingTarget), 1);
    expectAsResolvedAfresh();
    entities->cancelActiveMove();

    // A junction moves and a new target is chosen for a loose point; then a
    // junction with a point hung on it goes with its pipes.
    ASSERT_TRUE(data.setNodeCoordinate(node(1, 4), at({530, 410})));
    entities->startDemandPointAttachmentSelection(unattachedPoint());
    entities->floatEntity({530, 410});
    EXPECT_EQ(count(&MapEditorDemandPointAttachmentVisualState::selectingTarget), 1);
    expectAsResolvedAfresh();
    entities->floatEntity({500, 500});
    expectAsResolvedAfresh();
    entities->cancelActiveMove();
    entities->deleteMarker(node(2, 1));
    expectAsResolvedAfresh();

    // A pipe alone, then a point attached just before it goes.
    entities->selectPipe(point(pointOnPipe(0, 3)).attachedPipeUuid);
    entities->onMarkerSelectedDeleteRequested();
    expectAsResolvedAfresh();
    ASSERT_TRUE(data.attachDemandPointToJunction(unattachedPoint(), node(1, 4)));
    expectAsResolvedAfresh();
    entities->deleteMarker(unattachedPoint());
    expectAsResolvedAfresh();
}
