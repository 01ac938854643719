/*
 * Provides the window tests with a real MainWindow whose map servers and renderer record instead
 * of doing their work. RecordedMainWindowTest puts the terrain factory and the recorder in place,
 * builds the window on them and takes it down before they go. Tests then reach the window's parts
 * through MainWindowParts, which searches the child widgets at the time of the call, and find
 * inspector fields with besideLabel.
 */
#pragma once

#include "app/main_window.h"
#include "app/map_monitor_container.h"
#include "app/tab_map_editor_container.h"
#include "app/top_control_bar.h"
#include "map/canvas/map_editor_guide_dock.h"
#include "map/map_repository_services.h"
#include "map/render/gfx/zgfx_recording.h"
#include "model/hydraulic_data.h"
#include "recording_map_server.h"
#include "ui/entity_inspector_dock.h"
#include "ui/entity_map_legend_dock.h"
#include "ui/inspector_terrain_server.h"
#include "ui/main_navigation_widget.h"
#include "unit_profile_test_environment.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

// Map back ends that answer nothing: no public tile service, no disk cache.
inline MapRepositoryServices recordedMapServices()
{
    MapRepositoryServices services;
    // The mode is ignored, so a server of any mode is a recorder. The parent is passed on so that
    // the new server has an owner.
    services.serverFactory = [](MapServerMode, QObject* parent) { return new RecordingMapServer(parent); };
    return services;
}

// The inspectors' own terrain servers record instead of reading terrain.
class RecordedInspectorTerrain {
public:
    // The factory is a global held by reference. The old one is saved before it is replaced, and
    // the destructor puts it back.
    RecordedInspectorTerrain() : saved(inspectorTerrainServerFactory())
    {
        inspectorTerrainServerFactory() = [](QObject* parent) { return new RecordingMapServer(parent); };
    }
    ~RecordedInspectorTerrain() { inspectorTerrainServerFactory() = saved; }
    // A copy would write the saved factory back a second time, at a moment of its own.
    RecordedInspectorTerrain(const RecordedInspectorTerrain&) = delete;
    RecordedInspectorTerrain& operator=(const RecordedInspectorTerrain&) = delete;

private:
    InspectorTerrainServerFactory saved;
};

// The window's parts, found as a user of the window sees them.
struct MainWindowParts {
    // A reference, so the parts are valid while the window lives. A lookup without a match gives
    // nullptr.
    MainWindow& window;

    HydraulicData* model() const { return window.findChild<HydraulicData*>(); }
    TopControlBar* bar() const { return window.findChild<TopControlBar*>("top_control_bar"); }
    MainNavigationWidget* navigation() const { return window.findChild<MainNavigationWidget*>(); }
    EntityInspectorDock* inspector() const { return window.findChild<EntityInspectorDock*>(); }
    EntityMapLegendDock* legend() const { return window.findChild<EntityMapLegendDock*>(); }
    MapEditorGuideDock* guide() const { return window.findChild<MapEditorGuideDock*>(); }
    MapMonitorContainer* monitor() const { return window.findChild<MapMonitorContainer*>(); }
    MapEditorContainer* editor() const { return window.findChild<MapEditorContainer*>(); }

    // Despite the name, the whole first item has to match. The first item stays the same when the
    // selection changes, so a box can be found again later.
    QComboBox* comboStartingWith(const QString& firstItem) const
    {
        for (QComboBox* combo : bar()->findChildren<QComboBox*>())
            if (combo->itemText(0) == firstItem)
                return combo;
        return nullptr;
    }

    // Picks a built-in example in the bar as a user would.
    void chooseExample(const QString& name) const
    {
        // Index 1 is "Examples". It has to be chosen first, as this fills the revision box
        // searched next.
        comboStartingWith("Select project")->setCurrentIndex(1);
        QComboBox* revision = comboStartingWith("Select revision");
        revision->setCurrentIndex(revision->findText(name));
    }
};

// The window on recorded map back ends and a recording renderer, so that
// nothing reaches a tile service or a GPU.
class RecordedMainWindowTest : public ::testing::Test {
protected:
    RecordedMainWindowTest()
    {
        // Called for its effect: the unit profiles have to be ready before the window is built.
        testUnitProfiles();
        zgfx::RecorderSettings recorder;
        recorder.reportAs = zgfx::RendererType::OpenGL;
        zgfx::installRecorder(recorder);
        window = std::make_unique<MainWindow>(nullptr, recordedMapServices());
    }
    ~RecordedMainWindowTest() override
    {
        // The window goes first, by hand. Members are destroyed after this body, so the recorder
        // would otherwise be removed while the window still exists.
        window.reset();
        zgfx::removeRecorder();
    }

    MainWindowParts parts() const { return {*window}; }

    // A failed ASSERT here leaves this function but not the calling test, which goes on.
    void showWindow()
    {
        window->resize(1400, 800);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        QCoreApplication::processEvents();
    }

    // Declared before the window, so the recording factory is in place when the window is built
    // and is restored after the window has gone.
    RecordedInspectorTerrain terrain;
    std::unique_ptr<MainWindow> window;
};

// The widget in the grid cell right of the label with this text.
template <typename Widget>
Widget* besideLabel(const QWidget& root, const QString& text)
{
    for (QLabel* label : root.findChildren<QLabel*>()) {
        if (label->text() != text || !label->parentWidget())
            continue;
        auto* grid = qobject_cast<QGridLayout*>(label->parentWidget()->layout());
        // A label that is not placed directly in a grid gives -1 and is skipped, so the search
        // goes on with other labels of the same text.
        const int index = grid ? grid->indexOf(label) : -1;
        if (index < 0)
            continue;
        int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
        grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
        // A label at row 3, column 0 leads to the item at row 3, column 1. The first label with an
        // item there decides: a widget of another type gives nullptr.
        if (QLayoutItem* item = grid->itemAtPosition(row, column + 1))
            return qobject_cast<Widget*>(item->widget());
    }
    return nullptr;
}
