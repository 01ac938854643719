#pragma once

#include "import/epanet_result_import.h"

#include <QString>

// Turns an EPANET input file into a network with fresh random UUIDs in the
// model's canonical units, with the water-quality analysis the file asks
// for. Every problem is reported in the result's status and diagnostics.
EpanetResultImport importEpanetInp(const QString& path);
