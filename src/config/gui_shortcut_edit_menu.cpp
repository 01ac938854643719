/*
 * Attaches a context menu to a widget; its single entry passes the shortcut id to the registry,
 * which announces the request by signal.
 */
#include "config/gui_shortcut_edit_menu.h"

#include "config/gui_shortcut_registry.h"

#include <QMenu>
#include <QWidget>

void installShortcutEditContextMenu(QWidget* widget, GuiShortcutId id)
{
    if (!widget)
        return;
    widget->setContextMenuPolicy(Qt::CustomContextMenu);
    // Each call adds a connection, so install once per widget: a second call would open two menus
    // per request.
    QObject::connect(widget, &QWidget::customContextMenuRequested, widget,
                     [widget, id](const QPoint& position) {
                         auto* menu = new QMenu(widget);
                         // popup() returns at once, so the menu must outlive this handler and
                         // delete itself when closed.
                         menu->setAttribute(Qt::WA_DeleteOnClose);
                         QAction* edit =
                             menu->addAction(QStringLiteral("Edit keyboard shortcut\u2026"));
                         QObject::connect(edit, &QAction::triggered, widget,
                                          [id] { guiShortcutRegistry()->requestEdit(id); });
                         menu->popup(widget->mapToGlobal(position));
                     });
}
