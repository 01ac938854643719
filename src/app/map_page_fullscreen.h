#pragma once

#include <functional>

class MapBgfxSurface;
class QLayout;
class QShortcut;
class QWidget;

// What the two map pages share to take their map into and out of full
// screen: the map host widget leaves the page as a window of its own and
// comes back to the end of the page's layout.

// The full-screen key, a child of the host: bound to the registry's map
// full-screen shortcut and following its changes, enabled only while
// rendererReady() holds and no key editor captures keys. Starts disabled;
// the page connects activated() and enables it once its renderer runs.
QShortcut* createMapFullscreenShortcut(QWidget* host, std::function<bool()> rendererReady);

// Makes the host a full-screen window where it stood on screen, or puts it
// back into the page at the end of its layout. The surface, when there is
// one, keeps its native window across the change, shows the HUD's full-screen
// state and takes the keys again.
void switchMapHostFullScreen(bool on, QWidget* host, QWidget* page, QLayout* pageLayout,
                             MapBgfxSurface* surface);
