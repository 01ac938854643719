#include "app/top_control_bar.h"

#include "app/builtin_examples.h"
#include "config/gui_configuration.h"
#include "resources/zarvo_resources.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString builtinExamplesKey = QStringLiteral("builtin_examples");
constexpr int barHeight = 62;
constexpr int groupEdgeMargin = 10;
constexpr int groupGap = 14;

// Three groups of controls placed by hand: left and right hug the edges,
// the centre group is centred in the bar as far as its neighbours allow.
class TopControlBarContent : public QWidget {
public:
    explicit TopControlBarContent(QWidget* parent) : QWidget(parent)
    {
        for (QWidget** group : {&left, &centre, &right}) {
            *group = new QWidget(this);
            auto* layout = new QHBoxLayout(*group);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->setSpacing(10);
        }
        leftLayout = static_cast<QHBoxLayout*>(left->layout());
        centreLayout = static_cast<QHBoxLayout*>(centre->layout());
        rightLayout = static_cast<QHBoxLayout*>(right->layout());
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setMinimumHeight(barHeight);
    }

    QSize sizeHint() const override
    {
        const int width = left->sizeHint().width() + centre->sizeHint().width()
                          + right->sizeHint().width() + 64;
        return {width, barHeight};
    }

    QWidget* left = nullptr;
    QWidget* centre = nullptr;
    QWidget* right = nullptr;
    QHBoxLayout* leftLayout = nullptr;
    QHBoxLayout* centreLayout = nullptr;
    QHBoxLayout* rightLayout = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        const int w = width();
        const QSize a = left->sizeHint();
        const QSize b = centre->sizeHint();
        const QSize c = right->sizeHint();
        place(left, groupEdgeMargin, a);
        place(right, w - groupEdgeMargin - c.width(), c);
        const int lo = a.width() + groupEdgeMargin + groupGap;
        const int hi = w - groupEdgeMargin - groupGap - b.width() - c.width();
        place(centre, lo > hi ? lo : std::clamp((w - b.width()) / 2, lo, hi), b);
    }

private:
    void place(QWidget* group, int x, const QSize& hint)
    {
        const int free = height() - hint.height();
        group->setGeometry(x, free >= 2 ? free / 2 : 0, hint.width(), hint.height());
    }
};

QLabel* createCaption(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    if (font.pointSize() > 0)
        font.setPointSize(std::max(font.pointSize() - 2, 8));
    else
        font.setPixelSize(10);
    label->setFont(font);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QPalette palette = label->palette();
    palette.setBrush(QPalette::All, QPalette::WindowText,
                     QBrush(palette.color(QPalette::PlaceholderText)));
    label->setPalette(palette);
    return label;
}

// Two captions heading the rows of one block share a width, so the controls
// behind them line up.
void alignCaptions(QLabel* first, QLabel* second)
{
    const int width = std::max(first->sizeHint().width(), second->sizeHint().width());
    first->setFixedWidth(width);
    second->setFixedWidth(width);
}

// Half a bar row: two of these stacked fill one 54 px row.
[[maybe_unused]] void configureStackedToolbarIconButton(QAbstractButton* button)
{
    button->setFixedSize(27, 27);
    button->setIconSize(QSize(25, 25));
    button->setStyleSheet(QStringLiteral("padding: 0;"));
}

// "Ctrl+R" becomes "[Ctrl]+[R]".
[[maybe_unused]] QString shortcutTooltipToken(const QString& text)
{
    QStringList tokens;
    for (const QString& part : text.split(QLatin1Char('+'), Qt::SkipEmptyParts))
        tokens.append(QStringLiteral("[%1]").arg(part.trimmed()));
    return tokens.join(QLatin1Char('+'));
}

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
    row->addStretch(1);
    return row;
}

} // namespace

TopControlBar::TopControlBar(QWidget* parent) : QToolBar(parent)
{
    zarvoRegisterResources();
    content = new TopControlBarContent(this);
    setObjectName(QStringLiteral("top_control_bar"));
    setAllowedAreas(Qt::TopToolBarArea);
    setMovable(false);
    setFloatable(false);
    setContextMenuPolicy(Qt::PreventContextMenu);
    setIconSize(QSize(52, 52));
    setFixedHeight(barHeight);
    setContentsMargins(0, 0, 0, 0);
    if (layout())
        layout()->setContentsMargins(0, 0, 0, 0);
    content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    addWidget(content);
    addProjectControls();
}

TopControlBar::~TopControlBar() = default;

void TopControlBar::addProjectControls()
{
    auto* block = new QWidget(content);
    auto* layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    projectCombo = createProjectCombo(block, tr("Select project"));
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

    connect(projectCombo, &QComboBox::currentIndexChanged, this,
            &TopControlBar::updateRevisionControls);
    connect(revisionCombo, &QComboBox::currentIndexChanged, this, &TopControlBar::activateRevision);

    QLabel* projectCaption = createCaption(tr("Project"), block);
    QLabel* revisionCaption = createCaption(tr("Revision"), block);
    alignCaptions(projectCaption, revisionCaption);
    layout->addLayout(createRow({projectCaption, projectCombo, importButton, showButton}));
    layout->addLayout(createRow({revisionCaption, revisionCombo}));
    static_cast<TopControlBarContent*>(content)->leftLayout->addWidget(block);
}

void TopControlBar::updateRevisionControls()
{
    if (!projectCombo || !revisionCombo)
        return;
    const QString key = projectCombo->currentData().toString();
    const QSignalBlocker blocker(revisionCombo);
    revisionCombo->clear();
    revisionCombo->addItem(tr("Select revision"), QString());
    if (key == builtinExamplesKey) {
        for (const BuiltinExampleRevision& revision : builtinExampleRevisions()) {
            revisionCombo->addItem(revision.name, revision.resourcePath);
            revisionCombo->setItemData(revisionCombo->count() - 1, revision.fileName,
                                       Qt::UserRole + 1);
        }
    }
    revisionCombo->setEnabled(revisionCombo->count() > 1);
}

void TopControlBar::activateRevision()
{
    if (!revisionCombo)
        return;
    const QString resourcePath = revisionCombo->currentData(Qt::UserRole).toString();
    const QString fileName = revisionCombo->currentData(Qt::UserRole + 1).toString();
    if (!resourcePath.isEmpty() && !fileName.isEmpty())
        emit signalBuiltinRevisionActivationRequested(resourcePath, fileName);
}
