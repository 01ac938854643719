/*
 * Builds the map settings page as a scrolling column of sections and saves what the user edits.
 * Map controls and performance save themselves: a changed control restarts a single-shot timer,
 * and its timeout writes the values the controls hold by then. Map control changes are also
 * applied at once, ahead of the file. Server settings wait for their Save button, and the GPS
 * section is a widget of its own whose change signal is passed on. The first three sections report
 * success or failure in their own status labels.
 */
#include "app/map_settings_widget.h"

#include "app/gps_settings_group.h"
#include "app/settings_page_style.h"
#include "config/gui_configuration.h"
#include "config/gui_configuration_path.h"
#include "config/map_server_client_configuration.h"
#include "ui/slider_number_control.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

namespace {

// Changes at 0, 300 and 600 ms lead to one save at 1000 ms, because each restarts the wait.
constexpr int saveDelayMs = 400;

// Limits and steps for one slider with a number field. decimals has to suit the finer of the two
// steps: a sliderStep of 0.01 needs two decimals even though singleStep is 0.05.
struct ControlRange {
    double minimum;
    double maximum;
    double singleStep;
    int decimals;
    double sliderStep;
    QString suffix;
};

// Shared by wheel zoom, 3D pan and 3D orbit, so a change of limits here affects all three
// controls.
const ControlRange sensitivityRange{0.1, 1.5, 0.05, 2, 0.01, QStringLiteral("x")};

SliderNumberControl* createControl(QWidget* parent, const ControlRange& range, double value)
{
    auto* control = new SliderNumberControl(parent);
    control->setRange(range.minimum, range.maximum);
    control->setSingleStep(range.singleStep);
    control->setDecimals(range.decimals);
    control->setSliderStep(range.sliderStep);
    control->setSuffix(range.suffix);
    // The value goes in last, when range and decimals are final. The callers connect valueChanged
    // after this function returns, so loading a stored value does not schedule a save.
    control->setValue(value);
    return control;
}

// Calling start() on a running timer begins the interval anew, which is what makes a burst of
// changes end in a single timeout. The object name tells the page's two timers apart, for instance
// for findChild().
QTimer* createSaveTimer(QObject* parent, const QString& name)
{
    auto* timer = new QTimer(parent);
    timer->setObjectName(name);
    timer->setSingleShot(true);
    timer->setInterval(saveDelayMs);
    return timer;
}

void addRestoreButton(QVBoxLayout* layout, QWidget* parent, const std::function<void()>& restore)
{
    auto* button = new QPushButton(QStringLiteral("Restore Defaults"), parent);
    layout->addWidget(button, 0, Qt::AlignLeft);
    // parent is the connection's context as well: the callbacks capture the page, and they can no
    // longer be called once it is destroyed.
    QObject::connect(button, &QPushButton::clicked, parent, restore);
}

} // namespace

MapSettingsWidget::MapSettingsWidget(QWidget* parent) : QWidget(parent)
{
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(scroll);
    // The layout has to exist before the sections are built, since buildGpsSection() reaches it
    // through content->layout(). The order of the build calls is the order on the page.
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(20);
    layout->addWidget(createSettingsTitle(QStringLiteral("Map Settings"), 2, content));
    buildNavigationSection(content);
    buildPerformanceSection(content);
    buildServerSection(content);
    buildGpsSection(content);
    // Takes up spare height, so the sections stay together at the top of a tall window.
    layout->addStretch(1);
    // Set once the content has its layout; QScrollArea needs the layout in place first to size the
    // widget properly.
    scroll->setWidget(content);
    auto* pageLayout = new QVBoxLayout(this);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->addWidget(scroll);
}

