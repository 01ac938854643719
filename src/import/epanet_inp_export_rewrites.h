#pragma once

#include "import/epanet_inp_source_units.h"
#include "model/hydraulic_report_options.h"
#include "model/hydraulic_simulation_status.h"
#include "model/network_hydraulic.h"

#include <QString>
#include <QStringList>

// Text rewrites of the engine's input-file writer output, for what the
// engine loses or changes of the model. Each takes the whole text and returns
// the new one; a missing section leaves the text as it was.
namespace epanet_inp_export {

// A model text whose line would not fit the engine's reader is shortened to
// fit, with a warning in cuts that names what the text belongs to.
struct TextOwner {
    HydraulicSimulationStatusEnums::EntityType entityType;
    QString entityId;
    QUuid entityUuid;
    QString what;
};

// A warning of the export about a text of that owner.
HydraulicSimulationDiagnostic exportTextWarning(const TextOwner& owner, const QString& message);

// FILLTIME and DRAINTIME premises written as clock times become decimal hours.
QString normalizeSavedRuleFillDrainTimes(const QString& text);

// [DEMANDS] regenerated from the junction demand categories, each name cut
// to what the engine holds.
QString preserveDemandCategories(const QString& text, const NetworkHydraulic& network);

// [REACTIONS] written from the model's global coefficients and overrides.
QString preserveReactions(const QString& text, const NetworkHydraulic& network);

// Junction elevations, reservoir heads and tank bottoms as the model holds
// them; the engine's writer prints what it converted them to.
QString preserveNodeElevations(const QString& text, const NetworkHydraulic& network);

// Pipe roughness as the model holds it for the network's formula; the
// engine's writer prints what it converted it to.
QString preservePipeRoughness(const QString& text, const NetworkHydraulic& network);

// [TANKS] levels, diameters and minimum volumes as the model holds them; the
// engine's writer prints what it converted them to.
QString preserveTankValues(const QString& text, const NetworkHydraulic& network);

// Closed pumps keep their speed in [PUMPS]; [STATUS] says they are closed.
QString preserveClosedPumpSpeeds(const QString& text, const NetworkHydraulic& network);

// A PATTERN line naming the sentinel first in [OPTIONS].
QString insertDefaultPatternSentinel(const QString& text, const QString& sentinel);

// The preserved report commands replace the engine's lines of the same key
// and end the [REPORT] section.
QString mergeReportCommands(const QString& text, const QStringList& commands);
QString reportCommandKey(const QString& line);

// The report's pressure limits, in the pressure units of the file, as the
// numbers the import turns back into the model's metres; the engine's writer
// prints what it rescaled them to.
QString preservePressureLimits(const QString& text, const HydraulicSimulationReportField& pressure,
                               const EpanetInpSourceUnits& units);

// The F-FACTOR field lines, which the engine's writer leaves out.
QString preserveFrictionReportField(const QString& text,
                                    const HydraulicSimulationReportOptions& options);

// The engine's writer keeps six decimals of node coordinates and vertices,
// about 0.1 m in degrees; the lines it wrote get the model's positions with
// 15 significant digits.
QString preciseMapCoordinates(const QString& text, const NetworkHydraulic& network);

// [LABELS] and [BACKDROP] written from the network, in degrees.
QString preserveMapLayoutSections(const QString& text, const NetworkHydraulic& network,
                                  QList<HydraulicSimulationDiagnostic>& cuts);

} // namespace epanet_inp_export
