/*
 * Shows the diagnostics of the latest simulation as a coloured list beside a details pane, under a
 * summary line. refresh() rebuilds all three from the timeline that HydraulicData holds, at
 * construction and at each signal that the timeline changed. Each entry carries only the index of
 * its diagnostic, which diagnosticAt() turns back into the diagnostic when the entry becomes
 * current or is clicked. Becoming current fills the details pane; a click also selects the entity
 * in the model. Entries whose entity was edited since the run are greyed instead of taking the
 * colour of their severity.
 */
#include "simulation/simulation_diagnostics_widget.h"

#include "model/hydraulic_data.h"

#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QMetaEnum>
#include <QPainter>
#include <QPixmap>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace {

using EntityType = HydraulicSimulationStatusEnums::EntityType;

constexpr int icon_size = 10;

// The same grey as the #808080 written in the HTML texts below (128 is hex 80), so outdated
// entries and the words about them match.
const QColor edited_colour(128, 128, 128);
const QColor success_colour(60, 150, 90);

const char* const list_style_sheet =
    "QListWidget::item { padding: 3px; border-radius: 4px; }"
    "QListWidget::item:selected { background-color: rgba(90, 140, 200, 60); "
    "border: 1px solid rgba(90, 140, 200, 150); }"
    "QListWidget::item:hover:!selected { background-color: rgba(255, 255, 255, 18); }";
// The box the style sheet puts around an entry's text; the border is the
// selected entry's only.
constexpr int item_padding = 3;
// This and the padding repeat numbers from the style sheet above; change them together, or the
// wrapping width in sizeHint() no longer fits what is painted.
constexpr int item_border = 1;

// The style sizes an entry by wrapping its text at the whole row and then
// adds the padding, but paints the text inside padding and, once selected,
// border: it wraps once more there and its last line is cut. The text is
// wrapped here where it is painted, with room for the border of selection.
class EntryDelegate : public QStyledItemDelegate {
public:
    // The list is also the parent, so the delegate is deleted with it and the pointer kept here
    // does not outlive the list.
    explicit EntryDelegate(QListWidget* list) : QStyledItemDelegate(list), list(list) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem inner(option);
        // Without a valid rectangle there is no row width to work from, and the option goes to the
        // base class as it came.
        if (option.rect.isValid()) {
            // The list paints an entry no wider than its viewport less the spacing.
            const int row = std::min(option.rect.width(), list->viewport()->width() - 2 * list->spacing());
            // With an option 250 wide, a viewport of 240 and a spacing of 3, the row is min(250,
            // 234) = 234 and the text wraps at 234 - 2 * (3 + 1) = 226. The lower bound of 0 keeps
            // a very narrow list from giving a negative width.
            inner.rect.setWidth(std::max(0, row - 2 * (item_padding + item_border)));
        }
        // The base class has already counted the padding, so only the border is added: 1 pixel on
        // each side, 2 in each direction.
        return QStyledItemDelegate::sizeHint(inner, index) + QSize(2 * item_border, 2 * item_border);
    }

private:
    QListWidget* list;
};

// Finds the enumerator by its name in the meta-object and turns the value into its key. An
// enumerator that is not registered and a value without a key both read "None", so a misspelt
// enumName shows up only as that text.
QString enumText(const char* enumName, int value)
{
    const QMetaObject& meta = HydraulicSimulationStatusEnums::staticMetaObject;
    const int index = meta.indexOfEnumerator(enumName);
    if (index < 0)
        return QStringLiteral("None");
    const char* key = meta.enumerator(index).valueToKey(value);
    return key ? QString::fromLatin1(key) : QStringLiteral("None");
}

QString severityText(HydraulicSimulationDiagnosticSeverity severity)
{
    // Works on the number, so a value outside 0 to 3 still gets a text. severityColour() and the
    // counts in refreshSummary() rest on the same numbers and must change with these.
    switch (static_cast<int>(severity)) {
    case 0:
        return QStringLiteral("Info");
    case 1:
        return QStringLiteral("Warning");
    case 2:
        return QStringLiteral("Error");
    case 3:
        return QStringLiteral("Fatal");
    default:
        return QStringLiteral("Unknown");
    }
}

