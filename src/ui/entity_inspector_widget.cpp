/*
 * Provides the common frame of the inspectors and the groups that need no particular kind of
 * entity. The constructor creates five scrollable tab pages; a group builder then makes a
 * collapsible group and appends it to one page's column, so call order is display order. The
 * builders here neither read nor write the model, and the General editors begin with default
 * values. addStretches has to follow the last group.
 */
#include "ui/entity_inspector_widget.h"

#include "resources/zarvo_resources.h"
#include "ui/group_box_collapsible.h"
#include "ui/resource_icon.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

struct TabDefinition {
    const char* icon;
    const char* toolTip;
};

// Row i describes tabs_[i], and the layout getters use fixed indices into tabs_, so rows cannot be
// reordered alone: row 3, Water Quality Input, labels the page that layoutQuality() returns.
constexpr std::array<TabDefinition, 5> kTabs {{
    {":/icon/inspector_dash.png", "General"},
    {":/icon/settings_2.png", "Hydraulic Input"},
    {":/icon/sim_meas.png", "Hydraulic Simulation & Measurement"},
    {":/icon/inspector_quality.png", "Water Quality Input"},
    {":/icon/sensor.png", "Water Quality Simulation & Measurement"},
}};

struct RoleItem {
    EntityModelRole role;
    const char* text;
};

// Each text carries its enum value, so the display order is independent of the enum's numbering.
constexpr std::array<RoleItem, 7> kRoleItems {{
    {EntityModelRole::Unspecified, "[Unspecified]"},
    {EntityModelRole::ExistingAsset, "Existing Asset"},
    {EntityModelRole::PlannedAsset, "Planned Asset"},
    {EntityModelRole::VirtualModelOnly, "Virtual / Model-Only"},
    {EntityModelRole::BoundaryCondition, "Boundary Condition"},
    {EntityModelRole::TemporaryTesting, "Temporary / Testing"},
    {EntityModelRole::RetiredAsset, "Retired Asset"},
}};

// Stands for "no date" in an optional date edit.
const QDate kNoDate(100, 1, 1);

void setColumnSpacing(QVBoxLayout* layout)
{
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);
}

} // namespace

EntityInspectorWidget::EntityInspectorWidget(HydraulicData* data, QWidget* parent)
    : QWidget(parent), data_(data)
{
    // Comes before the icons below are loaded, as their paths start with the prefix of Qt's
    // resource system.
    zarvoRegisterResources();
    tabWidget_ = new QTabWidget(this);
    titleLabel_ = new QLabel(this);
    mainLayout_ = new QVBoxLayout(this);
    setColumnSpacing(mainLayout_);
    for (TabPage& tab : tabs_) {
        tab.scroll = new QScrollArea(this);
        tab.content = new QWidget;
        tab.column = new QVBoxLayout(tab.content);
        setColumnSpacing(tab.column);
        // Lets the content follow the viewport's width, so that word-wrapped labels can wrap to it
        // instead of the page keeping its own size.
        tab.scroll->setWidgetResizable(true);
        tab.scroll->setWidget(tab.content);
    }
    tabWidget_->setIconSize(QSize(40, 40));
    tabWidget_->tabBar()->setStyleSheet(
        QStringLiteral("QTabBar::tab{    max-width: 40px;    padding: 5px;}"));
    for (std::size_t i = 0; i < kTabs.size(); ++i) {
        const int index = tabWidget_->addTab(tabs_[i].scroll,
            resourceIcon(QString::fromLatin1(kTabs[i].icon)), QString());
        tabWidget_->setTabToolTip(index, QString::fromLatin1(kTabs[i].toolTip));
    }
    connect(tabWidget_, &QTabWidget::currentChanged, this,
        &EntityInspectorWidget::signalCurrentTabChanged);
    mainLayout_->addWidget(titleLabel_, 0);
    mainLayout_->addWidget(tabWidget_, 0);
}

EntityInspectorWidget::~EntityInspectorWidget() = default;

void EntityInspectorWidget::setCurrentTabIndex(int index)
{
    if (index >= 0 && index < tabWidget_->count())
        tabWidget_->setCurrentIndex(index);
}

void EntityInspectorWidget::setTitle(const QString& text)
{
    // The name is escaped before the bold tags go around it; a less-than sign in it could
    // otherwise be read as the start of a tag.
    titleLabel_->setText(QStringLiteral("<b>") + text.toHtmlEscaped() + QStringLiteral("</b>"));
}

void EntityInspectorWidget::addStretches()
{
    // The stretch is an ordinary item at the end of the column, so a group added afterwards would
    // land below it.
    for (const TabPage& tab : tabs_)
        tab.column->addStretch(0);
}

