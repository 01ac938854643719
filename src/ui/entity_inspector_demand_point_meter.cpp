/*
 * Builds and runs the water meter group of the demand point inspector. Edits pass through
 * updateMeter, which changes one field in a copy of the stored meter and writes the whole meter
 * back. In the other direction refreshMeter decides between the add button and the details, and
 * showMeter fills the editors. The check box, role and date editors signal changes made by code
 * too, so showMeter sets them with their signals blocked; otherwise showing a meter would write it
 * back.
 */
#include "ui/entity_inspector_demand_point.h"

#include "model/hydraulic_data.h"
#include "ui/group_box_collapsible.h"
#include "ui/inspector_text_fields.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

QPlainTextEdit* meterNotesEdit()
{
    auto* edit = new QPlainTextEdit;
    edit->setMaximumHeight(80);
    return edit;
}

} // namespace

// Creates the group with two grids: the outer one holds the uuid and the buttons, the inner one
// the editors. Neither button is hidden yet; refreshMeter settles that.
void EntityInspectorDemandPoint::addGroupMeter()
{
    auto* group = new GroupBoxCollapsible(QStringLiteral("Water Meter"));
    auto* grid = new QGridLayout(group);
    grid->setColumnStretch(1, 1);
    meterUuidValue_ = new QLabel(QStringLiteral("\u2014"));
    meterUuidValue_->setTextFormat(Qt::PlainText);
    meterUuidValue_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    meterUuidValue_->setWordWrap(true);
    addMeterButton_ = new QPushButton(QStringLiteral("Add Water Meter"));
    removeMeterButton_ = new QPushButton(QStringLiteral("Remove Water Meter"));
    // One parent for all the editors, so a single setVisible call shows or hides them together.
    meterDetails_ = new QWidget(group);
    grid->addWidget(new QLabel(QStringLiteral("Meter UUID")), 0, 0);
    grid->addWidget(meterUuidValue_, 0, 1);
    grid->addWidget(addMeterButton_, 1, 0, 1, 2);
    grid->addWidget(removeMeterButton_, 2, 0, 1, 2);
    grid->addWidget(meterDetails_, 3, 0, 1, 2);

    auto* details = new QGridLayout(meterDetails_);
    details->setContentsMargins(0, 0, 0, 0);
    details->setColumnStretch(1, 1);
    meterIdEdit_ = new QLineEdit;
    meterEnabledCheck_ = new QCheckBox(QStringLiteral("Enabled"));
    meterRoleCombo_ = new QComboBox;
    // Filled before connectMeter runs, so the automatic selection of the first role is not taken
    // for an edit.
    addModelRoleItems(meterRoleCombo_);
    meterDateAddedEdit_ = addOptionalDateEdit(QString());
    meterInstallationDateEdit_ = addOptionalDateEdit(QString());
    meterManufacturerEdit_ = new QLineEdit;
    meterModelEdit_ = new QLineEdit;
    meterSerialNumberEdit_ = new QLineEdit;
    meterDescriptionEdit_ = meterNotesEdit();
    meterCommentEdit_ = meterNotesEdit();
    meterTagsEdit_ = new QLineEdit;
    meterTagsEdit_->setPlaceholderText(QStringLiteral("billing, smart-meter, lorawan"));
    meterTagsEdit_->setToolTip(QStringLiteral("Comma-separated tags. Empty entries and duplicates are ignored."));
    // The alignment applies to the caption alone. The tall note editors pass AlignTop to keep
    // their captions level with the first line of text.
    const auto addRow = [details](int row, const char* caption, QWidget* editor,
                            Qt::Alignment alignment = {}) {
        details->addWidget(new QLabel(QString::fromLatin1(caption)), row, 0, alignment);
        details->addWidget(editor, row, 1);
    };
    addRow(0, "ID", meterIdEdit_);
    details->addWidget(meterEnabledCheck_, 1, 0, 1, 2);
    addRow(2, "Model Role", meterRoleCombo_);
    addRow(3, "Date Added", meterDateAddedEdit_);
    addRow(4, "Installation Date", meterInstallationDateEdit_);
    addRow(5, "Manufacturer", meterManufacturerEdit_);
    addRow(6, "Model", meterModelEdit_);
    addRow(7, "Serial Number", meterSerialNumberEdit_);
    addRow(8, "Description", meterDescriptionEdit_, Qt::AlignTop);
    addRow(9, "Tags", meterTagsEdit_);
    addRow(10, "Comment", meterCommentEdit_, Qt::AlignTop);

    // Must follow the creation of every editor, since connecting a null sender does nothing but
    // warn.
    connectMeter();
    layoutSimMeas()->addWidget(group);
}

