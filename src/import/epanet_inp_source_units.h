#pragma once

// The units an input file was written in, as the engine read them, before the
// import switched the project to m3/h and metres.
struct EpanetInpSourceUnits {
    int flowUnits = 8;     // engine flow-units code; 5 to 10 are metric
    int pressureUnits = 2; // engine pressure-units code
    double specificGravity = 1.0;
};

// Flow-units codes 5 to 10 are metric; all others count as US customary.
inline bool isMetricEpanetFlowUnits(int flowUnits)
{
    return flowUnits >= 5 && flowUnits <= 10;
}
