/*
 * Posts wheel notches over input fields while a FieldWheelGuard exists and checks who takes them:
 * the field, the panel around it, or nobody. Most tests run every entry of fieldCases through a
 * fixture that puts the field in a scrollable panel or straight in a window. Wheel events are
 * posted, so results are polled with spinUntil and not read at once. Each fixture owns its guard
 * and shows its window, and the tests wait until that window is active before they send input.
 */
#include "ui/field_wheel_guard.h"

#include "spin_until.h"
#include "wheel_notches.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

namespace {

using zarvo::test::postWheelNotches;

// Hides the widget type from the tests: make returns a new field without a parent, which the
// fixture's layout then hands to a parent, and value gives its state as text, so all fields
// compare alike.
struct FieldCase {
    const char* name;
    std::function<QWidget*()> make;
    std::function<QString(QWidget*)> value;
};

// This array is initialised before main, when no QApplication exists yet, so it holds functions
// that create widgets and not the widgets themselves. The starting values leave room to step: the
// combo box, for instance, begins at the second of three entries.
const FieldCase fieldCases[] = {
    {"spin box",
        [] {
            auto* box = new QDoubleSpinBox;
            box->setValue(5.0);
            return box;
        },
        [](QWidget* w) { return static_cast<QDoubleSpinBox*>(w)->text(); }},
    {"date edit", [] { return new QDateEdit(QDate(2020, 6, 15)); },
        [](QWidget* w) { return static_cast<QDateEdit*>(w)->text(); }},
    {"combo box",
        [] {
            auto* combo = new QComboBox;
            combo->addItems({"first", "second", "third"});
            combo->setCurrentIndex(1);
            return combo;
        },
        [](QWidget* w) { return static_cast<QComboBox*>(w)->currentText(); }},
    {"slider",
        [] {
            auto* slider = new QSlider(Qt::Horizontal);
            slider->setValue(50);
            return slider;
        },
        [](QWidget* w) { return QString::number(static_cast<QSlider*>(w)->value()); }},
};

// A field at the top of a panel far taller than its window.
struct Panel {
    explicit Panel(const FieldCase& c)
    {
        auto* layout = new QVBoxLayout(&window);
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        field = c.make();
        // Placed before the field so that Tab moves from here to the field, which is how the tests
        // give it focus.
        column->addWidget(name);
        column->addWidget(field);
        // Far more than the 300 px window, so the panel's scroll bar has a range to move in.
        column->addSpacing(2000);
        // Called only after the column is filled: the content takes its size hint at this point
        // and would otherwise come out too small to scroll.
        scroll->setWidget(content);
        layout->addWidget(scroll);
        window.resize(300, 300);
        window.show();
        // Keyboard focus goes only to widgets in the active window, so the focus checks depend on
        // this.
        QApplication::setActiveWindow(&window);
    }

    QScrollBar* bar() const { return scroll->verticalScrollBar(); }

    // Declared first and so destroyed last, which keeps the guard in place until the window and
    // its fields are gone.
    FieldWheelGuard guard {nullptr};
    QWidget window;
    QScrollArea* scroll = new QScrollArea(&window);
    QLineEdit* name = new QLineEdit;
    QWidget* field = nullptr;
};

// A window counts the wheel that reaches it.
class WheelCountingWindow : public QWidget {
public:
    int wheels = 0;

protected:
    void wheelEvent(QWheelEvent* event) override
    {
        // Counting here reveals a wheel event that the field passed on to its parent. Accepting it
        // ends its way.
        ++wheels;
        event->accept();
    }
};

// A field straight in a window, as on a tool bar or in a dialog; the name
// field is the one before it in the tab order.
struct Bare {
    explicit Bare(const FieldCase& c)
    {
        auto* layout = new QVBoxLayout(&window);
        field = c.make();
        layout->addWidget(name);
        layout->addWidget(field);
        window.resize(300, 120);
        window.show();
        QApplication::setActiveWindow(&window);
    }

    FieldWheelGuard guard {nullptr};
    WheelCountingWindow window;
    QLineEdit* name = new QLineEdit;
    QWidget* field = nullptr;
};

// A table of few rows and many columns at the top of a tall panel: it can
// scroll sideways only.
struct PanelWithTable {
    PanelWithTable()
    {
        auto* layout = new QVBoxLayout(&window);
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        // High enough for the two rows, so the table has no vertical scrolling of its own, while
        // its twelve columns are wider than the window. The test asserts both before it starts.
        table->setMinimumHeight(170);
        table->setCellWidget(0, 1, new QComboBox);
        column->addWidget(table);
        column->addSpacing(2000);
        scroll->setWidget(content);
        scroll->setWidgetResizable(true);
        layout->addWidget(scroll);
        window.resize(300, 300);
        window.show();
        QApplication::setActiveWindow(&window);
    }

    QScrollBar* bar() const { return scroll->verticalScrollBar(); }
    QScrollBar* sideways() const { return table->horizontalScrollBar(); }

    FieldWheelGuard guard {nullptr};
    QWidget window;
    QScrollArea* scroll = new QScrollArea(&window);
    QTableWidget* table = new QTableWidget(2, 12);
};

} // namespace

