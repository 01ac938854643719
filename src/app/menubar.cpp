/*
 * Builds both menus once, in the constructor, and turns picks into the class's signals without
 * keeping any map state. The zoom entries forward their trigger directly, while the imagery
 * entries share addProviderAction, which binds each one to its provider.
 */
#include "app/menubar.h"

#include <QActionGroup>
#include <QIcon>
#include <QMenu>

MenuBar::MenuBar()
    : QMenuBar(nullptr)
{
    addFileMenu();
    addMapMenu();
}

void MenuBar::addFileMenu()
{
    QMenu* menu = addMenu(QStringLiteral("File"));
    menu->addAction(QIcon::fromTheme(QStringLiteral("document-save")), QStringLiteral("Export"));
}

void MenuBar::addMapMenu()
{
    QMenu* menu = addMenu(QStringLiteral("Map"));
    auto* zoomIn = new QAction(QStringLiteral("Zoom In"), this);
    connect(zoomIn, &QAction::triggered, this, &MenuBar::signalMapZoomIn);
    auto* zoomOut = new QAction(QStringLiteral("Zoom Out"), this);
    connect(zoomOut, &QAction::triggered, this, &MenuBar::signalMapZoomOut);
    menu->addAction(zoomIn);
    menu->addAction(zoomOut);
    menu->addSeparator();

    auto* providers = new QActionGroup(this);
    providers->setExclusive(true);
    QAction* satellite = addProviderAction(providers, QStringLiteral("ArcGIS SAT"), MapProvider::Satellite);
    QAction* street = addProviderAction(providers, QStringLiteral("OpenStreetMap"), MapProvider::StreetMap);
    QAction* topographic
        = addProviderAction(providers, QStringLiteral("OpenTopoMap"), MapProvider::TopographicMap);
    // setChecked emits toggled but not triggered, so this initial mark sends no signalMapChange;
    // whoever owns the map has to start with satellite imagery on its own.
    satellite->setChecked(true);
    menu->addActions({satellite, topographic, street});
}

QAction* MenuBar::addProviderAction(QActionGroup* group, const QString& text, MapProvider provider)
{
    auto* action = new QAction(text, this);
    action->setCheckable(true);
    group->addAction(action);
    // The provider is captured by value, since triggered carries only the checked state.
    connect(action, &QAction::triggered, this, [this, provider] { emit signalMapChange(provider); });
    return action;
}
