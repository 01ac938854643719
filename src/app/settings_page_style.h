#pragma once

#include <QString>

class QLabel;
class QWidget;

// The look the settings pages share: a bold title and status lines whose
// error red stays readable on light and dark palettes.

// A bold label whose point size is raised by the given amount.
QLabel* createSettingsTitle(const QString& text, int pointSizeIncrease, QWidget* parent);

// Sets the label's text, coloured in the page's text colour or, for an error,
// in a red matched to that colour's lightness.
void showSettingsStatus(QLabel* label, const QWidget* page, const QString& text, bool error);
