#pragma once

#include "model/entity_metadata.h"
#include "model/hydraulic_node_records.h"
#include "ui/headloss_formula.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <QWidget>

#include <array>
#include <map>
#include <optional>

class CoordinateNumericSpinBox;
class EmitterCoefficientNumericSpinBox;
class InterfaceServerMap;
class QDialog;
class QGridLayout;
class QMessageBox;
class QTableWidget;
class UnitNumericSpinBox;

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

// Used by the result groups.
struct HydraulicSimulationResultTimeline;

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
    InfrastructureEntity entityKind() const { return kind_; }
    const QUuid& entityUuid() const { return uuid_; }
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
    // Expanding a group shows all its rows; the Elevation group hides some again.
    void onGroupExpand(GroupBoxCollapsible* group);
    void onElevationInputTypeChanged(int index);
    // Called with the top bar's formula before the model holds it.
    virtual void onHeadlossFormulaChanged(HeadlossFormulas formulas);

signals:
    void signalCurrentTabChanged(int index);

protected:
    // Group builders; each is called at most once, in the kind's order.
    void addGroupOverviewImage(const QString& imagePath, const QString& secondText);
    void addGroupGeneral(const QString& name);
    // Before the binding, which connects its locate button.
    void addGroupPosition();
    // After the binding: texts and editors follow the bound node kind.
    void addGroupElevation();
    void addGroupDemands(bool withEmitter);
    void addGroupEndpoints();
    void addGroupNoEntitySpecificQualityInputs(const QString& kindWord);
    void addGroupAlerts();
    void addGroupHistory();
    // Editors that other groups share with the General group.
    static void addModelRoleItems(QComboBox* combo);
    QDateEdit* addOptionalDateEdit(const QString& toolTip);

public:
    // The result rows; the value also keys the row table.
    enum class SimulationField : int {
        Time,
        RequestedDemand,
        DeliveredDemand,
        DemandDeficit,
        TotalDemand,
        NetDemand,
        EmitterFlow,
        LeakageFlow,
        Head,
        Pressure,
        WaterLevel,
        Volume,
        MixingZoneVolume,
        Flow,
        Velocity,
        HeadLoss,
        UnitHeadLoss,
        FrictionFactor,
        Roughness,
        Status,
        OperatingState,
        Speed,
        Efficiency,
        Power,
        Regulating,
        Setting,
        ReferencedByControl,
        TimeOnline,
        AverageEfficiency,
        AverageEnergyIntensity,
        AveragePower,
        PeakPower,
        AverageEnergyCost,
    };
    struct SimulationRowWidgets {
        QLabel* name = nullptr;
        QLabel* value = nullptr;
    };

