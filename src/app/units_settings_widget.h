#pragma once

#include <QString>
#include <QWidget>

class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;
class QTreeWidget;

// Chooses the active unit profile, creates, renames and deletes custom
// profiles and sets their display unit per quantity. Every change goes
// through the unit profile manager with this page as its origin; changes
// made elsewhere bring the active profile back into view.
class UnitsSettingsWidget : public QWidget {
public:
    explicit UnitsSettingsWidget(QWidget* parent = nullptr);

    void load();
    void refreshSelector(int index);
    void refreshFields();
    void filterFields();
    void createProfile();
    void renameProfile();
    // Makes the shown profile the active one.
    void save();

private:
    void chooseUnit(int profileIndex, const QString& quantity, QComboBox* combo);
    void deleteProfile();
    void publish();
    void showDuplicateNameWarning();
    void addQuantityRows(bool lastGroups, int profileIndex);
    void followResolvedUnits(int profileIndex);

    QComboBox* selector_ = nullptr;
    QToolButton* profileButton_ = nullptr;
    QMenu* profileMenu_ = nullptr;
    QPushButton* newProfile_ = nullptr;
    QPushButton* rename_ = nullptr;
    QPushButton* delete_ = nullptr;
    QTreeWidget* tree_ = nullptr;
    QLineEdit* search_ = nullptr;
};
