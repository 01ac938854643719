#pragma once

#include <QFlags>

// The headloss formulas offered to the user, one flag each; the top control
// bar carries the chosen one to the inspectors.
enum class HeadlossFormula : int {
    HazenWilliams = 1,
    DarcyWeisbach = 2,
    ChezyManning = 4,
};
Q_DECLARE_FLAGS(HeadlossFormulas, HeadlossFormula)
Q_DECLARE_OPERATORS_FOR_FLAGS(HeadlossFormulas)
