#pragma once

#include "model/network_hydraulic.h"
#include "simulation/epanet_run_records.h"

// Joins each analysis' report lines into its report text and writes the run's
// report text: a hydraulics section, then one section per analysis showing
// only the lines after the header it shares with the hydraulic report, closed
// by a note when the analysis failed, was cancelled or was skipped. Sections
// that would be empty are left out.
void finalizeReportText(EpanetResultRun& run, const NetworkHydraulic& network);
