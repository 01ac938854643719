/*
 * Tests a drop-down of check boxes whose button sums up the checked texts. The tests change the
 * items through the API or by clicking the boxes in the menu, then compare the button text, the
 * stored state and the signals. The fixture starts with three checked items, so a change shows up
 * as an item that goes missing from the summary. The order of summary refresh and signals is
 * tested as well as their number.
 */
#include "ui/combo_checkboxes.h"

#include "qstring_printer.h"

#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWidgetAction>
#include <gtest/gtest.h>

namespace {

// Finds the inner widgets by type, so the tests need no access to the private members of the
// combo.
class ComboCheckboxesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        combo.addItem(QStringLiteral("CHEMICAL"), 1, true, QStringLiteral("chemical"));
        combo.addItem(QStringLiteral("AGE"), 2, true);
        combo.addItem(QStringLiteral("TRACE"), 3, true);
    }

    QString summary() const { return combo.findChild<QPushButton*>()->text(); }
    QMenu* menu() const { return combo.findChild<QMenu*>(); }

    // Reads the texts in the order of the menu's actions, which is what the user sees. This checks
    // the menu separately from the index that itemText() uses.
    QStringList menuTexts() const
    {
        QStringList texts;
        for (QAction* action : menu()->actions()) {
            auto* widgetAction = qobject_cast<QWidgetAction*>(action);
            texts.append(widgetAction->defaultWidget()->findChild<QCheckBox*>()->text());
        }
        return texts;
    }

    // Gives null when no box has the text. The search is by the current text, so a renamed item is
    // found under its new name.
    QCheckBox* checkBox(const QString& text) const
    {
        for (QCheckBox* box : menu()->findChildren<QCheckBox*>()) {
            if (box->text() == text)
                return box;
        }
        return nullptr;
    }

    ComboCheckboxes combo;
};

// A null placeholder leaves the widget's own text in place. The position in checked is the item
// index.
struct SummaryCase {
    int limit;
    QList<bool> checked;
    QString placeholder;
    QString expected;
};

class ComboSummaryTest : public ComboCheckboxesTest,
                         public ::testing::WithParamInterface<SummaryCase> {};

TEST_P(ComboSummaryTest, SummarisesCheckedTexts)
{
    const SummaryCase& c = GetParam();
    if (!c.placeholder.isNull())
        combo.setPlaceholderText(c.placeholder);
    combo.setSummaryLimit(c.limit);
    for (int index = 0; index < c.checked.size(); ++index)
        combo.setItemChecked(index, c.checked[index]);
    EXPECT_EQ(summary(), c.expected);
}

// With limit 2 and three checked items, two texts are named and the third is counted as "+1".
// Limits 0 and -4 both give "CHEMICAL +2": at least one text is named. The limit counts checked
// items, so with CHEMICAL unchecked both AGE and TRACE fit.
INSTANTIATE_TEST_SUITE_P(ComboCheckboxes, ComboSummaryTest,
    ::testing::Values(SummaryCase{2, {true, true, true}, {}, QStringLiteral("CHEMICAL, AGE +1")},
        SummaryCase{0, {true, true, true}, {}, QStringLiteral("CHEMICAL +2")},
        SummaryCase{-4, {true, true, true}, {}, QStringLiteral("CHEMICAL +2")},
        SummaryCase{3, {true, true, true}, {}, QStringLiteral("CHEMICAL, AGE, TRACE")},
        SummaryCase{2, {false, true, true}, {}, QStringLiteral("AGE, TRACE")},
        SummaryCase{2, {false, false, false}, {}, QStringLiteral("None Selected")},
        SummaryCase{2, {false, false, false}, QStringLiteral(""), QStringLiteral("")},
        SummaryCase{2, {false, false, false}, QStringLiteral("Pick"), QStringLiteral("Pick")}));

TEST_F(ComboCheckboxesTest, ClickRefreshesSummaryThenSignalsAndKeepsMenuOpen)
{
    combo.show();
    menu()->popup(combo.mapToGlobal(QPoint(0, combo.height())));
    // The click below needs a menu that is really on the screen, and the test also checks that it
    // stays open.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu()));
    QStringList log;
    QObject::connect(&combo, &ComboCheckboxes::itemCheckedChanged, [&](int index, bool checked) {
        // The summary is read inside the slot, so the log shows whether the button text was
        // already refreshed when the signal came.
        log.append(QStringLiteral("item %1 %2 [%3]").arg(index).arg(int(checked)).arg(summary()));
    });
    QObject::connect(&combo, &ComboCheckboxes::checkedItemsChanged,
        [&] { log.append(QStringLiteral("items")); });

    QTest::mouseClick(checkBox(QStringLiteral("AGE")), Qt::LeftButton);

    // AGE is item 1 and goes to unchecked (0). The signal for the item comes before the one for
    // the whole set.
    EXPECT_EQ(log, QStringList({QStringLiteral("item 1 0 [CHEMICAL, TRACE]"), QStringLiteral("items")}));
    EXPECT_TRUE(menu()->isVisible());
    EXPECT_EQ(combo.checkedIndexes(), QList<int>({0, 2}));
    EXPECT_EQ(combo.checkedTexts(), QStringList({QStringLiteral("CHEMICAL"), QStringLiteral("TRACE")}));
    EXPECT_EQ(combo.checkedData(), QList<QVariant>({1, 3}));
    EXPECT_EQ(checkBox(QStringLiteral("CHEMICAL"))->toolTip(), QStringLiteral("chemical"));
}

