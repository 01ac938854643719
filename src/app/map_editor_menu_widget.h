#pragma once

#include "map/canvas_mode.h"

#include <QWidget>

class MapCanvasWidget;
class MapEditorController;
class MapNavigationWidget;
class MapWidget;
class QButtonGroup;
class QCheckBox;
class QKeyEvent;
class QRadioButton;
class QSpinBox;
class QToolBox;
class QToolButton;

// Side menu of the map editor page: the map tool strip above a toolbox with
// the editing tools (each on a configurable one-key shortcut) and the
// deletion of cached map tiles of a selected region.
class MapEditorMenuWidget : public QWidget {
    Q_OBJECT

public:
    MapEditorMenuWidget(MapWidget* mapWidget, MapCanvasWidget* canvasWidget,
                        MapEditorController* editorController, CanvasMode mode,
                        QWidget* parent = nullptr);

    MapNavigationWidget* mapNavigationWidget() const { return navigationWidget; }
    bool isEditNetworkSectionActive() const;
    // Clicks the enabled, visible button whose shortcut is the key press;
    // true when one was clicked. Auto-repeats click nothing.
    bool triggerButtonShortcut(const QKeyEvent* event);
    void setToolboxMode(int index);
    void updateToolboxHeight(int index);

public slots:
    void setMapEditorGuideChecked(bool checked);

signals:
    void signalSlideOpacityChanged(int opacity);
    void signalMapEditorGuideVisibilityChanged(bool visible);
    void signalEditNetworkSectionActive(bool active);

private:
    void createToolboxEdit(QToolBox* box);
    void createToolboxCache(QToolBox* box);
    void addEntityButton(QLayout* layout, int row);
    void confirmTileDeletion();
    void deleteSelectedTiles();
    void adjustToolboxHeight(int index);
    void followViewZoom(double zoom);

    CanvasMode mode;
    MapWidget* mapWidget;
    MapNavigationWidget* navigationWidget = nullptr;
    MapCanvasWidget* canvasWidget;
    MapEditorController* editorController;
    QToolBox* toolBox = nullptr;
    int editSectionIndex = -1;
    int cacheSectionIndex = -1;
    QButtonGroup* entityButtonGroup = nullptr;
    QRadioButton* selectButton = nullptr;
    QSpinBox* fromZoomSpinBox = nullptr;
    QSpinBox* toZoomSpinBox = nullptr;
    QToolButton* deleteTilesButton = nullptr;
    QCheckBox* guideCheckBox = nullptr;
};