void MapSettingsWidget::buildNavigationSection(QWidget* content)
{
    QGroupBox* box = nullptr;
    // Hands back the section's layout and fills box, which then serves as parent for the section's
    // widgets.
    QVBoxLayout* layout = addSettingsSection(content, QStringLiteral("Map Controls"), &box);
    // The defaults in this text are typed in by hand, while Restore Defaults takes them from a
    // default-constructed GuiMapNavigationConfiguration. A change of the defaults has to be made
    // in both places.
    layout->addWidget(createSettingsNote(
        QStringLiteral("Adjust map mouse controls. Mouse wheel zoom applies to both 2D and 3D "
                       "(globe). Defaults: wheel zoom 0.50x, 3D pan 0.80x, 3D orbit 0.80x."),
        box));
    const GuiMapNavigationConfiguration& navigation = guiConfiguration().mapNavigation;
    wheelZoom_ = createControl(box, sensitivityRange, navigation.scrollZoomSensitivity);
    pan3d_ = createControl(box, sensitivityRange, navigation.mouse3dPanSensitivity);
    orbit3d_ = createControl(box, sensitivityRange, navigation.orbit3dSensitivity);
    QFormLayout* form = createSettingsForm();
    form->addRow(QStringLiteral("Mouse wheel zoom speed"), wheelZoom_);
    form->addRow(QStringLiteral("3D mouse pan speed"), pan3d_);
    form->addRow(QStringLiteral("3D orbit speed"), orbit3d_);
    layout->addLayout(form);
    navigationStatus_ = createSettingsStatusLabel(box);
    layout->addWidget(navigationStatus_);
    addRestoreButton(layout, this, [this] {
        const GuiMapNavigationConfiguration defaults;
        wheelZoom_->setValue(defaults.scrollZoomSensitivity);
        pan3d_->setValue(defaults.mouse3dPanSensitivity);
        orbit3d_->setValue(defaults.orbit3dSensitivity);
        // Writes right away instead of leaving it to the delayed save, so the status answers the
        // click.
        saveNavigationSettingsNow();
    });

    navigationSaveTimer_ = createSaveTimer(this, QStringLiteral("navigationSaveTimer"));
    connect(navigationSaveTimer_, &QTimer::timeout, this, [this] { saveNavigationSettingsNow(); });
    // Connected after the stored values are loaded, so only later changes reach
    // scheduleNavigationSave().
    for (SliderNumberControl* control : {wheelZoom_, pan3d_, orbit3d_})
        connect(control, &SliderNumberControl::valueChanged, this,
                [this] { scheduleNavigationSave(); });
}

