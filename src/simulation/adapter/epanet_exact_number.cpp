/*
 * Formats a double as its shortest round-trip text, fixed-point for zero and magnitudes from 1e-5
 * to below 1e15.
 */
#include "simulation/adapter/epanet_exact_number.h"

#include <QLocale>

#include <cmath>

QString epanetExactNumber(double value)
{
    const double magnitude = std::fabs(value);
    const bool plain = magnitude == 0.0 || (magnitude >= 1e-5 && magnitude < 1e15);
    return QString::number(value, plain ? 'f' : 'g', QLocale::FloatingPointShortest);
}
