/*
 * Sets up one fixed network in a live HydraulicData, with the widgets over it, so that tests can
 * drive the entities layer and read the outcome back from the model. The constructor loads the
 * network before it creates the widgets, and a test can call network() again to start over from
 * the same state. Menus and confirmations are reached as children of the canvas: the helpers look
 * up the open window, trigger an entry by its text and then flush pending deletions, so that the
 * next lookup does not meet a closed window.
 */
#pragma once

#include "canvas_fixture.h"
#include "private_configuration.h"

#include "map/canvas/map_canvas_devicelinks.h"
#include "map/canvas/map_canvas_entities.h"
#include "map/canvas/map_canvas_pipes.h"
#include "map/canvas/map_canvas_placement.h"
#include "map/canvas/map_canvas_selection.h"
#include "map/canvas/map_canvas_widget.h"
#include "map/map_widget.h"
#include "model/hydraulic_data.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QMenu>
#include <QMessageBox>
#include <QSignalSpy>

// A live model holding a small network drawn on the 800 x 600 canvas of
// CanvasFixture, the map widget and over it the editor canvas with its
// entities layer. Positions are given in canvas pixels:
//
//   J1 (300, 300) - P1 bends (350, 250), (450, 250) - J2 (500, 300)
//   J2 - P2 bend (470, 380) - J3 (400, 420);  reservoir R (250, 420) - P3 - J3
//   J3 - pump PU (centre (480, 420)) - tank T (560, 420); demand points DP1 (400, 200) on P1 at 0.5, that is
//   at (400, 250); DP2 (330, 470) on J3; DP3 (600, 200) unattached.
class EntitiesFixture : public CanvasFixture {
protected:
    // The base constructor has already set the view, which network() relies on: at() turns pixels
    // into coordinates through the model.
    EntitiesFixture()
    {
        zarvo::test::usePrivateConfigurationFolder();
        data.replaceNetworkHydraulic(network(), {});
        mapWidget = new MapWidget(&model, nullptr, nullptr, &canvas);
        mapWidget->resize(canvas.size());
        mapWidget->setNavigationFrameDriver(true);
        // The clock stands still, so what the map widget reads from it does not depend on how fast
        // the test runs.
        mapWidget->setMonotonicClock([] { return qint64(1000); });
        editorCanvas = new MapCanvasWidget(&model, mapWidget, &data, &canvas);
        editorCanvas->resize(canvas.size());
        entities = editorCanvas->mapCanvasEntities();
    }

    // Makes new records on each call but with the same UUIDs, so after a reload j1, p1 and the
    // others still name the same things. Records refer to each other by UUID; the ids "J", "P" and
    // "DP" are shared by several records and identify nothing. Pixels are converted through the
    // current view, so a test that changes the view first gets other coordinates.
    NetworkHydraulic network()
    {
        NetworkHydraulic n;
        n.junctions = {junction(j1, {300, 300}), junction(j2, {500, 300}),
                       junction(j3, {400, 420})};
        HydraulicNodeTank tankRecord;
        tankRecord.id = "T";
        tankRecord.uuid = tank;
        tankRecord.coordinate = at({560, 420});
        n.tanks = {tankRecord};
        HydraulicNodeReservoir reservoirRecord;
        reservoirRecord.id = "R";
        reservoirRecord.uuid = reservoir;
        reservoirRecord.coordinate = at({250, 420});
        n.reservoirs = {reservoirRecord};
        // The order of the two nodes gives a pipe its direction. P3 runs from the reservoir to J3
        // without bends, so on screen it is the line y = 420 from x = 250 to x = 400.
        n.pipes = {pipeRecord(p1, j1, j2, {{350, 250}, {450, 250}}),
                   pipeRecord(p2, j2, j3, {{470, 380}}), pipeRecord(p3, reservoir, j3, {})};
        HydraulicLinkPump pumpRecord;
        pumpRecord.id = "PU";
        pumpRecord.uuid = pump;
        pumpRecord.node1Uuid = j3;
        pumpRecord.node2Uuid = tank;
        // A pump's single vertex is its centre, here midway between its nodes: (400 + 560) / 2 =
        // 480.
        pumpRecord.vertices = {HydraulicLinkVertex{at({480, 420})}};
        n.pumps = {pumpRecord};
        HydraulicDemandPoint onPipe = demandPoint(dp1, {400, 200});
        onPipe.attachmentType = HydraulicDemandPointAttachmentType::Pipe;
        onPipe.attachedPipeUuid = p1;
        // P1 is symmetric about x = 400: its outer segments are about 70.7 px long and the middle
        // one 100 px, so half of 241.4 is 120.7, which is 50 px into the middle segment, at (400,
        // 250).
        onPipe.pipePosition = 0.5;
        HydraulicDemandPoint onJunction = demandPoint(dp2, {330, 470});
        onJunction.attachmentType = HydraulicDemandPointAttachmentType::Junction;
        onJunction.attachedJunctionUuid = j3;
        n.demandPoints = {onPipe, onJunction, demandPoint(dp3, {600, 200})};
        return n;
    }

    HydraulicNodeJunction junction(const QUuid& uuid, QPoint pixel)
    {
        HydraulicNodeJunction record;
        record.id = "J";
        record.uuid = uuid;
        record.coordinate = at(pixel);
        return record;
    }

