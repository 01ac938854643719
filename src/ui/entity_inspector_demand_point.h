#pragma once

#include "ui/entity_inspector_widget.h"

#include <QStringList>

#include <functional>

class QPlainTextEdit;
struct WaterMeter;

// The demand point inspector: the framework's groups plus free-text details,
// the point's attachment to the network and its optional water meter.
class EntityInspectorDemandPoint : public EntityInspectorWidget {
    Q_OBJECT

public:
    EntityInspectorDemandPoint(HydraulicData* data, const QUuid& uuid, QWidget* parent = nullptr);

    // The tags typed in the Details group, trimmed, without empty entries or
    // repeats, in the order typed.
    QStringList editedTags() const;
    QStringList editedMeterTags() const;

private:
    void addGroupDetails();
    void addGroupAttachment();
    void addGroupMeter();
    void addGroupGraphs();
    void connectAttachment();
    void connectMeter();
    void refreshDetails();
    void refreshAttachment();
    void refreshMeter();
    void refreshAll();
    void showMeter(const WaterMeter& meter);
    // Applies a change to a copy of the stored meter and writes it back.
    void updateMeter(const std::function<void(WaterMeter&)>& change);
    void findAttachment();

    QUuid pointUuid_;
    QPlainTextEdit* descriptionEdit_ = nullptr;
    QPlainTextEdit* commentEdit_ = nullptr;
    QLineEdit* tagsEdit_ = nullptr;
    QLabel* attachmentTypeValue_ = nullptr;
    QLabel* attachmentTargetValue_ = nullptr;
    QLabel* pipePositionValue_ = nullptr;
    QLabel* allocationCaption_ = nullptr;
    QComboBox* allocationModeCombo_ = nullptr;
    QLabel* assignedJunctionCaption_ = nullptr;
    QComboBox* assignedJunctionCombo_ = nullptr;
    QPushButton* attachButton_ = nullptr;
    QPushButton* findButton_ = nullptr;
    QPushButton* detachButton_ = nullptr;
    QWidget* meterDetails_ = nullptr;
    QLabel* meterUuidValue_ = nullptr;
    QPushButton* addMeterButton_ = nullptr;
    QPushButton* removeMeterButton_ = nullptr;
    QLineEdit* meterIdEdit_ = nullptr;
    QCheckBox* meterEnabledCheck_ = nullptr;
    QComboBox* meterRoleCombo_ = nullptr;
    QDateEdit* meterDateAddedEdit_ = nullptr;
    QDateEdit* meterInstallationDateEdit_ = nullptr;
    QLineEdit* meterManufacturerEdit_ = nullptr;
    QLineEdit* meterModelEdit_ = nullptr;
    QLineEdit* meterSerialNumberEdit_ = nullptr;
    QPlainTextEdit* meterDescriptionEdit_ = nullptr;
    QPlainTextEdit* meterCommentEdit_ = nullptr;
    QLineEdit* meterTagsEdit_ = nullptr;
};
