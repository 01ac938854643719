#pragma once

#include <QString>

// Model text that ends up on one line of an engine input file (comments,
// tags, labels, names): a line break would start a line of its own there, so
// every kind of line break becomes a blank.
QString epanetSingleLineText(const QString& text);