TEST(FieldWheelGuardTest, WithoutFocusTheWheelScrollsThePanelAndLeavesTheField)
{
    for (const FieldCase& c : fieldCases) {
        SCOPED_TRACE(c.name);
        Panel panel(c);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&panel.window));
        const QString before = c.value(panel.field);

        postWheelNotches(panel.field, -1);
        // Waiting for the panel to move first proves that the wheel was handled, so the unchanged
        // value below is not just an event still in the queue.
        EXPECT_TRUE(spinUntil([&] { return panel.bar()->value() > 0; }, 20000));
        EXPECT_EQ(c.value(panel.field), before);
        EXPECT_FALSE(panel.field->hasFocus()) << "the wheel gave the field its focus";
    }
}

// Tabbed into, a field steps by the wheel and the panel stays.
TEST(FieldWheelGuardTest, AFocusedFieldTakesTheWheel)
{
    for (const FieldCase& c : fieldCases) {
        SCOPED_TRACE(c.name);
        Panel panel(c);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&panel.window));
        // Focus is brought in by keyboard from the neighbouring field, so the field itself is
        // never clicked and its value can change only through the wheel.
        QTest::mouseClick(panel.name, Qt::LeftButton);
        QTest::keyClick(panel.name, Qt::Key_Tab);
        ASSERT_TRUE(spinUntil([&] { return panel.field->hasFocus(); }));
        const QString before = c.value(panel.field);

        postWheelNotches(panel.field, -1);
        ASSERT_TRUE(spinUntil([&] { return c.value(panel.field) != before; }));
        EXPECT_EQ(panel.bar()->value(), 0);
    }
}

// Outside a panel nothing scrolls: the wheel over a field without focus is
// dropped. Tabbed into, the field steps as before.
TEST(FieldWheelGuardTest, OutsideAPanelTheFieldTakesTheWheelOnlyWithFocus)
{
    for (const FieldCase& c : fieldCases) {
        SCOPED_TRACE(c.name);
        Bare bare(c);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&bare.window));
        const QString before = c.value(bare.field);

        // Nothing visible is expected to change here, so there is no state to wait for. The
        // returned flag tells when the event has been dealt with; without it the checks could pass
        // before it arrives.
        const auto handled = postWheelNotches(bare.field, -1);
        ASSERT_TRUE(spinUntil([&] { return *handled; }));
        EXPECT_EQ(c.value(bare.field), before);
        EXPECT_FALSE(bare.field->hasFocus()) << "the wheel gave the field its focus";
        EXPECT_EQ(bare.window.wheels, 0) << "the wheel went on past the field";

        QTest::mouseClick(bare.name, Qt::LeftButton);
        QTest::keyClick(bare.name, Qt::Key_Tab);
        ASSERT_TRUE(spinUntil([&] { return bare.field->hasFocus(); }));
        postWheelNotches(bare.field, -1);
        EXPECT_TRUE(spinUntil([&] { return c.value(bare.field) != before; }));
    }
}

// A field that only changes a view keeps the toolkit's wheel; its neighbour
// does not.
TEST(FieldWheelGuardTest, AFieldKeptForTheWheelStepsWithoutFocus)
{
    for (const FieldCase& c : fieldCases) {
        SCOPED_TRACE(c.name);
        Bare bare(c);
        QWidget* kept = c.make();
        // Exempts this one field. The fixture's own field, of the same type and in the same
        // window, stays under the guard and serves as the comparison.
        keepWheelWithoutFocus(kept);
        bare.window.layout()->addWidget(kept);
        kept->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&bare.window));
        const QString before = c.value(kept);
        const QString neighbour = c.value(bare.field);

        postWheelNotches(kept, -1);
        EXPECT_TRUE(spinUntil([&] { return c.value(kept) != before; }));
        const auto handled = postWheelNotches(bare.field, -1);
        ASSERT_TRUE(spinUntil([&] { return *handled; }));
        EXPECT_EQ(c.value(bare.field), neighbour);
    }
}

// Qt lets a vertical wheel move a sideways scroll bar: over the table's, the
// panel stopped and the table slid sideways.
TEST(FieldWheelGuardTest, InsideAPanelAVerticalWheelDoesNotScrollATableSideways)
{
    PanelWithTable panel;
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel.window));
    ASSERT_EQ(panel.table->verticalScrollBar()->maximum(), 0);
    ASSERT_GT(panel.sideways()->maximum(), 0);
    // Four places a wheel can land: the table's own sideways scroll bar, its cells, its header and
    // a combo box inside a cell.
    QWidget* const places[] = {panel.sideways(), panel.table->viewport(), panel.table->horizontalHeader(),
        panel.table->cellWidget(0, 1)};
    for (QWidget* place : places) {
        SCOPED_TRACE(place->metaObject()->className());
        panel.scroll->ensureWidgetVisible(place);
        // Read after ensureWidgetVisible, which may itself scroll the panel. The panel also keeps
        // its position from one place to the next, so the check is relative and first makes sure
        // there is room left to scroll.
        const int before = panel.bar()->value();
        ASSERT_LT(before, panel.bar()->maximum());

        postWheelNotches(place, -1);
        EXPECT_TRUE(spinUntil([&] { return panel.bar()->value() > before; }, 20000));
        // The sideways bar is never reset in the loop, so a shift caused at one place would also
        // fail the places after it.
        EXPECT_EQ(panel.sideways()->value(), 0);
    }
}
