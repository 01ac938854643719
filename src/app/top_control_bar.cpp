/*
 * Sets up the toolbar and its project block; the bar's other groups are added to the same content
 * widget by the methods the constructor calls last. Choosing a project rebuilds the revision list,
 * and choosing a revision emits the resource path and file name stored with that item. The prompts
 * at the top of both lists are ordinary items that lead to no request.
 */
#include "app/top_control_bar.h"

#include "app/builtin_examples.h"
#include "app/top_control_bar_widgets.h"
#include "config/gui_configuration.h"
#include "resources/zarvo_resources.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Stored as item data and compared instead of the visible text, which is translated.
const QString builtinExamplesKey = QStringLiteral("builtin_examples");

QComboBox* createProjectCombo(QWidget* parent, const QString& firstItem)
{
    auto* combo = new QComboBox(parent);
    combo->setFixedSize(178, 30);
    combo->addItem(firstItem, QString());
    return combo;
}

QToolButton* createProjectButton(QWidget* parent, const QString& icon, const QString& tooltip)
{
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setIcon(QIcon(icon));
    button->setIconSize(QSize(28, 28));
    button->setFixedSize(30, 30);
    button->setToolTip(tooltip);
    button->setStyleSheet(QStringLiteral("padding: 0;"));
    return button;
}

QHBoxLayout* createRow(const QList<QWidget*>& widgets)
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    for (QWidget* widget : widgets)
        row->addWidget(widget);
    // Takes up the spare width, so the widgets keep to the start of the row.
    row->addStretch(1);
    return row;
}

} // namespace

TopControlBar::TopControlBar(QWidget* parent) : QToolBar(parent)
{
    // Must come before the controls are built, as they load their icons from resource paths.
    zarvoRegisterResources();
    content = new TopControlBarContent(this);
    setObjectName(QStringLiteral("top_control_bar"));
    setAllowedAreas(Qt::TopToolBarArea);
    setMovable(false);
    setFloatable(false);
    setContextMenuPolicy(Qt::PreventContextMenu);
    setIconSize(QSize(52, 52));
    setFixedHeight(topControlBarHeight);
    setContentsMargins(0, 0, 0, 0);
    if (layout())
        layout()->setContentsMargins(0, 0, 0, 0);
    content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    addWidget(content);
    // The units block and the quality block share the centre layout, so the order of these calls
    // is their order on the bar.
    addProjectControls();
    addFlowUnitCombo();
    addQualityHeadlossControls();
    addSimulationControls();
    addViewControls();
}

TopControlBar::~TopControlBar() = default;

void TopControlBar::addProjectControls()
{
    auto* block = new QWidget(content);
    auto* layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    projectCombo = createProjectCombo(block, tr("Select project"));
    // Without the examples the prompt is the only project, and the revision list stays disabled.
    if (guiConfiguration().examplesBuiltinEnable)
        projectCombo->addItem(tr("Examples"), builtinExamplesKey);
    revisionCombo = createProjectCombo(block, tr("Select revision"));
    revisionCombo->setEnabled(false);
    QToolButton* importButton =
        createProjectButton(block, QStringLiteral(":/icon/download_export.png"), tr("Import project"));
    connect(importButton, &QToolButton::clicked, this, &TopControlBar::signalImportProject);
    QToolButton* showButton =
        createProjectButton(block, QStringLiteral(":/icon/target.png"), tr("Show on map"));
    connect(showButton, &QToolButton::clicked, this, &TopControlBar::signalShowNetworkOnMap);

    // Connected after the lists have their first items: adding an item to an empty combo box
    // changes its current index and would call these slots too early.
    connect(projectCombo, &QComboBox::currentIndexChanged, this,
            &TopControlBar::updateRevisionControls);
    connect(revisionCombo, &QComboBox::currentIndexChanged, this, &TopControlBar::activateRevision);

    QLabel* projectCaption = createCaption(tr("Project"), block);
    QLabel* revisionCaption = createCaption(tr("Revision"), block);
    alignCaptions(projectCaption, revisionCaption);
    layout->addLayout(createRow({projectCaption, projectCombo, importButton, showButton}));
    layout->addLayout(createRow({revisionCaption, revisionCombo}));
    content->leftLayout->addWidget(block);
}

void TopControlBar::updateRevisionControls()
{
    if (!projectCombo || !revisionCombo)
        return;
    const QString key = projectCombo->currentData().toString();
    // Clearing and refilling move the current index, which would run activateRevision() on a
    // half-built list. The signals stay blocked until the method returns.
    const QSignalBlocker blocker(revisionCombo);
    revisionCombo->clear();
    revisionCombo->addItem(tr("Select revision"), QString());
    if (key == builtinExamplesKey) {
        for (const BuiltinExampleRevision& revision : builtinExampleRevisions()) {
            revisionCombo->addItem(revision.name, revision.resourcePath);
            // The path is the item's default data and the file name sits one role further;
            // activateRevision() reads both. The item just added is at count() - 1.
            revisionCombo->setItemData(revisionCombo->count() - 1, revision.fileName,
                                       Qt::UserRole + 1);
        }
    }
    // The prompt counts as one item: three revisions make 4 and enable the list, none leaves 1 and
    // disables it.
    revisionCombo->setEnabled(revisionCombo->count() > 1);
}

void TopControlBar::activateRevision()
{
    if (!revisionCombo)
        return;
    const QString resourcePath = revisionCombo->currentData(Qt::UserRole).toString();
    const QString fileName = revisionCombo->currentData(Qt::UserRole + 1).toString();
    // The prompt has no file name, so going back to it emits nothing.
    if (!resourcePath.isEmpty() && !fileName.isEmpty())
        emit signalBuiltinRevisionActivationRequested(resourcePath, fileName);
}