// Each handler touches one field and leaves the rest of the meter as stored. Adding and removing
// go straight to the model, because updateMeter works only on a meter that exists.
void EntityInspectorDemandPoint::connectMeter()
{
    connect(addMeterButton_, &QPushButton::clicked, this, [this] {
        if (hydraulicData())
            hydraulicData()->addDemandPointMeter(pointUuid_);
    });
    connect(removeMeterButton_, &QPushButton::clicked, this, [this] {
        if (hydraulicData())
            hydraulicData()->removeDemandPointMeter(pointUuid_);
    });
    // textEdited fires for typing but not for setText, so filling a line edit from the model never
    // reaches this handler. Capturing text by reference is enough because updateMeter runs the
    // change before it returns.
    connect(meterIdEdit_, &QLineEdit::textEdited, this,
        [this](const QString& text) { updateMeter([&](WaterMeter& m) { m.id = text; }); });
    connect(meterEnabledCheck_, &QCheckBox::toggled, this,
        [this](bool checked) { updateMeter([&](WaterMeter& m) { m.metadata.enabled = checked; }); });
    connect(meterRoleCombo_, &QComboBox::currentIndexChanged, this, [this](int) {
        // The role is kept as an int in the item data, the same value showMeter searches for.
        const auto role = static_cast<EntityModelRole>(meterRoleCombo_->currentData().toInt());
        updateMeter([&](WaterMeter& m) { m.metadata.modelRole = role; });
    });
    connect(meterDateAddedEdit_, &QDateEdit::dateChanged, this, [this](const QDate&) {
        // Read through optionalDate rather than from the signal's argument, so that an unset date
        // reaches the model as no date.
        const std::optional<QDate> date = optionalDate(meterDateAddedEdit_);
        updateMeter([&](WaterMeter& m) { m.metadata.dateAdded = date; });
    });
    connect(meterInstallationDateEdit_, &QDateEdit::dateChanged, this, [this](const QDate&) {
        const std::optional<QDate> date = optionalDate(meterInstallationDateEdit_);
        updateMeter([&](WaterMeter& m) { m.metadata.dateInstalled = date; });
    });
    connect(meterManufacturerEdit_, &QLineEdit::textEdited, this,
        [this](const QString& text) { updateMeter([&](WaterMeter& m) { m.manufacturer = text; }); });
    connect(meterModelEdit_, &QLineEdit::textEdited, this,
        [this](const QString& text) { updateMeter([&](WaterMeter& m) { m.model = text; }); });
    connect(meterSerialNumberEdit_, &QLineEdit::textEdited, this,
        [this](const QString& text) { updateMeter([&](WaterMeter& m) { m.serialNumber = text; }); });
    // QPlainTextEdit has no textEdited signal; textChanged also fires when code sets the text, not
    // just on typing.
    connect(meterDescriptionEdit_, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = meterDescriptionEdit_->toPlainText();
        updateMeter([&](WaterMeter& m) { m.metadata.description = text; });
    });
    connect(meterCommentEdit_, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = meterCommentEdit_->toPlainText();
        updateMeter([&](WaterMeter& m) { m.metadata.comment = text; });
    });
    // Stored once editing finishes, so a half-typed entry or a trailing comma is not parsed into
    // the list.
    connect(meterTagsEdit_, &QLineEdit::editingFinished, this, [this] {
        const QStringList tags = editedMeterTags();
        updateMeter([&](WaterMeter& m) { m.metadata.tags = tags; });
    });
}

