#pragma once

#include "map/map_view_state.h"

#include <QMenuBar>

// A classic menu bar: "File" with an export entry, "Map" with zoom entries
// and an exclusive choice of map imagery.
class MenuBar : public QMenuBar {
    Q_OBJECT

public:
    MenuBar();

signals:
    void signalMapZoomIn();
    void signalMapZoomOut();
    void signalMapChange(MapProvider provider);

private:
    void addFileMenu();
    void addMapMenu();
    QAction* addProviderAction(QActionGroup* group, const QString& text, MapProvider provider);
};