void MapSettingsWidget::buildPerformanceSection(QWidget* content)
{
    QGroupBox* box = nullptr;
    QVBoxLayout* layout = addSettingsSection(content, QStringLiteral("Map Performance"), &box);
    layout->addWidget(createSettingsNote(
        QStringLiteral(
            "These apply immediately to the 3D map renderer and are saved as you change them."),
        box));
    const GuiMapPerformanceConfiguration& performance = guiConfiguration().mapPerformance;
    // Steps of 1 and no decimals keep these three values whole. For the two zoom levels that fits
    // the cast to int in savePerformanceSettingsNow().
    cellSize_ = createControl(box, {8, 128, 1, 0, 1, QStringLiteral(" px")},
                              performance.terrainLodTargetCellSizePx);
    maxDetailZoom_ = createControl(box, {8, 19, 1, 0, 1, QString()}, performance.terrainMaxDetailZoom);
    fullDetailZoom_
        = createControl(box, {8, 19, 1, 0, 1, QString()}, performance.terrainFullDetailZoom);
    QFormLayout* form = createSettingsForm();
    // Puts the hint in a second row with an empty label, so it lines up under the control rather
    // than under the label.
    const auto addRow = [&](const QString& label, SliderNumberControl* control, const QString& hint) {
        form->addRow(label, control);
        form->addRow(QString(), createSettingsNote(hint, box));
    };
    addRow(QStringLiteral("Terrain detail target size"), cellSize_,
           QStringLiteral("Target on-screen size of one terrain mesh cell. Smaller keeps the "
                          "terrain mesh denser (sharper) out to a greater distance, at a higher "
                          "rendering cost."));
    addRow(QStringLiteral("Max terrain detail down to zoom"), maxDetailZoom_,
           QStringLiteral("Highest zoom level at which the terrain elevation data is still used at "
                          "increasing resolution. Raise this to keep full terrain detail available "
                          "when zoomed in further."));
    addRow(QStringLiteral("Full detail at center down to zoom"), fullDetailZoom_,
           QStringLiteral("At or above this zoom level, the terrain tile right at the crosshair is "
                          "forced to maximum mesh detail regardless of camera distance -- instead "
                          "of the usual falloff, which otherwise reduces it there by one LOD step "
                          "per zoom level (e.g. zoom 19 -> 18 already looks less detailed by "
                          "default). Lower this to keep the center fully detailed across a wider "
                          "zoom range; everywhere else, and below this zoom level, still follows "
                          "the normal falloff."));
    layout->addLayout(form);
    performanceStatus_ = createSettingsStatusLabel(box);
    layout->addWidget(performanceStatus_);
    addRestoreButton(layout, this, [this] {
        // A default-constructed struct is the source of the defaults, so this button follows a
        // change made there without an edit here.
        const GuiMapPerformanceConfiguration defaults;
        cellSize_->setValue(defaults.terrainLodTargetCellSizePx);
        maxDetailZoom_->setValue(defaults.terrainMaxDetailZoom);
        fullDetailZoom_->setValue(defaults.terrainFullDetailZoom);
        savePerformanceSettingsNow();
    });

    performanceSaveTimer_ = createSaveTimer(this, QStringLiteral("performanceSaveTimer"));
    // The timeout and the Restore button share one save method, which reads the controls itself
    // and needs no arguments.
    connect(performanceSaveTimer_, &QTimer::timeout, this, [this] { savePerformanceSettingsNow(); });
    for (SliderNumberControl* control : {cellSize_, maxDetailZoom_, fullDetailZoom_})
        connect(control, &SliderNumberControl::valueChanged, this,
                [this] { schedulePerformanceSave(); });
}

// The keys only ever sit in password fields: no status or tooltip shows them.
void MapSettingsWidget::buildServerSection(QWidget* content)
{
    QGroupBox* box = nullptr;
    QVBoxLayout* layout = addSettingsSection(content, QStringLiteral("Map Server Settings"), &box);
    layout->addWidget(createSettingsNote(
        QStringLiteral("Stored in %1. Changing these requires restarting the application to "
                       "take effect.")
            .arg(guiConfigurationFilePath()),
        box));
    const MapServerClientConfiguration& server = mapServerClientConfiguration();
    baseUrl_ = new QLineEdit(server.baseUrl, box);
    baseUrl_->setPlaceholderText(QStringLiteral("http://127.0.0.1:8080"));
    // Keys are held as bytes and edited as text: fromUtf8() here and toUtf8() in
    // saveServerSettings() have to stay a pair, or saving an untouched field could alter the key.
    apiKey_ = new QLineEdit(QString::fromUtf8(server.apiKey), box);
    deleteApiKey_ = new QLineEdit(QString::fromUtf8(server.deleteApiKey), box);
    for (QLineEdit* key : {apiKey_, deleteApiKey_}) {
        key->setPlaceholderText(QStringLiteral("(none)"));
        key->setEchoMode(QLineEdit::Password);
    }
    QFormLayout* form = createSettingsForm();
    form->addRow(QStringLiteral("Base URL"), baseUrl_);
    form->addRow(QStringLiteral("API key"), apiKey_);
    form->addRow(QStringLiteral("Delete API key"), deleteApiKey_);
    layout->addLayout(form);
    serverStatus_ = createSettingsStatusLabel(box);
    layout->addWidget(serverStatus_);
    save_ = new QPushButton(QStringLiteral("Save"), box);
    layout->addWidget(save_, 0, Qt::AlignLeft);
    // No timer or change signal is involved here: edits stay in the fields until Save is clicked,
    // so a half-typed address or key is not written.
    connect(save_, &QPushButton::clicked, this, [this] { saveServerSettings(); });
}