// Fetches the point anew on every edit, so the copy carries the latest stored values of the fields
// it does not change. With no model, point or meter the change is dropped; it never creates a
// meter.
void EntityInspectorDemandPoint::updateMeter(const std::function<void(WaterMeter&)>& change)
{
    HydraulicData* data = hydraulicData();
    const std::optional<HydraulicDemandPoint> point = data ? data->demandPoint(pointUuid_) : std::nullopt;
    if (!point || !point->meter)
        return;
    WaterMeter meter = *point->meter;
    change(meter);
    data->setDemandPointMeter(pointUuid_, meter);
}

QStringList EntityInspectorDemandPoint::editedMeterTags() const
{
    return typedTags(meterTagsEdit_->text());
}

// Shows either the add button or the remove button with the details, never both sets. The editors
// keep their old contents when the meter goes, but they are hidden, and showMeter fills them again
// when a meter is present.
void EntityInspectorDemandPoint::refreshMeter()
{
    if (!meterDetails_ || !hydraulicData())
        return;
    const std::optional<HydraulicDemandPoint> point = hydraulicData()->demandPoint(pointUuid_);
    if (!point)
        return;
    const bool hasMeter = point->meter.has_value();
    meterDetails_->setVisible(hasMeter);
    removeMeterButton_->setVisible(hasMeter);
    addMeterButton_->setVisible(!hasMeter);
    if (hasMeter)
        showMeter(*point->meter);
    else
        meterUuidValue_->setText(QStringLiteral("\u2014"));
}

// Writes a stored meter into the editors. The check box, role and dates are compared first and
// touched only when they differ.
void EntityInspectorDemandPoint::showMeter(const WaterMeter& meter)
{
    meterUuidValue_->setText(meter.uuid.toString(QUuid::WithoutBraces));
    showFieldText(meterIdEdit_, meter.id);
    // The blocker lives only inside this block, so the check box signals user changes again
    // straight afterwards.
    if (meterEnabledCheck_->isChecked() != meter.metadata.enabled) {
        const QSignalBlocker blocker(meterEnabledCheck_);
        meterEnabledCheck_->setChecked(meter.metadata.enabled);
    }
    // A role missing from the list gives -1 and leaves the selection alone.
    const int role = meterRoleCombo_->findData(static_cast<int>(meter.metadata.modelRole));
    if (role >= 0 && role != meterRoleCombo_->currentIndex()) {
        const QSignalBlocker blocker(meterRoleCombo_);
        meterRoleCombo_->setCurrentIndex(role);
    }
    // Pairs each date editor with its stored value, so both follow one path.
    for (const auto& [edit, date] : {std::pair {meterDateAddedEdit_, meter.metadata.dateAdded},
             std::pair {meterInstallationDateEdit_, meter.metadata.dateInstalled}}) {
        // Compares optionals: two unset dates are equal and leave the editor alone, while an unset
        // and a set date differ. Blocking matters here because dateChanged would send the date
        // straight back to the model.
        if (optionalDate(edit) != date) {
            const QSignalBlocker blocker(edit);
            setOptionalDate(edit, date);
        }
    }
    showFieldText(meterManufacturerEdit_, meter.manufacturer);
    showFieldText(meterModelEdit_, meter.model);
    showFieldText(meterSerialNumberEdit_, meter.serialNumber);
    showFieldText(meterDescriptionEdit_, meter.metadata.description);
    showFieldText(meterCommentEdit_, meter.metadata.comment);
    // Joined with a comma and a space, a form that editedMeterTags can split again.
    showFieldText(meterTagsEdit_, meter.metadata.tags.join(QStringLiteral(", ")));
}