// No value means that the entry keeps the list's own text colour and gets no dot; that is so for
// severity 0 and for unknown ones.
std::optional<QColor> severityColour(HydraulicSimulationDiagnosticSeverity severity)
{
    switch (static_cast<int>(severity)) {
    case 1:
        return QColor(190, 110, 0);
    case 2:
    case 3:
        return QColor(210, 0, 0);
    default:
        return std::nullopt;
    }
}

// The colour is kept as text because it goes straight into a style attribute of the summary's
// HTML.
struct Validity {
    QString text;
    QString colour;
};

// Whatever is neither 0 nor 1 counts as invalid, negative numbers included. refresh() relies on
// the same 0 before it reports success.
Validity validityText(int validity)
{
    if (validity == 0)
        return {QStringLiteral("Valid"), QStringLiteral("#15803d")};
    if (validity == 1)
        return {QStringLiteral("Partial"), QStringLiteral("#c77800")};
    return {QStringLiteral("Invalid"), QStringLiteral("#d00000")};
}

// Gives the kind under which the model can select the entity. None tells the caller that there is
// nothing to select: the diagnostic has no UUID, or its type is not one of those below.
InfrastructureEntity diagnosticInfrastructureEntity(const HydraulicSimulationDiagnostic& diagnostic,
                                                    const HydraulicData& model)
{
    const QUuid& uuid = diagnostic.entityUuid;
    if (uuid.isNull())
        return InfrastructureEntity::None;
    switch (diagnostic.entityType) {
    case EntityType::Junction:
        return InfrastructureEntity::Junction;
    case EntityType::Reservoir:
        return InfrastructureEntity::Reservoir;
    case EntityType::Tank:
        return InfrastructureEntity::Tank;
    case EntityType::Pipe:
        return InfrastructureEntity::Pipe;
    case EntityType::Pump:
        return InfrastructureEntity::Pump;
    case EntityType::Valve:
        return InfrastructureEntity::Valve;
    case EntityType::Node:
        // The diagnostic says only that it is a node, so the model is asked which kind this UUID
        // has now; when it knows none, nothing is selected. Links go the same way.
        return model.nodeEntityType(uuid).value_or(InfrastructureEntity::None);
    case EntityType::Link:
        return model.linkEntityType(uuid).value_or(InfrastructureEntity::None);
    default:
        return InfrastructureEntity::None;
    }
}

QIcon severityIndicatorIcon(const QColor& colour)
{
    QPixmap pixmap(icon_size, icon_size);
    // A new pixmap has undefined content; without the fill, the corners around the dot would show
    // it.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QBrush(colour, Qt::SolidPattern));
    painter.drawEllipse(QRect(0, 0, icon_size, icon_size));
    // Ended before the icon takes the pixmap, so that no painter is still active on it.
    painter.end();
    return QIcon(pixmap);
}

void setItemColour(QListWidgetItem* item, const QColor& colour)
{
    item->setData(Qt::ForegroundRole, QBrush(colour, Qt::SolidPattern));
    item->setData(Qt::DecorationRole, severityIndicatorIcon(colour));
}

QString itemText(const HydraulicSimulationDiagnostic& diagnostic)
{
    QString entity = enumText("EntityType", static_cast<int>(diagnostic.entityType));
    if (!diagnostic.entityId.isEmpty())
        entity += QLatin1Char(' ') + diagnostic.entityId;
    // A warning about pipe P1 gives "Warning · Pipe P1" with the message on the line below. The
    // three strings go into one arg() call, which replaces the markers in a single pass: a "%1"
    // within a message stays as it is.
    return QStringLiteral("%1 · %2\n%3")
        .arg(severityText(diagnostic.severity), entity, diagnostic.message);
}

// The value is escaped but the label is not, so labels must be text that is valid as HTML.
QString tableRow(const char* label, const QString& value)
{
    return QStringLiteral("<tr><td><b>%1</b></td><td>%2</td></tr>")
        .arg(QLatin1String(label), value.toHtmlEscaped());
}

