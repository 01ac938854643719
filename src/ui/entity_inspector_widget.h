#pragma once

#include "model/entity_metadata.h"
#include "ui/headloss_formula.h"

#include <QDate>
#include <QString>
#include <QUuid>
#include <QWidget>

#include <array>
#include <optional>

class GroupBoxCollapsible;
class HydraulicData;
class QAbstractSpinBox;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QTabWidget;
class QVBoxLayout;

// The base of every entity inspector: a bold title and five icon tabs of
// collapsible property groups. Bound once to one entity (kind and UUID), it
// writes every edit straight into the model and re-reads the entity from the
// model on every change the model announces for it; it keeps no copy.
class EntityInspectorWidget : public QWidget {
    Q_OBJECT

public:
    explicit EntityInspectorWidget(HydraulicData* data, QWidget* parent = nullptr);
    ~EntityInspectorWidget() override;

    HydraulicData* hydraulicData() const { return data_; }
    QVBoxLayout* layoutOverview() const { return tabs_[0].column; }
    QVBoxLayout* layoutConfiguration() const { return tabs_[1].column; }
    QVBoxLayout* layoutSimMeas() const { return tabs_[2].column; }
    QVBoxLayout* layoutQuality() const { return tabs_[3].column; }
    QVBoxLayout* layoutQualitySimMeas() const { return tabs_[4].column; }

    // Out-of-range indices are ignored.
    void setCurrentTabIndex(int index);
    // The text is shown literally, in bold.
    void setTitle(const QString& text);
    // Keeps the groups packed at the top of every tab; called once, last.
    void addStretches();
    void constrainComboWidth(QComboBox* combo, int characters);
    void constrainSpinWidth(QAbstractSpinBox* spin, int pixels);
    // A date edit at its minimum date stands for no date.
    std::optional<QDate> optionalDate(const QDateEdit* edit) const;
    void setOptionalDate(QDateEdit* edit, const std::optional<QDate>& date);

    // Ask the map views to centre on a node, or the inspector dock to show it.
    void locateHydraulicEndpoint(const QUuid& node);
    void inspectHydraulicEndpoint(const QUuid& node);

public slots:
    // Called with the top bar's formula before the model holds it.
    virtual void onHeadlossFormulaChanged(HeadlossFormulas formulas);

signals:
    void signalCurrentTabChanged(int index);

protected:
    // Group builders; each is called at most once, in the kind's order.
    void addGroupOverviewImage(const QString& imagePath, const QString& secondText);
    void addGroupGeneral(const QString& name);
    void addGroupEndpoints();
    void addGroupNoEntitySpecificQualityInputs(const QString& kindWord);
    void addGroupAlerts();
    void addGroupHistory();

    // Binding needs the General group.
    void bindHydraulicNode(InfrastructureEntity kind, const QUuid& uuid, const QString& kindLabel);
    void bindHydraulicLink(InfrastructureEntity kind, const QUuid& uuid, const QString& kindLabel);
    void bindDemandPoint(const QUuid& uuid, const QString& kindLabel);

    void refreshHydraulicNode();
    void refreshHydraulicLink();
    void refreshDemandPoint();
    void refreshHydraulicGeneral(const QString& id, const EntityMetadata& metadata);
    void refreshHydraulicEndpoints();
    void refreshHydraulicEndpoint(const QUuid& node, QLabel* label, QPushButton* locate,
        QPushButton* inspect);

private:
    struct TabPage {
        QScrollArea* scroll = nullptr;
        QWidget* content = nullptr;
        QVBoxLayout* column = nullptr;
    };
    enum class BoundFamily { Node, Link, DemandPoint };

    QDateEdit* addOptionalDateEdit(const QString& toolTip);
    void bindEntity(BoundFamily family, InfrastructureEntity kind, const QUuid& uuid,
        const QString& kindLabel);
    void refreshBound(BoundFamily family);
    void connectGeneralEditors(BoundFamily family);
    void connectOverviewLocate();
    void connectModelSignals(BoundFamily family);

    QPushButton* overviewLocateButton_ = nullptr;
    QLineEdit* nameEdit_ = nullptr;
    QDateEdit* dateAddedEdit_ = nullptr;
    QDateEdit* dateInstalledEdit_ = nullptr;
    QComboBox* modelRoleCombo_ = nullptr;
    QCheckBox* enabledCheck_ = nullptr;
    QLabel* node1Label_ = nullptr;
    QLabel* node2Label_ = nullptr;
    QPushButton* node1LocateButton_ = nullptr;
    QPushButton* node1InspectButton_ = nullptr;
    QPushButton* node2LocateButton_ = nullptr;
    QPushButton* node2InspectButton_ = nullptr;
    HydraulicData* data_ = nullptr;
    InfrastructureEntity kind_ = InfrastructureEntity::None;
    QUuid uuid_;
    QUuid endpoint1Uuid_;
    QUuid endpoint2Uuid_;
    QString kindLabel_;
    QTabWidget* tabWidget_ = nullptr;
    QVBoxLayout* mainLayout_ = nullptr;
    QLabel* titleLabel_ = nullptr;
    std::array<TabPage, 5> tabs_ {};
};