    HydraulicLinkPipe pipeRecord(const QUuid& uuid, const QUuid& from, const QUuid& to,
                                 const QList<QPoint>& bends)
    {
        HydraulicLinkPipe record;
        record.id = "P";
        record.uuid = uuid;
        record.node1Uuid = from;
        record.node2Uuid = to;
        for (const QPoint& bend : bends)
            record.vertices.append(HydraulicLinkVertex{at(bend)});
        return record;
    }

    HydraulicDemandPoint demandPoint(const QUuid& uuid, QPoint pixel)
    {
        HydraulicDemandPoint record;
        record.id = "DP";
        record.uuid = uuid;
        record.coordinate = at(pixel);
        return record;
    }

    QList<CoordinateWGS84> coordinates(const QList<QPoint>& pixels) const
    {
        QList<CoordinateWGS84> result;
        for (const QPoint& pixel : pixels)
            result.append(at(pixel));
        return result;
    }

    // Reduces vertices to bare coordinates, the same form coordinates() gives for expected pixels.
    static QList<CoordinateWGS84> vertexCoordinates(const QList<HydraulicLinkVertex>& vertices)
    {
        QList<CoordinateWGS84> result;
        for (const HydraulicLinkVertex& vertex : vertices)
            result.append(vertex.coordinate);
        return result;
    }

    // The pipe a split made, which starts at the new junction.
    HydraulicLinkPipe secondPart(const QUuid& junction) const
    {
        // The first pipe starting at the node is taken, so the node should start no other pipe:
        // for j2 in the initial network this finds P2. With no match the result is a default
        // record, not a failure.
        for (const HydraulicLinkPipe& pipe : data.networkHydraulic().pipes) {
            if (pipe.node1Uuid == junction)
                return pipe;
        }
        return {};
    }

    // Only for a uuid that has a marker, since the lookup result is dereferenced directly.
    CoordinateWGS84 markerAt(const QUuid& uuid) const { return entities->markerByUuid(uuid)->coordinate; }

    // Moves start where the pointer is.
    void pointerTo(QPoint pixel) { QCursor::setPos(canvas.mapToGlobal(pixel)); }

    static void deleteClosedWindows()
    {
        // deleteLater merely posts an event that waits for the event loop. Sending the events of
        // this type by hand, for all objects, destroys the windows at once.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Null when no menu exists. A closed menu is still found until it is destroyed, so call
    // deleteClosedWindows between two menus.
    QMenu* openMenu() const { return canvas.findChild<QMenu*>(); }

    // The text must match exactly; a missing entry gives null, which the callers assert on.
    static QAction* entry(QMenu* menu, const QString& text)
    {
        for (QAction* action : menu->actions()) {
            if (action->text() == text)
                return action;
        }
        return nullptr;
    }

    // Separators appear as "-", so one comparison covers the texts, their order and their
    // grouping.
    static QStringList entries(QMenu* menu)
    {
        QStringList texts;
        for (QAction* action : menu->actions())
            texts.append(action->isSeparator() ? QStringLiteral("-") : action->text());
        return texts;
    }

    // Picks a menu entry and answers the confirmation it opens.
    void confirmEntry(const QString& text, QMessageBox::StandardButton answer)
    {
        QMenu* menu = openMenu();
        // A failed ASSERT returns from this helper alone; the calling test carries on.
        ASSERT_TRUE(menu);
        QAction* action = entry(menu, text);
        ASSERT_TRUE(action) << text.toStdString();
        action->trigger();
        // trigger() runs the action without closing the menu, as a real click would, so it is
        // closed by hand.
        menu->close();
        // The confirmation must have been opened without blocking, because trigger() has to return
        // before its button can be clicked here.
        auto* box = canvas.findChild<QMessageBox*>();
        ASSERT_TRUE(box);
        box->button(answer)->click();
        deleteClosedWindows();
    }

    // For entries that ask nothing; a confirmation would be left open, so those go through
    // confirmEntry.
    void pickEntry(const QString& text)
    {
        QMenu* menu = openMenu();
        ASSERT_TRUE(menu);
        QAction* action = entry(menu, text);
        ASSERT_TRUE(action) << text.toStdString();
        action->trigger();
        menu->close();
        deleteClosedWindows();
    }

    MapCanvasPipes& pipes() const { return *entities->pipesLayer(); }
    MapCanvasSelection& selection() const { return *entities->selectionSet(); }
    MapCanvasPlacement& placement() const { return *entities->placementState(); }

    // The initialisers run before the constructor body, so the UUIDs are set when network() first
    // uses them. They stay the same through one test and differ in the next, which gets a new
    // fixture.
    const QUuid j1 = QUuid::createUuid();
    const QUuid j2 = QUuid::createUuid();
    const QUuid j3 = QUuid::createUuid();
    const QUuid tank = QUuid::createUuid();
    const QUuid reservoir = QUuid::createUuid();
    const QUuid p1 = QUuid::createUuid();
    const QUuid p2 = QUuid::createUuid();
    const QUuid p3 = QUuid::createUuid();
    const QUuid pump = QUuid::createUuid();
    const QUuid dp1 = QUuid::createUuid();
    const QUuid dp2 = QUuid::createUuid();
    const QUuid dp3 = QUuid::createUuid();
    HydraulicData data;
    // Both over the whole of the canvas, so canvas pixels are their pixels;
    // the map widget's motion runs only on advanceNavigationFrame.
    MapWidget* mapWidget = nullptr;
    MapCanvasWidget* editorCanvas = nullptr;
    MapCanvasEntities* entities = nullptr;
};
