/*
 * Keeps a list of items in step with the widget actions of a drop-down menu and shows the checked
 * ones as text on the button. Every checked state is read from the check boxes themselves, so
 * there is no second copy to update. A toggle, by the user or by code, arrives in
 * onCheckBoxToggled, which refreshes the button text before it emits the signals.
 */
#include "ui/combo_checkboxes.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QWidgetAction>

#include <algorithm>

ComboCheckboxes::ComboCheckboxes(QWidget* parent)
    : QWidget(parent)
    , button_(new QPushButton(this))
    , menu_(nullptr)
    , placeholderText_(QStringLiteral("None Selected"))
    , summaryLimit_(3)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    menu_ = new QMenu(this);
    button_->setMenu(menu_);
    button_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button_->setText(placeholderText_);
    layout->addWidget(button_);
    refreshSummary();
}

void ComboCheckboxes::addItem(const QString& text, const QVariant& data, bool checked)
{
    insertItem(count(), text, data, checked, QString());
}

void ComboCheckboxes::addItem(
    const QString& text, const QVariant& data, bool checked, const QString& toolTip)
{
    insertItem(count(), text, data, checked, toolTip);
}

// Builds the row first, then places it in the menu and the list at the same position, so both keep
// one order. The check box gets its initial state before it is connected, so inserting a checked
// item emits no signal and the summary is refreshed by hand at the end.
void ComboCheckboxes::insertItem(
    int position, const QString& text, const QVariant& data, bool checked, const QString& toolTip)
{
    auto* container = new QWidget(menu_);
    auto* containerLayout = new QHBoxLayout(container);
    containerLayout->setContentsMargins(8, 4, 8, 4);
    containerLayout->setSpacing(0);

    auto* checkBox = new QCheckBox(text, container);
    checkBox->setChecked(checked);
    checkBox->setToolTip(toolTip);
    checkBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    containerLayout->addWidget(checkBox);

    // A widget action keeps the menu open while its check box is toggled.
    auto* action = new QWidgetAction(menu_);
    // The action takes ownership of the container, so the check box lives and dies with its
    // action.
    action->setDefaultWidget(container);

    // With 4 items, -5 becomes 0 and 9 becomes 4, which means append.
    position = std::clamp(position, 0, count());
    // The menu comes before the list: items_[position] must still be the old item that the new
    // action goes in front of.
    if (position < count())
        menu_->insertAction(items_[position].action, action);
    else
        menu_->addAction(action);
    items_.insert(position, Item{text, data, checkBox, action});

    // The pointer is captured rather than the position, which a later insertion could make stale.
    connect(checkBox, &QCheckBox::toggled, this,
        [this, checkBox](bool isChecked) { onCheckBoxToggled(checkBox, isChecked); });
    refreshSummary();
}

void ComboCheckboxes::clear()
{
    // Clearing the menu deletes the actions it owns along with their check boxes. The list must be
    // emptied before refreshSummary, which would otherwise read deleted boxes.
    menu_->clear();
    items_.clear();
    refreshSummary();
}

int ComboCheckboxes::count() const
{
    return static_cast<int>(items_.size());
}

QString ComboCheckboxes::itemText(int index) const
{
    return hasValidIndex(index) ? items_[index].text : QString();
}

void ComboCheckboxes::setItemText(int index, const QString& text)
{
    if (!hasValidIndex(index))
        return;
    items_[index].text = text;
    items_[index].checkBox->setText(text);
    refreshSummary();
}

QVariant ComboCheckboxes::itemData(int index) const
{
    return hasValidIndex(index) ? items_[index].data : QVariant();
}

void ComboCheckboxes::setItemData(int index, const QVariant& data)
{
    if (hasValidIndex(index))
        items_[index].data = data;
}

bool ComboCheckboxes::isItemChecked(int index) const
{
    return hasValidIndex(index) && items_[index].checkBox->isChecked();
}

void ComboCheckboxes::setItemChecked(int index, bool checked)
{
    if (!hasValidIndex(index))
        return;
    // A real change runs onCheckBoxToggled before setChecked returns, so both signals go out from
    // here too. Setting the state an item already has emits neither.
    items_[index].checkBox->setChecked(checked);
    refreshSummary();
}

// Ascending positions. checkedTexts and checkedData both walk this list, so their entries match
// one to one.
QList<int> ComboCheckboxes::checkedIndexes() const
{
    QList<int> indexes;
    for (int index = 0; index < count(); ++index) {
        if (items_[index].checkBox->isChecked())
            indexes.append(index);
    }
    return indexes;
}

QStringList ComboCheckboxes::checkedTexts() const
{
    QStringList texts;
    for (int index : checkedIndexes())
        texts.append(items_[index].text);
    return texts;
}

QList<QVariant> ComboCheckboxes::checkedData() const
{
    QList<QVariant> data;
    for (int index : checkedIndexes())
        data.append(items_[index].data);
    return data;
}

QString ComboCheckboxes::placeholderText() const
{
    return placeholderText_;
}

void ComboCheckboxes::setPlaceholderText(const QString& text)
{
    placeholderText_ = text;
    refreshSummary();
}

int ComboCheckboxes::summaryLimit() const
{
    return summaryLimit_;
}

void ComboCheckboxes::setSummaryLimit(int limit)
{
    // At least one text stays visible before the "+n" part.
    summaryLimit_ = std::max(limit, 1);
    refreshSummary();
}

QSize ComboCheckboxes::sizeHint() const
{
    return button_->sizeHint();
}

bool ComboCheckboxes::hasValidIndex(int index) const
{
    return index >= 0 && index < count();
}

int ComboCheckboxes::indexOfCheckBox(const QCheckBox* checkBox) const
{
    for (int index = 0; index < count(); ++index) {
        if (items_[index].checkBox == checkBox)
            return index;
    }
    return -1;
}

void ComboCheckboxes::onCheckBoxToggled(const QCheckBox* checkBox, bool checked)
{
    // Report the item's index now: insertions may have moved it.
    const int index = indexOfCheckBox(checkBox);
    if (index < 0)
        return;
    refreshSummary();
    emit itemCheckedChanged(index, checked);
    emit checkedItemsChanged();
}

// With a limit of 3 and A to E checked, the button reads "A, B, C +2"; with only A to C checked it
// reads "A, B, C".
void ComboCheckboxes::refreshSummary()
{
    const QStringList texts = checkedTexts();
    const int checkedCount = static_cast<int>(texts.size());
    if (checkedCount == 0)
        button_->setText(placeholderText_);
    else if (checkedCount <= summaryLimit_)
        button_->setText(texts.join(QStringLiteral(", ")));
    else
        // One multi-argument call, so a "%" in an item text is not expanded.
        button_->setText(QStringLiteral("%1 +%2").arg(
            texts.mid(0, summaryLimit_).join(QStringLiteral(", ")),
            QString::number(checkedCount - summaryLimit_)));
}
