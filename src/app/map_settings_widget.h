#pragma once

#include "config/gui_gps_configuration.h"

#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class SliderNumberControl;

// Edits the map mouse sensitivities, the globe's terrain detail, the map
// server client settings and the GPS source. The first two save themselves
// 400 ms after the last change; the server settings save on "Save" and apply
// after a restart; the GPS source applies and saves at once.
class MapSettingsWidget : public QWidget {
    Q_OBJECT

public:
    explicit MapSettingsWidget(QWidget* parent = nullptr);

signals:
    void gpsConfigurationChanged(const GuiGpsConfiguration& gps);

private:
    void buildNavigationSection(QWidget* content);
    void buildPerformanceSection(QWidget* content);
    void buildServerSection(QWidget* content);
    void buildGpsSection(QWidget* content);
    void scheduleNavigationSave();
    void schedulePerformanceSave();
    void saveNavigationSettingsNow();
    void savePerformanceSettingsNow();
    void saveServerSettings();
    void showNavigationStatus(const QString& text, bool error);
    void showPerformanceStatus(const QString& text, bool error);
    void showServerStatus(const QString& text, bool error);

    SliderNumberControl* wheelZoom_ = nullptr;
    SliderNumberControl* pan3d_ = nullptr;
    SliderNumberControl* orbit3d_ = nullptr;
    QLabel* navigationStatus_ = nullptr;
    QTimer* navigationSaveTimer_ = nullptr;
    SliderNumberControl* cellSize_ = nullptr;
    SliderNumberControl* maxDetailZoom_ = nullptr;
    SliderNumberControl* fullDetailZoom_ = nullptr;
    QLabel* performanceStatus_ = nullptr;
    QTimer* performanceSaveTimer_ = nullptr;
    QLineEdit* baseUrl_ = nullptr;
    QLineEdit* apiKey_ = nullptr;
    QLineEdit* deleteApiKey_ = nullptr;
    QPushButton* save_ = nullptr;
    QLabel* serverStatus_ = nullptr;
};
