/*
 * Puts a project into its starting state and then loads the input file over it. getdata sets the
 * defaults before readdata, so a setting the file leaves out keeps its default and one it gives
 * replaces it. Once the lines are read, the tanks are renumbered, the data completed and, as the
 * last step, the values converted to internal units.
 */
#include "input.h"

#include "keywords.h"
#include "reader.h"
#include "idtext.h"

namespace zarvo::engine {

namespace {

void hydraulicdefaults(HydraulicState& hydraulics)
{
    hydraulics.headLossFormula = HeadLossFormula::HazenWilliams;
    hydraulics.defaultPattern = 0;
    hydraulics.demandMultiplier = 1.0;
    hydraulics.emitterHeadExponent = 2.0; // emitter exponent 0.5
    hydraulics.emitterBackflow = 1;
    // Marks the value as not given, which no ordinary number could do; diffusivity and
    // qualityTolerance start the same way.
    hydraulics.viscosity = missingValue;
    hydraulics.specificGravity = 1.0;
    hydraulics.maxTrials = 200;
    hydraulics.accuracy = 0.001;
    hydraulics.extraTrials = -1;
    hydraulics.checkFrequency = 2;
    hydraulics.maxChecks = 10;
    hydraulics.dampLimit = 0.0;
    hydraulics.headErrorLimit = 0.0;
    hydraulics.flowChangeLimit = 0.0;
    hydraulics.headTolerance = 0.0005;
    hydraulics.flowTolerance = 0.0001;
    hydraulics.resistanceTolerance = 1e-7;
    hydraulics.demandModel = DemandModel::DemandDriven;
    hydraulics.minimumPressure = 0.0;
    // Still in user units, like the other limits here; convertoptions divides it by the pressure
    // factor after the file is read.
    hydraulics.requiredPressure = 0.1;
    hydraulics.pressureExponent = 0.5;
    hydraulics.globalEfficiency = 75.0;
    hydraulics.globalPrice = 0.0;
    hydraulics.globalPricePattern = 0;
    hydraulics.demandCharge = 0.0;
    hydraulics.peakPower = 0.0;
    hydraulics.systemDemand = 0.0;
    hydraulics.relativeError = 0.0;
    hydraulics.maxHeadError = 0.0;
    hydraulics.maxFlowChange = 0.0;
    hydraulics.demandReduction = 0.0;
    hydraulics.leakageLoss = 0.0;
    hydraulics.iterations = 0;
}

void qualitydefaults(QualityState& quality)
{
    quality.qualityType = QualityType::None;
    strncpyz(quality.chemName, "Chemical", maxIdLength);
    strncpyz(quality.chemUnits, "mg/L", maxIdLength);
    quality.traceNode = 0;
    quality.diffusivity = missingValue;
    quality.qualityTolerance = missingValue;
    quality.bulkOrder = 1.0;
    quality.wallOrder = 1.0;
    quality.tankOrder = 1.0;
    quality.globalBulkCoeff = 0.0;
    quality.globalWallCoeff = 0.0;
    quality.limitingConcentration = 0.0;
    quality.roughnessCorrelation = 0.0;
}

void timedefaults(TimeSettings& times)
{
    times.duration = 0;
    times.hydraulicStep = 3600;
    times.patternStep = 3600;
    times.reportStep = 3600;
    times.qualityStep = 0;
    times.ruleStep = 0;
    times.patternStart = 0;
    times.reportStart = 0;
    times.startTime = 0;
}

} // namespace

void setdefaults(EngineProject* project)
{
    for (auto& line : project->title)
        line[0] = '\0';
    ReaderState& reader = project->reader;
    reader.flowUnits = FlowUnits::Gpm;
    reader.unitSystem = UnitSystem::Us;
    reader.pressureUnits = PressureUnits::NotGiven;
    reader.mapFileName[0] = '\0';
    // Only the ID can be kept at this point, since no pattern has been read; the index
    // defaultPattern starts at 0.
    strncpyz(reader.defaultPatternId, "1", maxIdLength);
    project->outputFiles.hydFileMode = FileMode::Scratch;
    project->outputFiles.hydFileName[0] = '\0';
    hydraulicdefaults(project->hydraulics);
    qualitydefaults(project->quality);
    timedefaults(project->times);
    project->report.timeStatistic = TimeStatistic::Series;
    project->warningFlag = 0;
}

void initreport(EngineProject* project)
{
    ReportSettings& report = project->report;
    report.secondaryReportName[0] = '\0';
    report.pageSize = 0;
    report.summaryOn = 1;
    report.messagesOn = 1;
    report.statusLevel = 0;
    report.energyOn = 0;
    report.nodeSelection = 0;
    report.linkSelection = 0;
    for (int i = 0; i < Quantity::fieldCount; ++i) {
        ReportField& field = report.fields[i];
        // The loop index serves as quantity code and as position in Fldname, so the two must keep
        // the same order.
        strncpyz(field.name, Fldname[i], maxIdLength);
        field.enabled = 0;
        field.precision = i == Quantity::FrictionFactor ? 3 : 2;
        // The limits start at opposite extremes, so that any ordinary value lies below the one and
        // above the other. A line with BELOW 20 moves only belowLimit and leaves aboveLimit at
        // -1e20.
        field.belowLimit = 1e20;
        field.aboveLimit = -1e20;
    }
    for (int code : {Quantity::Demand, Quantity::Head, Quantity::Pressure, Quantity::Quality,
                     Quantity::Flow, Quantity::Velocity, Quantity::HeadLoss}) {
        report.fields[code].enabled = 1;
    }
}

int getdata(EngineProject* project)
{
    setdefaults(project);
    initreport(project);
    std::rewind(project->reader.inputFile);
    const int code = readdata(project);
    // Code 200 does not stop the load: the lines that were accepted are still completed and
    // converted, and the caller gets 200 at the end. Any other error returns with the values
    // unconverted.
    if (code != 0 && code != 200)
        return code;
    // The steps from here to initunits work on values still in user units.
    reindextanks(project);
    adjustdata(project);
    inittanks(project);
    initunits(project);
    convertunits(project);
    return code;
}

} // namespace zarvo::engine
