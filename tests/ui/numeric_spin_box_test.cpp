/*
 * Checks how a numeric spin box carries typed text, arrow steps and refreshes between its editor
 * and a model value. A plain struct plays the model, a binding wraps it in a getter, a setter and
 * two identity conversions, and a fixture joins both to a visible box. Tests send keys, then
 * compare the shown text, the model value, the number of writes and the last commit result.
 * Assigning the model value directly plays a change made elsewhere, since the change handler runs
 * only from the setter.
 */
#include "ui/numeric_spin_box.h"

#include "numeric_editor_test_support.h"
#include "qstring_printer.h"

#include <QTabWidget>
#include <gtest/gtest.h>

#include <functional>

namespace {

using ui_test::pressEnter;
using ui_test::pressEscape;
using ui_test::shownText;
using ui_test::typeOver;
using EditState = NumericPropertyBinding::EditState;

// One model property in a unit the box shows unchanged. Every accepted write
// runs the model's change handler, as the real model's signals do.
struct Property {
    double value = 5.0;
    bool accepts = true;
    int writes = 0;
    std::function<void()> changed;
};

// The getter and setter hold a reference to the property, so it must outlive the binding and stay
// at its address.
NumericPropertyBinding bindingFor(Property& property)
{
    const auto same = [](double v, const std::string&) -> std::optional<double> { return v; };
    return NumericPropertyBinding(
        [&property]() -> std::optional<double> { return property.value; },
        [&property](double v) {
            // A refusal returns before the value, the count or the handler is touched, so writes
            // counts accepted writes alone.
            if (!property.accepts)
                return false;
            property.value = v;
            ++property.writes;
            // Runs after the value is stored but before the setter returns, so a handler sees the
            // new value while the box is still inside its commit.
            if (property.changed)
                property.changed();
            return true;
        },
        same, same);
}

NumericEditorPresentation plainPresentation(double minimum = 0.0, double maximum = 100.0)
{
    NumericEditorPresentation p;
    p.unit = "u";
    p.minimum = minimum;
    p.maximum = maximum;
    p.singleStep = 1.0;
    p.decimals = 3;
    // Fixed so that the decimal point and the group separator in the expected texts do not depend
    // on the machine.
    p.locale = QLocale(QLocale::English, QLocale::UnitedStates);
    return p;
}

struct BoxFixture {
    explicit BoxFixture(double value = 5.0, NumericEditorPresentation p = plainPresentation())
        : presentation(std::move(p))
    {
        // Must come before refresh, which reads the model and fills the box from it.
        property.value = value;
        box.refresh(presentation);
        box.show();
    }