QString detailsTable(const HydraulicSimulationDiagnostic& diagnostic)
{
    QString html = QStringLiteral("<table cellspacing=\"5\">");
    html += tableRow("Severity", severityText(diagnostic.severity));
    html += tableRow("Stage", enumText("Stage", static_cast<int>(diagnostic.stage)));
    html += tableRow("Operation", enumText("Operation", static_cast<int>(diagnostic.operation)));
    html += tableRow("Property", enumText("Property", static_cast<int>(diagnostic.property)));
    html += tableRow("Object type", enumText("EntityType", static_cast<int>(diagnostic.entityType)));
    html += tableRow("Object ID", diagnostic.entityId);
    html += tableRow("Object UUID", diagnostic.entityUuid.toString(QUuid::WithoutBraces));
    html += tableRow("Backend", diagnostic.backend);
    html += tableRow("Backend operation", diagnostic.backendFunction);
    html += tableRow("Backend code", QString::number(diagnostic.backendCode));
    return html + QStringLiteral("</table>");
}

// Builds the page from the message, the table and the optional parts. Texts from the diagnostic
// are escaped here or in tableRow(), since the browser would read a "<" in them as markup.
QString detailsHtml(const HydraulicSimulationDiagnostic& diagnostic, bool edited)
{
    QString html;
    if (edited)
        html += QStringLiteral("<p style=\"color:#808080; font-weight:600;\">Outdated diagnostic — "
                               "this entity has been edited since this simulation.</p>");
    html += QStringLiteral("<h3>%1</h3>").arg(diagnostic.message.toHtmlEscaped());
    html += detailsTable(diagnostic);
    if (!diagnostic.backendMessage.isEmpty())
        html += QStringLiteral("<p><b>Backend message</b><br>%1</p>")
                    .arg(diagnostic.backendMessage.toHtmlEscaped());
    if (!diagnostic.details.isEmpty()) {
        html += QStringLiteral("<p><b>Details</b><ul>");
        for (const QString& detail : diagnostic.details)
            html += QStringLiteral("<li>%1</li>").arg(detail.toHtmlEscaped());
        html += QStringLiteral("</ul></p>");
    }
    return html;
}

} // namespace

SimulationDiagnosticsWidget::SimulationDiagnosticsWidget(HydraulicData* hydraulicData,
                                                         QWidget* parent)
    : QWidget(parent), hydraulicData(hydraulicData)
{
    // The order matters: connectSignals() needs the widgets, and refresh() needs the connections,
    // because the row it makes current fills the details pane through the signal.
    buildLayout();
    connectSignals();
    refresh();
}

SimulationDiagnosticsWidget::~SimulationDiagnosticsWidget() = default;

void SimulationDiagnosticsWidget::buildLayout()
{
    setMinimumSize(620, 460);
    auto* layout = new QVBoxLayout(this);

    summaryLabel = new QLabel(this);
    summaryLabel->setTextFormat(Qt::RichText);
    summaryLabel->setWordWrap(false);
    summaryLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    summaryLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    // Room for two lines and 12 pixels, 44 for a line spacing of 16: the outdated summary has one
    // line break, and wrapping is off.
    summaryLabel->setMaximumHeight(2 * summaryLabel->fontMetrics().lineSpacing() + 12);
    layout->addWidget(summaryLabel);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    diagnosticsList = new QListWidget(splitter);
    diagnosticsList->setSelectionMode(QAbstractItemView::SingleSelection);
    diagnosticsList->setWordWrap(true);
    diagnosticsList->setTextElideMode(Qt::ElideNone);
    diagnosticsList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    diagnosticsList->setSpacing(3);
    diagnosticsList->setMinimumWidth(220);
    diagnosticsList->setMaximumWidth(300);
    diagnosticsList->setIconSize(QSize(icon_size, icon_size));
    diagnosticsList->setStyleSheet(QString::fromLatin1(list_style_sheet));
    diagnosticsList->setItemDelegate(new EntryDelegate(diagnosticsList));

    detailsBrowser = new QTextBrowser(splitter);
    detailsBrowser->setOpenExternalLinks(false);
    detailsBrowser->setMinimumWidth(340);

    splitter->addWidget(diagnosticsList);
    splitter->addWidget(detailsBrowser);
    splitter->setChildrenCollapsible(false);
    // Extra width goes to the details pane. The starting widths keep to the limits above: 250 lies
    // between 220 and 300, and 430 is over 340.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({250, 430});
    layout->addWidget(splitter);
}

