/*
 * Builds a dock around a fixed HTML help page and derives its visibility from three independent
 * flags. Each setter stores its flag and reapplies the combined result through updateVisibility,
 * so the setters may be called in any order. Closing the dock clears the requested flag and
 * announces it, so later changes of the other two flags do not bring the guide back. The
 * constructor does not apply the flags itself; that first happens when a setter or
 * updateVisibility is called.
 */
#include "map/canvas/map_editor_guide_dock.h"

#include <QCloseEvent>
#include <QTextBrowser>

namespace {

constexpr int kDockWidth = 380;
constexpr int kDocumentMargin = 12;

QString guideHtml()
{
    // The adjacent literals join with nothing between them, so a piece that breaks inside a
    // sentence must end in its own space, as before "node." in the pipes entry.
    return QStringLiteral(
        "<h2>Map Editor Controls</h2>"
        "<p><b>Left mouse:</b> navigate and select.<br>"
        "<b>Right mouse:</b> place and edit.</p>"
        "<h3>Navigate and select</h3><ul>"
        "<li><b>Left-drag map:</b> pan.</li>"
        "<li><b>Mouse wheel:</b> zoom in/out.</li>"
        "<li><b>Left-click:</b> select an element.</li>"
        "<li><b>Shift + left-click:</b> add or remove an element from the selection.</li>"
        "<li><b>Select tool + right-drag map:</b> rectangle selection.</li>"
        "<li><b>Del:</b> delete selected elements.</li>"
        "</ul>"
        "<h3>Place elements</h3><ul>"
        "<li><b>Nodes:</b> choose a node tool, then right-click the map.</li>"
        "<li><b>Pipes:</b> right-click the start node, optional bend points, then the end "
        "node.</li>"
        "<li><b>Pumps and valves:</b> right-click the two nodes to connect.</li>"
        "<li><b>Demand points:</b> place the point, then right-click it and choose "
        "<i>Attach to network</i>; right-click a junction or any position on a pipe.</li>"
        "</ul>"
        "<h3>Edit elements</h3><ul>"
        "<li><b>Right-click an element:</b> open its editing menu.</li>"
        "<li><b>Right-click a pipe segment:</b> add a vertex.</li>"
        "<li><b>Right-click a pipe vertex:</b> move, delete, or convert it to a junction.</li>"
        "<li><b>Demand-point attachment:</b> attachment lines and handles stay visible; "
        "right-click a handle to move, reattach, detach, or convert a pipe attachment to a "
        "junction.</li>"
        "<li>After choosing a move action, <b>right-click to confirm</b>.</li>"
        "<li>During an entity, pipe-vertex, or demand-point attachment move, press "
        "<b>Esc</b> to cancel.</li>"
        "</ul>"
        "<p><b>Esc:</b> cancel the active action; otherwise return to selection mode.</p>");
}

QTextBrowser* newGuideBrowser(QWidget* parent)
{
    auto* browser = new QTextBrowser(parent);
    browser->setReadOnly(true);
    // Keeps a click on a link from navigating away from the help text, which is set once and not
    // reloaded.
    browser->setOpenLinks(false);
    browser->setOpenExternalLinks(false);
    browser->setFrameShape(QFrame::NoFrame);
    // Lines wrap at the widget's width by default, so no sideways scrolling is needed.
    browser->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    browser->setTextInteractionFlags(Qt::TextSelectableByMouse);
    browser->document()->setDocumentMargin(kDocumentMargin);
    browser->setHtml(guideHtml());
    return browser;
}

} // namespace

MapEditorGuideDock::MapEditorGuideDock(QWidget* parent)
    : QDockWidget(tr("Map Editor Guide"), parent)
{
    setMinimumWidth(kDockWidth);
    // The minimum only prevents a narrower dock; this sets the starting width and leaves the
    // height as it is.
    resize(kDockWidth, height());
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                QDockWidget::DockWidgetFloatable);
    // The dock is the browser's parent, so the browser is destroyed with it.
    setWidget(newGuideBrowser(this));
}

bool MapEditorGuideDock::shouldBeVisible() const
{
    // With the initial flags false, true and true, the first setMapEditorActive(true) is enough to
    // show the guide.
    return mapEditorActive && editNetworkSectionActive && requestedVisible;
}

void MapEditorGuideDock::updateVisibility()
{
    setVisible(shouldBeVisible());
}

void MapEditorGuideDock::setMapEditorActive(bool active)
{
    mapEditorActive = active;
    updateVisibility();
}

void MapEditorGuideDock::setEditNetworkSectionActive(bool active)
{
    editNetworkSectionActive = active;
    updateVisibility();
}

// Does not emit requestedVisibilityChanged, so a control that both calls this and listens to the
// signal gets no echo.
void MapEditorGuideDock::setRequestedVisible(bool visible)
{
    requestedVisible = visible;
    updateVisibility();
}

void MapEditorGuideDock::closeEvent(QCloseEvent* event)
{
    // Cleared before the signal, so a listener that queries shouldBeVisible already gets false.
    requestedVisible = false;
    emit requestedVisibilityChanged(false);
    QDockWidget::closeEvent(event);
}