void MapSettingsWidget::buildGpsSection(QWidget* content)
{
    auto* group = new GpsSettingsGroup(content);
    // The group gets no status label or save timer from this page. It is added straight to the
    // content layout, below the sections built before it.
    content->layout()->addWidget(group);
    // Signal to signal: the page emits its own gpsConfigurationChanged whenever the group does, so
    // listeners need to know only the page.
    connect(group, &GpsSettingsGroup::gpsConfigurationChanged, this,
            &MapSettingsWidget::gpsConfigurationChanged);
}

// The map views read the sensitivities at every event, so they follow at
// once; the file is written only when the user has paused.
void MapSettingsWidget::scheduleNavigationSave()
{
    // The values fill the struct by position: wheel zoom, pan, orbit. They share one type, so the
    // compiler would not notice a swap; keep this order the same as in
    // saveNavigationSettingsNow().
    applyGuiMapNavigationConfiguration(
        {wheelZoom_->value(), pan3d_->value(), orbit3d_->value()});
    navigationSaveTimer_->start();
}

void MapSettingsWidget::schedulePerformanceSave()
{
    // Unlike the map controls, nothing is applied at this point; the new values leave the controls
    // only when the timer runs out and saves them.
    performanceSaveTimer_->start();
}

void MapSettingsWidget::saveNavigationSettingsNow()
{
    // Reads the controls at the time of the save, not at the change that started the timer, so the
    // last position is what gets written.
    if (saveGuiMapNavigationConfiguration({wheelZoom_->value(), pan3d_->value(), orbit3d_->value()}))
        showNavigationStatus(QStringLiteral("Saved."), false);
    else
        showNavigationStatus(QStringLiteral("Failed to save map control settings."), true);
}

void MapSettingsWidget::savePerformanceSettingsNow()
{
    // Braces reject a narrowing conversion, so the zoom levels need their explicit casts; the cell
    // size is passed as the control gives it.
    const GuiMapPerformanceConfiguration performance{cellSize_->value(),
                                                     static_cast<int>(maxDetailZoom_->value()),
                                                     static_cast<int>(fullDetailZoom_->value())};
    if (saveGuiMapPerformanceConfiguration(performance))
        showPerformanceStatus(QStringLiteral("Saved."), false);
    else
        showPerformanceStatus(QStringLiteral("Failed to save map performance settings."), true);
}

void MapSettingsWidget::saveServerSettings()
{
    // An empty key field becomes an empty byte array, which shows as "(none)" when it is loaded
    // back into the field.
    const MapServerClientConfiguration server{baseUrl_->text(), apiKey_->text().toUtf8(),
                                              deleteApiKey_->text().toUtf8()};
    // The success text repeats that a restart is needed, as the values are only stored here and
    // not handed to a running client.
    if (saveMapServerClientConfiguration(server))
        showServerStatus(QStringLiteral("Saved. Restart the application for the new map server "
                                        "settings to take effect."),
                         false);
    else
        showServerStatus(QStringLiteral("Failed to save map server settings."), true);
}

void MapSettingsWidget::showNavigationStatus(const QString& text, bool error)
{
    // The three show methods differ only in the label they pass, so a result appears in the
    // section it belongs to.
    showSettingsStatus(navigationStatus_, this, text, error);
}

void MapSettingsWidget::showPerformanceStatus(const QString& text, bool error)
{
    showSettingsStatus(performanceStatus_, this, text, error);
}

void MapSettingsWidget::showServerStatus(const QString& text, bool error)
{
    showSettingsStatus(serverStatus_, this, text, error);
}
