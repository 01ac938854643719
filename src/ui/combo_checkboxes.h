/*
 * Declares a multiple-choice drop-down whose items are addressed by position. Positions shift when
 * an item is inserted before them, so callers that need a lasting identity should keep it in the
 * item's data. Getters given an invalid index return an empty value or false, and setters ignore
 * it.
 */
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

class QCheckBox;
class QMenu;
class QPushButton;
class QWidgetAction;

// A push button that summarises the checked items and drops down a menu
// listing every item as a check box.
class ComboCheckboxes : public QWidget {
    Q_OBJECT

public:
    // The checked state is held by checkBox alone. Both pointers are borrowed: the menu owns the
    // action, and the action owns the row with the check box.
    struct Item {
        QString text;
        QVariant data;
        QCheckBox* checkBox = nullptr;
        QWidgetAction* action = nullptr;
    };

    explicit ComboCheckboxes(QWidget* parent = nullptr);

    void addItem(const QString& text, const QVariant& data, bool checked);
    void addItem(const QString& text, const QVariant& data, bool checked, const QString& toolTip);
    // The position is clamped to 0 .. count.
    void insertItem(int position, const QString& text, const QVariant& data, bool checked,
        const QString& toolTip);
    void clear();
    int count() const;

    QString itemText(int index) const;
    void setItemText(int index, const QString& text);
    QVariant itemData(int index) const;
    void setItemData(int index, const QVariant& data);
    bool isItemChecked(int index) const;
    void setItemChecked(int index, bool checked);

    QList<int> checkedIndexes() const;
    QStringList checkedTexts() const;
    QList<QVariant> checkedData() const;

    QString placeholderText() const;
    void setPlaceholderText(const QString& text);
    int summaryLimit() const;
    // Values of 0 or less store 1.
    void setSummaryLimit(int limit);

    QSize sizeHint() const override;

signals:
    // Both are emitted for changes made by code as well as by the user, this one first. Inserting
    // and clearing emit neither.
    void itemCheckedChanged(int index, bool checked);
    void checkedItemsChanged();

private:
    bool hasValidIndex(int index) const;
    int indexOfCheckBox(const QCheckBox* checkBox) const;
    void onCheckBoxToggled(const QCheckBox* checkBox, bool checked);
    void refreshSummary();

    QPushButton* button_;
    QMenu* menu_;
    // Same order as the actions in menu_.
    QList<Item> items_;
    QString placeholderText_;
    int summaryLimit_;
};
