#pragma once

#include <QString>
#include <QtGlobal>

// A simulation time as hours, not wrapped at a day, minutes and seconds:
// "52:00:00".
QString epanetClockText(qint64 seconds);