void SimulationDiagnosticsWidget::connectSignals()
{
    // Follows the current entry however it changes, by mouse, keyboard or refresh().
    connect(diagnosticsList, &QListWidget::currentItemChanged, this,
            [this](QListWidgetItem* current, QListWidgetItem*) {
                if (!current)
                    detailsBrowser->clear();
                else
                    showDiagnosticDetails(current->data(Qt::UserRole).toInt());
            });
    // Selecting in the model hangs on the click alone, so the row that refresh() makes current
    // leaves the user's selection in the network as it was.
    connect(diagnosticsList, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        selectDiagnosticEntity(item->data(Qt::UserRole).toInt());
    });
    if (hydraulicData)
        connect(hydraulicData, &HydraulicData::signalSimulationResultTimelineChanged, this,
                [this](bool) { refresh(); });
}

void SimulationDiagnosticsWidget::refresh()
{
    // Read before the list is cleared, which drops the current row. It is a position, not a
    // diagnostic: after a new run the same row may hold another one.
    const int rememberedRow = diagnosticsList->currentRow();
    summaryLabel->clear();
    diagnosticsList->clear();
    detailsBrowser->clear();
    // Without a model or a result, the three views stay empty.
    if (!hydraulicData || !hydraulicData->simulationResultTimeline())
        return;

    const bool stale = hydraulicData->simulationDiagnosticsStale();
    refreshSummary(stale);
    addDiagnosticItems();
    const int count = diagnosticsList->count();
    if (count > 0) {
        // With 3 entries, a remembered row 2 is kept, while row 4, or -1 for no current row, falls
        // back to the first.
        const bool keep = rememberedRow >= 0 && rememberedRow < count;
        diagnosticsList->setCurrentRow(keep ? rememberedRow : 0);
        return;
    }
    // An empty list alone does not mean success: the result must also be valid and not outdated.
    // Otherwise only the summary tells how things stand.
    if (!stale && hydraulicData->simulationResultTimeline()->validity == 0)
        addSuccessItem();
}

// Needs a timeline, which refresh() has checked. Diagnostics of edited entities still count as
// errors or warnings, and are counted a second time as edited.
void SimulationDiagnosticsWidget::refreshSummary(bool stale)
{
    const HydraulicSimulationResultTimeline& timeline = *hydraulicData->simulationResultTimeline();
    int errors = 0;
    int warnings = 0;
    int edited = 0;
    for (const HydraulicSimulationDiagnostic& diagnostic : timeline.diagnostics) {
        const int severity = static_cast<int>(diagnostic.severity);
        // Fatal (3) counts as an error: severities 0, 1, 2 and 3 give two errors and one warning.
        errors += severity == 2 || severity == 3 ? 1 : 0;
        warnings += severity == 1 ? 1 : 0;
        edited += hydraulicData->simulationDiagnosticEntityStale(diagnostic.entityUuid) ? 1 : 0;
    }
    // For an outdated result the validity is left out and the number of edited diagnostics shown
    // in its place.
    if (stale) {
        summaryLabel->setText(
            QStringLiteral(
                "<b>Status:</b> <span style=\"color:#808080; font-weight:600;\">OUTDATED</span> "
                "&nbsp;·&nbsp; Network edited since this simulation<br><b>Errors:</b> "
                "<span style=\"color:#d00000; font-weight:600;\">%1</span> &nbsp;·&nbsp; "
                "<b>Warnings:</b> <span style=\"color:#c77800; font-weight:600;\">%2</span> "
                "&nbsp;·&nbsp; <b>Edited diagnostics:</b> "
                "<span style=\"color:#808080; font-weight:600;\">%3</span>")
                .arg(errors)
                .arg(warnings)
                .arg(edited));
        return;
    }
    const Validity validity = validityText(timeline.validity);
    // The first arg() call fills %1 and %2 with the colour and the text; the next two fill %3 and
    // %4 with the counts.
    summaryLabel->setText(
        QStringLiteral(
            "<b>Result validity:</b> <span style=\"color:%1; font-weight:600;\">%2</span> "
            "&nbsp;·&nbsp; <b>Errors:</b> <span style=\"color:#d00000; font-weight:600;\">%3</span> "
            "&nbsp;·&nbsp; <b>Warnings:</b> <span style=\"color:#c77800; font-weight:600;\">%4</span>")
            .arg(validity.colour, validity.text)
            .arg(errors)
            .arg(warnings));
}