    // The binding refers to the property and the box is built from the binding, so these three
    // must stay declared in this order.
    Property property;
    NumericPropertyBinding binding = bindingFor(property);
    NumericDoubleSpinBox box {binding, nullptr};
    NumericEditorPresentation presentation;
};

// One row for a result of Enter: the text typed, an optional change between typing and Enter, and
// what must be seen afterwards. Without a followUp the last two fields are not read, so such rows
// fill them with an empty text and 0.0.
struct CommitCase {
    const char* name;
    const char* typed;
    std::function<void(BoxFixture&)> beforeEnter;
    NumericCommitResult outcome;
    const char* textAfter;
    double modelAfter;
    // What a second key does and what the box and model show then.
    std::function<void(BoxFixture&)> followUp;
    const char* textAfterFollowUp;
    double modelAfterFollowUp;
};

class CommitOutcomeTest : public ::testing::TestWithParam<CommitCase> {};

TEST_P(CommitOutcomeTest, EnterWritesOnlyWhatTheModelStillAgreesWith)
{
    const CommitCase& c = GetParam();
    BoxFixture f;
    typeOver(f.box, QString::fromLatin1(c.typed));
    // Runs after typing, because the edit must already have begun from the old model value of 5
    // for a later change to conflict with it.
    if (c.beforeEnter)
        c.beforeEnter(f);

    pressEnter(f.box);

    EXPECT_EQ(f.box.lastCommitResult(), c.outcome);
    EXPECT_EQ(shownText(f.box), QString::fromLatin1(c.textAfter));
    EXPECT_DOUBLE_EQ(f.property.value, c.modelAfter);
    if (!c.followUp)
        return;
    c.followUp(f);
    EXPECT_EQ(shownText(f.box), QString::fromLatin1(c.textAfterFollowUp));
    EXPECT_DOUBLE_EQ(f.property.value, c.modelAfterFollowUp);
    // Whether the follow-up was Escape or a second Enter, no edit may be left open.
    EXPECT_EQ(f.box.editBinding().state, EditState::Idle);
}

INSTANTIATE_TEST_SUITE_P(Outcomes, CommitOutcomeTest,
    ::testing::Values(
        CommitCase {"SameValueTyped", "5", nullptr, NumericCommitResult::NothingToCommit, "5", 5.0,
            nullptr, "", 0.0},
        CommitCase {"LoneMinus", "-", nullptr, NumericCommitResult::PendingInvalid, "-", 5.0,
            [](BoxFixture& f) { pressEscape(f.box); }, "5", 5.0},
        CommitCase {"ChangedElsewhere", "7",
            [](BoxFixture& f) {
                // The edit began at 5 and the model is now 6, so Enter must not overwrite it with
                // 7. Escape then shows the current 6, not the 5 from which the edit started.
                f.property.value = 6.0;
                // The owner refreshes on the model's signal; the typed text stays.
                EXPECT_TRUE(f.box.refresh(f.presentation));
                EXPECT_EQ(shownText(f.box), QStringLiteral("7"));
            },
            NumericCommitResult::ModelChanged, "7", 6.0,
            [](BoxFixture& f) { pressEscape(f.box); }, "6", 6.0},
        CommitCase {"SetterRefuses", "7", [](BoxFixture& f) { f.property.accepts = false; },
            NumericCommitResult::SetterRefused, "7", 5.0,
            [](BoxFixture& f) {
                // The refused 7 is still pending, so a second Enter writes it without any
                // retyping.
                f.property.accepts = true;
                pressEnter(f.box);
                EXPECT_EQ(f.box.lastCommitResult(), NumericCommitResult::Committed);
            },
            "7", 7.0},
        CommitCase {"CommitFromInsideTheSetter", "7",
            [](BoxFixture& f) {
                // This handler runs inside the setter call that Enter started. The nested commit
                // must be turned away, the refresh must still succeed, and the outer commit must
                // end as Committed.
                f.property.changed = [&f] {
                    EXPECT_EQ(f.box.commitEdit(), NumericCommitResult::CommitInProgress);
                    EXPECT_TRUE(f.box.refresh(f.presentation));
                };
            },
            NumericCommitResult::Committed, "7", 7.0, nullptr, "", 0.0}),
    [](const ::testing::TestParamInfo<CommitCase>& info) { return info.param.name; });

// A refusal must not take the new model value as the starting point of the edit, or the second
// Enter would write 7 over the 6. Losing the focus is a third attempt and must refuse as well.
TEST(NumericSpinBoxTest, SecondEnterAfterAChangeElsewhereStillRefuses)
{
    BoxFixture f;
    typeOver(f.box, QStringLiteral("7"));
    f.property.value = 6.0;
    pressEnter(f.box);
    pressEnter(f.box);
    ui_test::sendFocusOut(f.box);

    EXPECT_EQ(f.box.lastCommitResult(), NumericCommitResult::ModelChanged);
    EXPECT_EQ(shownText(f.box), QStringLiteral("7"));
    EXPECT_EQ(f.property.writes, 0);
}

TEST(NumericSpinBoxTest, FocusLeavingCommitsValidTextAndKeepsARefusedOne)
{
    BoxFixture f;
    typeOver(f.box, QStringLiteral("8"));
    ui_test::sendFocusOut(f.box);
    EXPECT_EQ(f.property.value, 8.0);
    EXPECT_EQ(shownText(f.box), QStringLiteral("8"));

    // The first part left 8 in the model, so 8 is what must survive the refused 9.
    f.property.accepts = false;
    typeOver(f.box, QStringLiteral("9"));
    ui_test::sendFocusOut(f.box);
    EXPECT_EQ(f.box.lastCommitResult(), NumericCommitResult::SetterRefused);
    EXPECT_EQ(shownText(f.box), QStringLiteral("9"));
    EXPECT_EQ(f.property.value, 8.0);
}

// The model starts at the maximum of 10, so Up has nowhere to go and must not even write 10 again.
// Down writes 9 straight away, without Enter, and leaves no pending edit.
TEST(NumericSpinBoxTest, ArrowsWriteOneStepFromTheModelAtOnce)
{
    BoxFixture f(10.0, plainPresentation(0.0, 10.0));

    QTest::keyClick(&f.box, Qt::Key_Up);
    EXPECT_EQ(f.property.writes, 0);
    EXPECT_EQ(f.property.value, 10.0);

    QTest::keyClick(&f.box, Qt::Key_Down);
    EXPECT_EQ(f.property.writes, 1);
    EXPECT_EQ(f.property.value, 9.0);
    EXPECT_EQ(shownText(f.box), QStringLiteral("9"));
    EXPECT_EQ(f.box.editBinding().state, EditState::Idle);
}

// 16.82 - 0.1 - 0.1 - 0.1 is 16.519999999999996 in binary; the box shows
// 16.52 and that is what a step writes.
TEST(NumericSpinBoxTest, AStepWritesTheValueTheBoxShows)
{
    NumericEditorPresentation p = plainPresentation();
    p.singleStep = 0.1;
    BoxFixture f(16.82, p);

    for (const double expected : {16.72, 16.62, 16.52}) {
        QTest::keyClick(&f.box, Qt::Key_Down);
        // Exact equality matters here: a tolerance would also accept the drifted result of
        // repeated subtraction.
        EXPECT_EQ(f.property.value, expected);
        EXPECT_EQ(shownText(f.box), QString::number(expected));
    }
}

// The model holds 20 while the box allows 0 to 10. A step from a clamped value would pull the
// model to 10 or 9 although the user never saw 20, so neither key may write.
TEST(NumericSpinBoxTest, ArrowsDoNothingWhileTheModelIsOutsideTheRange)
{
    BoxFixture f(20.0, plainPresentation(0.0, 10.0));

    QTest::keyClick(&f.box, Qt::Key_Down);
    QTest::keyClick(&f.box, Qt::Key_Up);

    EXPECT_EQ(f.property.writes, 0);
    EXPECT_EQ(f.property.value, 20.0);
}

// Runs with a complete number and with an unfinished one. A commit on hiding would write the 7,
// and a reset would bring back the model's 5; both must stay away.
TEST(NumericSpinBoxTest, PendingTextSurvivesHidingAndShowingItsTab)
{
    for (const QString& typed : {QStringLiteral("7"), QStringLiteral("-")}) {
        SCOPED_TRACE(typed.toStdString());
        Property property;
        NumericPropertyBinding binding = bindingFor(property);
        QTabWidget tabs;
        // The tab widget takes ownership in addTab. It is declared after the property and the
        // binding, so the box is destroyed before either of them.
        auto* box = new NumericDoubleSpinBox(binding, nullptr);
        tabs.addTab(box, QStringLiteral("first"));
        tabs.addTab(new QWidget, QStringLiteral("second"));
        box->refresh(plainPresentation());
        tabs.show();

        typeOver(*box, typed);
        tabs.setCurrentIndex(1);
        // Makes sure the switch really hid the box, without which the checks below would prove
        // nothing.
        ASSERT_FALSE(box->isVisible());
        tabs.setCurrentIndex(0);

        EXPECT_EQ(shownText(*box), typed);
        EXPECT_EQ(box->editBinding().state, EditState::Pending);
        EXPECT_EQ(property.writes, 0);
    }
}

// A rejected presentation must leave the earlier one in force as a whole, here the maximum of 100.
// A model value of NaN disables the box but keeps the old text 5, and the next finite value
// enables it again.
TEST(NumericSpinBoxTest, RefreshIgnoresInvalidPresentationsAndDisablesWithoutAValue)
{
    BoxFixture f;
    NumericEditorPresentation reversed = plainPresentation(10.0, 0.0);
    NumericEditorPresentation noStep = plainPresentation();
    noStep.singleStep = 0.0;
    NumericEditorPresentation tooManyDecimals = plainPresentation();
    // QDoubleSpinBox allows at most 323 decimals, so this is one too many.
    tooManyDecimals.decimals = 324;
    for (const NumericEditorPresentation& p : {reversed, noStep, tooManyDecimals})
        EXPECT_FALSE(f.box.refresh(p));
    EXPECT_EQ(f.box.maximum(), 100.0);
    EXPECT_EQ(f.box.presentation().maximum, 100.0);

    f.property.value = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(f.box.refresh(f.presentation));
    EXPECT_FALSE(f.box.isEnabled());
    EXPECT_EQ(shownText(f.box), QStringLiteral("5"));

    f.property.value = 3.0;
    EXPECT_TRUE(f.box.refresh(f.presentation));
    EXPECT_TRUE(f.box.isEnabled());
    EXPECT_EQ(shownText(f.box), QStringLiteral("3"));
}

// Calls textFromValue directly, so neither a refresh nor a visible box is needed. Zeros go only
// from the end of the fraction: 12345.50 becomes 12,345.5, while 12000 loses its point and
// fraction but keeps its own zeros.
TEST(NumericDoubleSpinBoxTest, WritesNumbersWithoutTrailingZeroDecimals)
{
    Property property;
    NumericPropertyBinding binding = bindingFor(property);
    NumericDoubleSpinBox box(binding, nullptr);
    box.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    box.setRange(-1e9, 1e9);

    box.setDecimals(3);
    EXPECT_EQ(box.textFromValue(2.0), QStringLiteral("2"));
    EXPECT_EQ(box.textFromValue(0.125), QStringLiteral("0.125"));

    box.setDecimals(2);
    box.setGroupSeparatorShown(true);
    EXPECT_EQ(box.textFromValue(12345.50), QStringLiteral("12,345.5"));
    EXPECT_EQ(box.textFromValue(12000.0), QStringLiteral("12,000"));
}

} // namespace

