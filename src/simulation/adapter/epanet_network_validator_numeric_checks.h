#pragma once

#include "config/coordinate_wgs84.h"
#include "model/hydraulic_control_records.h"
#include "model/hydraulic_link_records.h"
#include "model/hydraulic_node_records.h"
#include "model/hydraulic_simulation_status.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace EpanetNetworkValidatorParts {

// The numeric checks of one entity: every failed check is appended to the
// shared failure list under the entity's type, id and UUID.
class NumericChecks {
public:
    NumericChecks(QList<HydraulicSimulationStatus>& failures,
                  HydraulicSimulationStatusEnums::EntityType entityType,
                  const QString& entityId,
                  const QUuid& entityUuid);

    void finite(double value, const QString& fieldPath);
    // An empty optional is not looked into.
    void finiteIfSet(const std::optional<double>& value, const QString& fieldPath);
    void nonNegative(double value, const QString& fieldPath);
    void positive(double value, const QString& fieldPath);
    void longitude(double value, const QString& fieldPath);
    void latitude(double value, const QString& fieldPath);
    // The engine knows only zero- and first-order wall reactions.
    void zeroOrOne(double value, const QString& fieldPath);
    void zeroToOne(double value, const QString& fieldPath);

    // Longitude, then latitude, under prefix + "longitude_deg" and
    // prefix + "latitude_deg".
    void coordinate(const CoordinateWGS84& coordinate, const QString& prefix);
    void vertices(const QList<HydraulicLinkVertex>& vertices);
    void qualitySource(const HydraulicNodeQualitySource& source);
    void linkSetting(const HydraulicControlLinkSetting& setting, const QString& prefix);

    // A value that disagrees with another value of the network.
    void inconsistent(HydraulicSimulationStatusEnums::Operation operation,
                      const QString& message,
                      const QStringList& details = {});

private:
    void invalid(const QString& fieldPath, const QString& reason);

    QList<HydraulicSimulationStatus>& failures_;
    HydraulicSimulationStatusEnums::EntityType entityType_;
    QString entityId_;
    QUuid entityUuid_;
};

// "%1" in a list path replaced by the element's position from 0.
QString indexedPath(const QString& pattern, qsizetype index);

} // namespace EpanetNetworkValidatorParts