void EntityInspectorWidget::constrainComboWidth(QComboBox* combo, int characters)
{
    if (!combo)
        return;
    // Sizes the combo by the given character count, not by its longest item; with 14, an
    // 18-character entry such as "Last In, First Out" does not widen the inspector.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(characters);
}

void EntityInspectorWidget::constrainSpinWidth(QAbstractSpinBox* spin, int pixels)
{
    if (spin)
        spin->setMaximumWidth(pixels);
}

// Compares with the edit's own minimum, so it suits edits whose minimum is reserved for this, as
// addOptionalDateEdit arranges. A null edit also counts as no date.
std::optional<QDate> EntityInspectorWidget::optionalDate(const QDateEdit* edit) const
{
    if (!edit || edit->date() == edit->minimumDate())
        return std::nullopt;
    return edit->date();
}

void EntityInspectorWidget::setOptionalDate(QDateEdit* edit, const std::optional<QDate>& date)
{
    // An empty date becomes the minimum, which optionalDate turns back into an empty one.
    if (edit)
        edit->setDate(date.value_or(edit->minimumDate()));
}

// Empty so that kinds unaffected by the formula need no override.
void EntityInspectorWidget::onHeadlossFormulaChanged(HeadlossFormulas) {}

void EntityInspectorWidget::addGroupGeneral(const QString& name)
{
    auto* group = new GroupBoxCollapsible(QStringLiteral("General"));
    auto* grid = new QGridLayout(group);

    nameEdit_ = new QLineEdit(name);
    grid->addWidget(new QLabel(QStringLiteral("Name")), 0, 0);
    grid->addWidget(nameEdit_, 0, 1);

    modelRoleCombo_ = new QComboBox;
    addModelRoleItems(modelRoleCombo_);
    modelRoleCombo_->setToolTip(QStringLiteral(
        "Describes whether this entity represents a real asset, a planned asset, a model-only "
        "helper, a boundary condition, or a temporary/testing element."));
    grid->addWidget(new QLabel(QStringLiteral("Model Role")), 1, 0);
    grid->addWidget(modelRoleCombo_, 1, 1);

    dateAddedEdit_ = addOptionalDateEdit(
        QStringLiteral("Date the entity was added to the model. yyyy-MM-dd"));
    grid->addWidget(new QLabel(QStringLiteral("Date Added")), 2, 0);
    grid->addWidget(dateAddedEdit_, 2, 1);

    dateInstalledEdit_ = addOptionalDateEdit(
        QStringLiteral("Date the physical asset was installed. yyyy-MM-dd"));
    auto* installedLabel = new QLabel(QStringLiteral("Installation<br>Date"));
    installedLabel->setTextFormat(Qt::RichText);
    grid->addWidget(installedLabel, 3, 0);
    grid->addWidget(dateInstalledEdit_, 3, 1);

    enabledCheck_ = new QCheckBox(QStringLiteral("Enabled"));
    enabledCheck_->setChecked(true);
    grid->addWidget(enabledCheck_, 4, 0, 1, 2);

    // Goes to the second tab, Hydraulic Input, not to the first, whose tooltip also reads General.
    layoutConfiguration()->addWidget(group);
}

void EntityInspectorWidget::addModelRoleItems(QComboBox* combo)
{
    for (const RoleItem& item : kRoleItems)
        combo->addItem(QString::fromLatin1(item.text), static_cast<int>(item.role));
}

QDateEdit* EntityInspectorWidget::addOptionalDateEdit(const QString& toolTip)
{
    auto* edit = new QDateEdit;
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edit->setToolTip(toolTip);
    // The minimum is lowered before setDate because Qt's default minimum is later than kNoDate and
    // would keep it out. Qt shows the special text whenever the value equals the minimum, so a new
    // edit reads "[Not set]".
    edit->setMinimumDate(kNoDate);
    edit->setSpecialValueText(QStringLiteral("[Not set]"));
    edit->setDate(kNoDate);
    return edit;
}

void EntityInspectorWidget::addGroupNoEntitySpecificQualityInputs(const QString& kindWord)
{
    auto* group = new GroupBoxCollapsible(QStringLiteral("Water Quality Inputs"));
    auto* grid = new QGridLayout(group);
    auto* text = new QLabel(
        QStringLiteral("EPANET defines no %1-specific water-quality input parameters.").arg(kindWord));
    text->setWordWrap(true);
    grid->addWidget(text, 0, 0);
    layoutQuality()->addWidget(group);
}

void EntityInspectorWidget::addGroupAlerts()
{
    layoutOverview()->addWidget(new GroupBoxCollapsible(QStringLiteral("Alerts")));
}

void EntityInspectorWidget::addGroupHistory()
{
    auto* group = new GroupBoxCollapsible(QStringLiteral("History"));
    // Passing the group as parent installs the grid as its layout, so the pointer need not be
    // kept.
    new QGridLayout(group);
    layoutOverview()->addWidget(group);
}
