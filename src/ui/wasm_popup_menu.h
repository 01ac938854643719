#pragma once

#include <QFrame>
#include <QPointer>

#include <functional>

class QPushButton;
class QTimer;
class QVBoxLayout;

// A drop-down menu made of ordinary widgets inside the owner's window (no
// popup window of its own). Sub-menus are further frames in that window,
// opened on hover. An open root menu closes on an outside press or touch,
// Escape, an activated action or application deactivation.
class WasmPopupMenu : public QFrame {
public:
    WasmPopupMenu(QWidget* owner, WasmPopupMenu* parentMenu);
    ~WasmPopupMenu() override;

    void addAction(const QString& text, std::function<void()> callback, const QString& toolTip);
    // The returned sub-menu is empty; the caller fills it.
    WasmPopupMenu* addSubMenu(const QString& title);
    void addSection(const QString& title);
    void addSeparator();
    void addWidget(QWidget* widget, int position);
    void clear();

    // Both toggle: an open menu is closed instead.
    void popup(const QPoint& globalPosition);
    void popupBelow(QWidget* anchor);
    void closeAll();
    bool isPopupVisible() const;
    void setDeleteOnClose(bool deleteOnClose);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;

private:
    void configureVisuals();
    QPushButton* makeEntryButton(const QString& text, const QString& toolTip);
    void showAtGlobalPosition(const QPoint& globalPosition);
    QRect availableParentRect() const;
    bool containsGlobalPoint(const QPoint& globalPoint) const;
    bool ownerContainsGlobalPoint(const QPoint& globalPoint) const;
    void openSubMenu(QWidget* entry, WasmPopupMenu* subMenu);
    void closeChildMenus();
    void scheduleChildMenusClose();
    void cancelPendingSubMenuClose();
    void cancelAncestorsPendingClose();
    void installRootEventFilter();
    void removeRootEventFilter();
    void onCloseTimer();
    void onEntryHovered(QPushButton* entry);
    void closeIfOutside(const QPoint& globalPoint);
    bool filterApplicationEvent(QEvent* event);

    QPointer<QWidget> owner_;
    // Guarded: sub-menus outlive their root until their deferred deletion.
    QPointer<WasmPopupMenu> parentMenu_;
    QPointer<WasmPopupMenu> rootMenu_;
    WasmPopupMenu* openSubMenu_ = nullptr;
    QWidget* openSubMenuEntry_ = nullptr;
    QVBoxLayout* layout_;
    bool deleteOnClose_ = false;
    bool applicationFilterInstalled_ = false;
    bool anchoredBelow_ = false;
    QTimer* closeTimer_;
    WasmPopupMenu* pendingClose_ = nullptr;
    // Only compared, never dereferenced: tells the menu's own entries from
    // other buttons whose events the application filter also sees.
    QList<QObject*> entryButtons_;
};