protected:
    // Node water-quality inputs and the network's source-trace origin; after
    // the node binding.
    void addGroupNodeQualityInputs();
    void refreshNodeQualityInputs();
    void updateQualitySourceInputUi();
    void populateQualitySourcePatternCombo(const QUuid& patternUuid);
    void refreshSourceTraceInputs();
    QString sourceTraceNodeDisplayName(const QUuid& uuid) const;
    void requestUseCurrentNodeAsSourceTraceOrigin();

    // Results of the last run at the selected time step; after the binding.
    void addGroupSimulation();
    void addGroupWaterQualitySimulation();
    void addSimulationRow(QGridLayout* layout, int& row, SimulationField field,
        const QString& label, const QString& toolTip);
    // Fields without a row in this inspector are ignored.
    void setSimulationText(SimulationField field, const QString& text);
    void setSimulationValue(SimulationField field, double value, int decimals,
        const QString& suffix);
    void resetSimulationValues();
    void setSimulationEntityAvailable(bool available);
    void refreshSimulation();
    void refreshPumpEnergySummary(const HydraulicSimulationResultTimeline& timeline);
    void refreshWaterQualitySimulation();

    // The last run's diagnostics naming the bound entity; built by the binding.
    void addGroupSimulationErrors();
    void addGroupSimulationWarnings();
    void refreshSimulationErrors();
    void refreshSimulationWarnings();

    // Binding needs the General group.
    void bindHydraulicNode(InfrastructureEntity kind, const QUuid& uuid, const QString& kindLabel);
    void bindHydraulicLink(InfrastructureEntity kind, const QUuid& uuid, const QString& kindLabel);
    void bindDemandPoint(const QUuid& uuid, const QString& kindLabel);

    void refreshHydraulicNode();
    void refreshHydraulicLink();
    void refreshDemandPoint();
    void refreshHydraulicGeneral(const QString& id, const EntityMetadata& metadata);

    void refreshGeographicAltitude();
    void refreshHydraulicNodeElevation();
    void updateElevationModeUi();
    void updateCalculatedElevation();
    // One row of the node kind's height setters; false for other kinds.
    bool setElevationInputType(HydraulicNodeElevationInputType type);
    bool setElevationValue(double value);
    bool setTerrainElevation(double value);
    bool setElevationOffset(double value);
    void requestTerrainElevation();
    void handleTerrainElevationResponse(const QByteArray& json);
    void handleTerrainElevationError(const QString& message);
    void setTerrainElevationRequestActive(bool active);
    void showTerrainElevationErrorMessage(const QString& message);

    void openDemandsEditor();
    // True limits the row pass to a visible table.
    void refreshDemands(bool visibleRowsOnly);
    // Coalesces a burst of change signals into one refresh.
    void scheduleDemandsRefresh();
    std::optional<QList<HydraulicDemand>> currentDemands() const;
    void addDemandRow(int row, const HydraulicDemand& demand);
    void updateDemandRow(int row, const HydraulicDemand& demand);
    void rebuildDemandRows(const QList<HydraulicDemand>& demands);
    void populateTimePatternCombo(QComboBox* combo, HydraulicTimePatternMode mode,
        const QUuid& patternUuid);
    // Forward one demand edit to the junction's or demand point's setter.
    bool addCurrentDemand(const HydraulicDemand& demand);
    bool removeCurrentDemand(int index);
    bool setCurrentDemandCategoryName(int index, const QString& value);
    bool setCurrentDemandBaseDemandM3PerH(int index, double value);
    bool setCurrentDemandPatternMode(int index, HydraulicTimePatternMode value);
    bool setCurrentDemandPatternUuid(int index, const QUuid& value);
    bool setCurrentDemandSourceMethod(int index, HydraulicDemandSourceMethod value);
    bool setCurrentDemandNote(int index, const QString& value);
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

    void bindEntity(BoundFamily family, InfrastructureEntity kind, const QUuid& uuid,
        const QString& kindLabel);
    void refreshBound(BoundFamily family);
    void connectGeneralEditors(BoundFamily family);
    void connectOverviewLocate();
    void connectModelSignals(BoundFamily family);
    std::optional<CoordinateWGS84> boundCoordinate() const;
    bool setBoundCoordinate(const CoordinateWGS84& coordinate);
    void refreshCoordinateEditors();
    void addElevationEditors();
    void addHeadPatternRow(QGridLayout* grid);
    void addEmitterRows(QGridLayout* grid);
    void refreshDemandsSummary(const QList<HydraulicDemand>& demands);
    void refreshEmitter();
    void refreshDemandRows(const QList<HydraulicDemand>& demands, bool visibleRowsOnly);
    void setTerrainStatusText(const QString& text);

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
    CoordinateNumericSpinBox* latitudeEdit_ = nullptr;
    CoordinateNumericSpinBox* longitudeEdit_ = nullptr;
    QLabel* altitudeLabel_ = nullptr;
    QPushButton* positionLocateButton_ = nullptr;
    GroupBoxCollapsible* elevationGroup_ = nullptr;
    QComboBox* elevationInputTypeCombo_ = nullptr;
    QLabel* terrainLabel_ = nullptr;
    QPushButton* terrainRetrieveButton_ = nullptr;
    QLabel* terrainStatusLabel_ = nullptr;
    UnitNumericSpinBox* terrainElevationEdit_ = nullptr;
    QLabel* elevationOffsetLabel_ = nullptr;
    UnitNumericSpinBox* elevationOffsetEdit_ = nullptr;
    QLabel* elevationTotalLabel_ = nullptr;
    UnitNumericSpinBox* elevationTotalEdit_ = nullptr;
    QComboBox* headPatternCombo_ = nullptr;
    QLabel* demandsSummaryLabel_ = nullptr;
    EmitterCoefficientNumericSpinBox* emitterCoefficientEdit_ = nullptr;
    UnitNumericSpinBox* emitterExponentEdit_ = nullptr;
    QLabel* emitterUnitLabel_ = nullptr;
    QPointer<QDialog> demandsDialog_;
    QPointer<QTableWidget> demandTable_;
    bool demandsRefreshPending_ = false;
    // Table rows may no longer match the list positions: rebuild, never update.
    bool demandRowsStale_ = false;
    InterfaceServerMap* terrainServer_ = nullptr;
    QPointer<QMessageBox> terrainErrorBox_;
    // The node and position a terrain answer must still match.
    QUuid terrainRequestNode_;
    double terrainRequestLongitude_ = 0.0;
    double terrainRequestLatitude_ = 0.0;
    std::optional<double> terrainRequestAltitude_;
    bool terrainRequestActive_ = false;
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

    void connectNodeQualityInputs();

    // Quality-input, result and diagnostics groups; null until built.
    UnitNumericSpinBox* initialConcentrationEdit_ = nullptr;
    UnitNumericSpinBox* initialWaterAgeEdit_ = nullptr;
    QComboBox* qualitySourceTypeCombo_ = nullptr;
    UnitNumericSpinBox* qualitySourceConcentrationEdit_ = nullptr;
    UnitNumericSpinBox* qualitySourceMassFlowEdit_ = nullptr;
    QComboBox* qualitySourcePatternCombo_ = nullptr;
    QLabel* traceOriginLabel_ = nullptr;
    QPushButton* traceOriginOpenButton_ = nullptr;
    QCheckBox* traceOriginCheck_ = nullptr;
    QPointer<QMessageBox> traceOriginConfirmation_;
    std::map<int, SimulationRowWidgets> simulationRows_;
    QLabel* simulationStatusLabel_ = nullptr;
    QLabel* energySummaryLabel_ = nullptr;
    QLabel* qualitySimulationStatusLabel_ = nullptr;
    QLabel* qualitySimulationTimeLabel_ = nullptr;
    QLabel* qualitySimulationNameLabel_ = nullptr;
    QLabel* qualitySimulationValueLabel_ = nullptr;
    QLabel* qualityMassFlowNameLabel_ = nullptr;
    QLabel* qualityMassFlowValueLabel_ = nullptr;
    GroupBoxCollapsible* simulationErrorGroup_ = nullptr;
    QLabel* simulationErrorLabel_ = nullptr;
    GroupBoxCollapsible* simulationWarningGroup_ = nullptr;
    QLabel* simulationWarningLabel_ = nullptr;
};
