#pragma once

#include "model/hydraulic_headloss_formula.h"
#include "model/hydraulic_link_records.h"

// The pipe's explicit roughness for the formula: each formula has a field of
// its own, and an unknown formula reads the Hazen-Williams one.
double hydraulicPipeRoughness(const HydraulicLinkPipe& pipe, HydraulicHeadlossFormula formula);
