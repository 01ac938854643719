/*
 * Edits the GPS settings and passes on accepted changes. Picking a source and ending the editing
 * of a field both lead to applyGpsSettings, which builds a candidate from the last accepted
 * settings and the widgets, then stores, emits and saves it if it differs. The fields can
 * therefore hold text that is not in force.
 */
#include "app/gps_settings_group.h"

#include "app/settings_page_style.h"
#include "config/gui_configuration.h"

#include <QComboBox>
#include <QFormLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Plain digits only: a port is never written with group separators.
QIntValidator* portValidator(QObject* parent)
{
    auto* validator = new QIntValidator(1, 65535, parent);
    // applyGpsSettings reads the text back in the same locale. The upper bound is also the largest
    // quint16, so the cast there loses nothing.
    validator->setLocale(QLocale::c());
    return validator;
}

} // namespace

GpsSettingsGroup::GpsSettingsGroup(QWidget* parent)
    : QGroupBox(QStringLiteral("GPS"), parent), applied_(guiConfiguration().gps)
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(createSettingsNote(
        QStringLiteral("Shows your position on the maps. Changes apply at once and are saved."),
        this));
    source_ = new QComboBox(this);
    source_->addItem(QStringLiteral("Off"), int(GuiGpsSource::Off));
    source_->addItem(QStringLiteral("gpsd"), int(GuiGpsSource::Gpsd));
    source_->addItem(QStringLiteral("Serial NMEA receiver"), int(GuiGpsSource::SerialNmea));
    // Looked up by the stored value, so the order of the entries is free to change.
    source_->setCurrentIndex(source_->findData(int(applied_.source)));
    gpsdHost_ = new QLineEdit(applied_.gpsdHost, this);
    gpsdPort_ = new QLineEdit(QString::number(applied_.gpsdPort), this);
    gpsdPort_->setValidator(portValidator(gpsdPort_));
    QFormLayout* form = createSettingsForm();
    form->addRow(QStringLiteral("Source"), source_);
    form->addRow(QStringLiteral("gpsd host"), gpsdHost_);
    form->addRow(QStringLiteral("gpsd port"), gpsdPort_);
    layout->addLayout(form);
    status_ = createSettingsStatusLabel(this);
    layout->addWidget(status_);
    updateFieldsEnabled();

    // Connected after the widgets are filled, so that building the group applies and saves
    // nothing.
    connect(source_, &QComboBox::currentIndexChanged, this, [this] {
        updateFieldsEnabled();
        applyGpsSettings();
    });
    for (QLineEdit* field : {gpsdHost_, gpsdPort_}) {
        connect(field, &QLineEdit::editingFinished, this, [this] { applyGpsSettings(); });
        // Said while typing, since Enter on a refused port ends nothing.
        connect(field, &QLineEdit::textEdited, this, [this] { showStatus(gpsdFieldError(), true); });
    }
}

void GpsSettingsGroup::updateFieldsEnabled()
{
    const bool gpsd = source_->currentData().toInt() == int(GuiGpsSource::Gpsd);
    gpsdHost_->setEnabled(gpsd);
    gpsdPort_->setEnabled(gpsd);
}

QString GpsSettingsGroup::gpsdFieldError() const
{
    if (gpsdHost_->text().trimmed().isEmpty())
        return QStringLiteral("Enter the host name or address of gpsd.");
    if (!gpsdPort_->hasAcceptableInput())
        return QStringLiteral("Enter a gpsd port from 1 to 65535.");
    return QString();
}

// A source other than gpsd does not need the gpsd fields: it applies with
// the last usable host and port while the fields keep what was typed.
void GpsSettingsGroup::applyGpsSettings()
{
    // Starting from the accepted settings keeps a usable host and port: if port 4000 was accepted,
    // the field is then emptied and the serial receiver picked, the new source applies with 4000.
    GuiGpsConfiguration gps = applied_;
    gps.source = static_cast<GuiGpsSource>(source_->currentData().toInt());
    const QString error = gpsdFieldError();
    if (!error.isEmpty()) {
        showStatus(error, true);
        if (gps.source == GuiGpsSource::Gpsd)
            return;
    } else {
        gps.gpsdHost = gpsdHost_->text().trimmed();
        gps.gpsdPort = static_cast<quint16>(QLocale::c().toUInt(gpsdPort_->text()));
    }
    // Editing also finishes when a field merely loses the focus; without this test the provider
    // would be told to run again and the settings written for no change.
    if (gps == applied_)
        return;
    // In force before the save is tried: a failed write is reported but undoes nothing.
    applied_ = gps;
    emit gpsConfigurationChanged(gps);
    if (saveGuiGpsConfiguration(gps))
        showStatus(QStringLiteral("Saved."), false);
    else
        showStatus(QStringLiteral("Failed to save GPS settings."), true);
}

void GpsSettingsGroup::showStatus(const QString& text, bool error)
{
    showSettingsStatus(status_, this, text, error);
}