TEST_F(ComboCheckboxesTest, SetItemCheckedSignalsOnlyOnChangeAndNotWhenBlocked)
{
    QSignalSpy itemSpy(&combo, &ComboCheckboxes::itemCheckedChanged);
    QSignalSpy itemsSpy(&combo, &ComboCheckboxes::checkedItemsChanged);

    // The item is checked already, so this is no change.
    combo.setItemChecked(0, true);
    EXPECT_EQ(itemSpy.count(), 0);
    EXPECT_EQ(itemsSpy.count(), 0);

    combo.setItemChecked(2, false);
    ASSERT_EQ(itemSpy.count(), 1);
    EXPECT_EQ(itemSpy.first(), QVariantList({2, false}));
    EXPECT_EQ(itemsSpy.count(), 1);

    // Blocking holds back the signals but not the work: the state and the summary still change,
    // and the counts stay at 1.
    combo.blockSignals(true);
    combo.setItemChecked(0, false);
    combo.blockSignals(false);
    EXPECT_FALSE(combo.isItemChecked(0));
    EXPECT_EQ(summary(), QStringLiteral("AGE"));
    EXPECT_EQ(itemSpy.count(), 1);
    EXPECT_EQ(itemsSpy.count(), 1);
}

TEST_F(ComboCheckboxesTest, InsertionClampsPositionAndTogglesReportCurrentIndex)
{
    QSignalSpy itemSpy(&combo, &ComboCheckboxes::itemCheckedChanged);
    QSignalSpy itemsSpy(&combo, &ComboCheckboxes::checkedItemsChanged);

    // Position -1 goes to the front and 99 to the end. Position 2 then counts in the list as it is
    // by that time (FIRST, CHEMICAL, AGE, TRACE, LAST), so MIDDLE lands before AGE.
    combo.insertItem(-1, QStringLiteral("FIRST"), 0, true, QString());
    combo.insertItem(99, QStringLiteral("LAST"), 9, false, QString());
    combo.insertItem(2, QStringLiteral("MIDDLE"), 5, false, QString());

    const QStringList expected = {QStringLiteral("FIRST"), QStringLiteral("CHEMICAL"),
        QStringLiteral("MIDDLE"), QStringLiteral("AGE"), QStringLiteral("TRACE"), QStringLiteral("LAST")};
    EXPECT_EQ(menuTexts(), expected);
    for (int index = 0; index < expected.size(); ++index)
        EXPECT_EQ(combo.itemText(index), expected[index]);
    EXPECT_EQ(combo.itemData(5), QVariant(9));
    // Four items are checked and no limit was set: three are named and TRACE is counted.
    EXPECT_EQ(summary(), QStringLiteral("FIRST, CHEMICAL, AGE +1"));
    EXPECT_EQ(itemSpy.count() + itemsSpy.count(), 0);

    checkBox(QStringLiteral("AGE"))->click();
    ASSERT_EQ(itemSpy.count(), 1);
    // AGE was added as item 1 and is now item 3. A box that remembered its index from the time of
    // its creation would report 1.
    EXPECT_EQ(itemSpy.first(), QVariantList({3, false}));
}

TEST_F(ComboCheckboxesTest, OutOfRangeIndexesReadEmptyAndWriteNothing)
{
    QSignalSpy itemsSpy(&combo, &ComboCheckboxes::checkedItemsChanged);
    // The nearest indexes outside the valid 0 to 2. The items are checked at the start, so an
    // index wrongly clamped into the range would show up as an unchecked item and a signal.
    for (int index : {-1, 3}) {
        EXPECT_EQ(combo.itemText(index), QString());
        EXPECT_FALSE(combo.itemData(index).isValid());
        EXPECT_FALSE(combo.isItemChecked(index));
        combo.setItemText(index, QStringLiteral("X"));
        combo.setItemData(index, 7);
        combo.setItemChecked(index, false);
    }
    EXPECT_EQ(combo.count(), 3);
    EXPECT_EQ(summary(), QStringLiteral("CHEMICAL, AGE, TRACE"));
    EXPECT_EQ(itemsSpy.count(), 0);
}

TEST_F(ComboCheckboxesTest, RenamingAndClearingRefreshSummaryWithoutSignals)
{
    QSignalSpy itemsSpy(&combo, &ComboCheckboxes::checkedItemsChanged);
    combo.setItemText(1, QStringLiteral("WATER AGE"));
    EXPECT_EQ(checkBox(QStringLiteral("WATER AGE"))->isChecked(), true);
    EXPECT_EQ(summary(), QStringLiteral("CHEMICAL, WATER AGE, TRACE"));

    // Three checked items disappear here, yet no signal is expected.
    combo.clear();
    EXPECT_EQ(combo.count(), 0);
    EXPECT_TRUE(menu()->actions().isEmpty());
    EXPECT_EQ(summary(), QStringLiteral("None Selected"));
    EXPECT_EQ(itemsSpy.count(), 0);
}

} // namespace
