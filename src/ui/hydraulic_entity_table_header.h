#pragma once

#include <QString>

// A column title on at most three lines: the name balanced over one to
// three lines (two when a bracketed unit follows), then the unit on a line of
// its own.
QString wrappedHeaderTitle(const QString& title);
