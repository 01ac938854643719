#pragma once

#include <QIcon>
#include <QWidget>

#include <functional>
#include <vector>

class QStackedLayout;

// The hand-painted icon bar beside the page stack: one entry per page, in a
// group filling from the top or one filling from the bottom. Titles appear
// only as tooltips. Activation is reported through a function object.
class MainNavigationBar : public QWidget {
public:
    explicit MainNavigationBar(QWidget* parent = nullptr);
    ~MainNavigationBar() override;

    void addEntry(int pageIndex, const QIcon& icon, const QString& title, int placement);
    // Marks the page shown as selected; true when that changed.
    bool setCurrentPage(int pageIndex);
    void setActivation(std::function<void(int)> activation);

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct NavigationEntry;

    int entryHeight() const;
    QRect entryRect(int position) const;
    int entryAt(const QPoint& point) const;
    int entryShowingCurrentPage() const;
    void paintEntry(QPainter& painter, int position) const;
    void clearHover();

    std::vector<NavigationEntry> entries_;
    int currentPage_ = -1;
    int hoverEntry_ = -1;
    int focusEntry_ = -1;
    std::function<void(int)> activation_;
};

// The main window's central widget: the navigation bar on the left and a
// stack of pages, one shown at a time.
class MainNavigationWidget : public QWidget {
    Q_OBJECT

public:
    enum Placement { Top = 0, Bottom = 1 };

    explicit MainNavigationWidget(QWidget* parent = nullptr);

    // Returns the page index, or -1 for a null page.
    int addPage(QWidget* page, const QIcon& icon, const QString& title, Placement placement);
    void setCurrentIndex(int index);
    int count() const;
    int currentIndex() const;
    QWidget* currentWidget() const;

signals:
    void currentChanged(int index);

private:
    MainNavigationBar* bar_;
    QWidget* stackHost_;
    QStackedLayout* stack_;
};
