#pragma once

#include <QString>
#include <QStringList>

class QFormLayout;
class QGroupBox;
class QLabel;
class QTreeWidget;
class QVBoxLayout;
class QWidget;

// The look the settings pages share: a bold title and status lines whose
// error red stays readable on light and dark palettes.

// A bold label whose point size is raised by the given amount.
QLabel* createSettingsTitle(const QString& text, int pointSizeIncrease, QWidget* parent);

// A word-wrapped note in italics.
QLabel* createSettingsNote(const QString& text, QWidget* parent);

// A form with its labels and itself aligned left, at the top.
QFormLayout* createSettingsForm();

// An empty word-wrapped line for showSettingsStatus.
QLabel* createSettingsStatusLabel(QWidget* parent);

// A group box with a vertical layout, appended to the content's layout.
QVBoxLayout* addSettingsSection(QWidget* content, const QString& title, QGroupBox** box);

// Sets the label's text, coloured in the page's text colour or, for an error,
// in a red matched to that colour's lightness.
void showSettingsStatus(QLabel* label, const QWidget* page, const QString& text, bool error);

// A tree of grouped rows with these column titles: one row selected at a
// time, edited only through the widgets placed in it, the first column
// taking the spare width and the others fitting their contents.
QTreeWidget* createSettingsTree(const QStringList& headers, QWidget* parent);