// Qt would cut a number past the range to the prefix it allows (a latitude
// of 91 to 9) and that prefix would be written: the text typed stays,
// pending, and neither Enter nor focus leaving writes it.
TEST(NumericSpinBoxTest, ANumberPastTheRangeIsKeptAsTypedAndWritesNothing)
{
    struct Case {
        const char* typed;
        double minimum;
        double maximum;
        int decimals;
    };
    // Each number lies outside its row's range, on either side or by its fraction alone, as 1.5
    // does past 1.0. All the ranges contain 0.5 and 0.25, which the loop uses as the start value
    // and the correction.
    const Case cases[] {
        {"91", -90.0, 90.0, 6}, {"95", -90.0, 90.0, 6}, {"-91", -90.0, 90.0, 6},
        {"15000", -10000.0, 10000.0, 3}, {"2147482801", 0.0, 2147482800.0, 3},
        {"1.5", 0.0, 1.0, 3}, {"15", 0.0, 1.5, 2}, {"-3", 0.0, 100.0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        NumericEditorPresentation presentation = plainPresentation(c.minimum, c.maximum);
        presentation.decimals = c.decimals;
        BoxFixture f(0.5, presentation);

        typeOver(f.box, QString::fromLatin1(c.typed));
        EXPECT_EQ(shownText(f.box), QString::fromLatin1(c.typed));
        pressEnter(f.box);
        EXPECT_EQ(f.box.lastCommitResult(), NumericCommitResult::PendingInvalid);
        ui_test::sendFocusOut(f.box);
        EXPECT_EQ(shownText(f.box), QString::fromLatin1(c.typed));
        EXPECT_EQ(f.property.writes, 0);
        EXPECT_EQ(f.property.value, 0.5);

        // Corrected, it is written; Escape would have shown the model again.
        typeOver(f.box, QStringLiteral("0.25"));
        pressEnter(f.box);
        EXPECT_EQ(f.property.value, 0.25);
        typeOver(f.box, QString::fromLatin1(c.typed));
        pressEscape(f.box);
        EXPECT_EQ(shownText(f.box), QStringLiteral("0.25"));
    }
}

// A character that cannot belong to a number is dropped as it is typed: of 4, x and 2 the x is
// lost and 42 remains. A number past the range, in contrast, stays whole.
TEST(NumericSpinBoxTest, TextThatIsNoNumberIsStillRefusedKeyByKey)
{
    BoxFixture f;
    typeOver(f.box, QStringLiteral("4x2"));
    EXPECT_EQ(shownText(f.box), QStringLiteral("42"));
}
