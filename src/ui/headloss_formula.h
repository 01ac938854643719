#pragma once

#include <QFlags>

// The friction formula as the top bar's choice carries it: flags, unlike the
// model's own formula enumeration (0, 1, 2).
enum class HeadlossFormula : int {
    HazenWilliams = 1,
    DarcyWeisbach = 2,
    ChezyManning = 4,
};

Q_DECLARE_FLAGS(HeadlossFormulas, HeadlossFormula)
Q_DECLARE_OPERATORS_FOR_FLAGS(HeadlossFormulas)
