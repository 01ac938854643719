/*
 * Checks that the wheel over a value field scrolls the surrounding panel, unless the field has the
 * focus, when the wheel changes the value instead. A table gives for each kind of field a way to
 * build it and to read its value as text, so both tests repeat the same steps for all kinds. The
 * panel puts the field into a scroll area while the guard is alive. The effect of a wheel turn is
 * awaited with spinUntil, because it need not have happened when the post returns.
 */
#include "ui/scroll_panel_wheel_guard.h"

#include "spin_until.h"
#include "wheel_notches.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

namespace {

using zarvo::test::postWheelNotches;

struct FieldCase {
    const char* name;
    std::function<QWidget*()> make;
    // Casts without a check, so it must be given the widget that make of the same row built.
    std::function<QString(QWidget*)> value;
};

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
            // Starts on the middle entry, so a step in either direction would change the text.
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
        column->addWidget(name);
        column->addWidget(field);
        column->addSpacing(2000);
        // Called once the column is filled: a scroll area that does not resize its widget gives it
        // the size its layout asks for at this moment.
        scroll->setWidget(content);
        layout->addWidget(scroll);
        window.resize(300, 300);
        window.show();
        QApplication::setActiveWindow(&window);
    }

    QScrollBar* bar() const { return scroll->verticalScrollBar(); }

    // Declared first, so it exists before the widgets and is destroyed after them.
    ScrollPanelWheelGuard guard {nullptr};
    QWidget window;
    QScrollArea* scroll = new QScrollArea(&window);
    // Has no parent until the column takes it in; from then on the window's destruction deletes it
    // with the rest.
    QLineEdit* name = new QLineEdit;
    QWidget* field = nullptr;
};

} // namespace

TEST(ScrollPanelWheelGuardTest, WithoutFocusTheWheelScrollsThePanelAndLeavesTheField)
{
    for (const FieldCase& c : fieldCases) {
        SCOPED_TRACE(c.name);
        Panel panel(c);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&panel.window));
        const QString before = c.value(panel.field);

        postWheelNotches(panel.field, -1);
        EXPECT_TRUE(spinUntil([&] { return panel.bar()->value() > 0; }, 20000));
        // Read after the panel has moved, when the wheel turn has been handled. Checked at once,
        // an unchanged value would prove nothing.
        EXPECT_EQ(c.value(panel.field), before);
        EXPECT_FALSE(panel.field->hasFocus()) << "the wheel gave the field its focus";
    }
}

// Tabbed into, a field steps by the wheel and the panel stays.
TEST(ScrollPanelWheelGuardTest, AFocusedFieldTakesTheWheel)
{
    for (const FieldCase& c : fieldCases) {
        SCOPED_TRACE(c.name);
        Panel panel(c);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&panel.window));
        // The click puts the focus on the line edit, and Tab moves it on to the field, which
        // follows it in the column.
        QTest::mouseClick(panel.name, Qt::LeftButton);
        QTest::keyClick(panel.name, Qt::Key_Tab);
        ASSERT_TRUE(spinUntil([&] { return panel.field->hasFocus(); }));
        const QString before = c.value(panel.field);

        postWheelNotches(panel.field, -1);
        ASSERT_TRUE(spinUntil([&] { return c.value(panel.field) != before; }));
        EXPECT_EQ(panel.bar()->value(), 0);
    }
}