void SimulationDiagnosticsWidget::addDiagnosticItems()
{
    const QList<HydraulicSimulationDiagnostic>& diagnostics =
        hydraulicData->simulationResultTimeline()->diagnostics;
    for (qsizetype index = 0; index < diagnostics.size(); ++index) {
        const HydraulicSimulationDiagnostic& diagnostic = diagnostics.at(index);
        // Made with the list as its parent, the entry is appended to it and deleted by the list's
        // clear().
        auto* item = new QListWidgetItem(itemText(diagnostic), diagnosticsList);
        // Ties the entry to its diagnostic by position, which holds as long as the timeline does;
        // the change signal has the entries made anew.
        item->setData(Qt::UserRole, static_cast<int>(index));
        // Being edited outweighs severity: even an error turns grey once its entity has changed.
        const std::optional<QColor> colour =
            hydraulicData->simulationDiagnosticEntityStale(diagnostic.entityUuid)
                ? std::optional<QColor>(edited_colour)
                : severityColour(diagnostic.severity);
        if (colour)
            setItemColour(item, *colour);
    }
}

void SimulationDiagnosticsWidget::addSuccessItem()
{
    auto* item = new QListWidgetItem(QStringLiteral("No issues · Simulation completed successfully"),
                                     diagnosticsList);
    // The entry has no index of its own, so a click on it reads 0; diagnosticAt(0) finds nothing
    // in the empty list, and the text set below stays.
    item->setFlags(item->flags() & ~Qt::ItemIsSelectable);
    setItemColour(item, success_colour);
    // The colour's name() gives the form that HTML takes: 60, 150, 90 becomes #3c965a.
    detailsBrowser->setHtml(
        QStringLiteral("<p style=\"color:%1; font-weight:600; font-size:14px;\">Simulation "
                       "completed successfully</p><p>No errors or warnings were reported for "
                       "this run.</p>")
            .arg(success_colour.name()));
}

// Null when there is no result or the index lies outside its diagnostics. The pointer leads into
// the timeline, so use it at once and do not keep it across a change of the result.
const HydraulicSimulationDiagnostic* SimulationDiagnosticsWidget::diagnosticAt(int index) const
{
    if (!hydraulicData || !hydraulicData->simulationResultTimeline())
        return nullptr;
    const QList<HydraulicSimulationDiagnostic>& diagnostics =
        hydraulicData->simulationResultTimeline()->diagnostics;
    if (index < 0 || index >= diagnostics.size())
        return nullptr;
    return &diagnostics.at(index);
}

void SimulationDiagnosticsWidget::showDiagnosticDetails(int index)
{
    const HydraulicSimulationDiagnostic* diagnostic = diagnosticAt(index);
    if (!diagnostic)
        return;
    // Asked anew each time the details are shown, so the outdated notice follows the model's state
    // at that moment.
    const bool edited = hydraulicData->simulationDiagnosticEntityStale(diagnostic->entityUuid);
    detailsBrowser->setHtml(detailsHtml(*diagnostic, edited));
}

void SimulationDiagnosticsWidget::selectDiagnosticEntity(int index)
{
    const HydraulicSimulationDiagnostic* diagnostic = diagnosticAt(index);
    if (!diagnostic)
        return;
    // A diagnostic that leads to no entity leaves the model's selection unchanged; its details are
    // shown all the same.
    const InfrastructureEntity kind = diagnosticInfrastructureEntity(*diagnostic, *hydraulicData);
    if (kind != InfrastructureEntity::None && !diagnostic->entityUuid.isNull())
        hydraulicData->setSelectedUuid(kind, diagnostic->entityUuid);
}
