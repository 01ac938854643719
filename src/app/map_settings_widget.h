#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class SliderNumberControl;

// Edits the map mouse sensitivities, the globe's terrain detail and the map
// server client settings. The first two save themselves 400 ms after the
// last change; the server settings save on "Save" and apply after a restart.
class MapSettingsWidget : public QWidget {
    Q_OBJECT

public:
    explicit MapSettingsWidget(QWidget* parent = nullptr);

private:
    void buildNavigationSection(QWidget* content);
    void buildPerformanceSection(QWidget* content);
    void buildServerSection(QWidget* content);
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
