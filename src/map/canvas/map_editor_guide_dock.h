#pragma once

#include <QDockWidget>

class QCloseEvent;

// The help text of the map editor's controls. Shown only while the map
// editor is the current page, its Edit Network section is open and the user
// has not closed the guide.
class MapEditorGuideDock : public QDockWidget {
    Q_OBJECT

public:
    explicit MapEditorGuideDock(QWidget* parent = nullptr);

    bool shouldBeVisible() const;
    void updateVisibility();

signals:
    void requestedVisibilityChanged(bool visible);

public slots:
    void setMapEditorActive(bool active);
    void setEditNetworkSectionActive(bool active);
    void setRequestedVisible(bool visible);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool mapEditorActive = false;
    bool editNetworkSectionActive = true;
    bool requestedVisible = true;
};
