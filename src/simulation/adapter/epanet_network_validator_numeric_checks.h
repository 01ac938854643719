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

// The path of a checked value, spelt out only when a check fails: most
// values pass, and a network has many of them.
class FieldPath {
public:
    // A plain path converts implicitly.
    FieldPath(const QString& path)
        : head_(path)
    {
    }
    // "%1" in the pattern stands for the index.
    FieldPath(const QString& pattern, qsizetype index)
        : head_(pattern)
        , index_(index)
    {
    }

    FieldPath operator+(const QString& more) const
    {
        FieldPath longer = *this;
        longer.tail_ += more;
        return longer;
    }

    QString text() const { return (index_ < 0 ? head_ : head_.arg(index_)) + tail_; }

private:
    QString head_;
    qsizetype index_ = -1;
    QString tail_;
};

// The numeric checks of one entity: every failed check is appended to the
// shared failure list under the entity's type, id and UUID.
class NumericChecks {
public:
    NumericChecks(QList<HydraulicSimulationStatus>& failures,
                  HydraulicSimulationStatusEnums::EntityType entityType,
                  const QString& entityId,
                  const QUuid& entityUuid);

    void finite(double value, const FieldPath& fieldPath);
    // An empty optional is not looked into.
    void finiteIfSet(const std::optional<double>& value, const FieldPath& fieldPath);
    void nonNegative(double value, const FieldPath& fieldPath);
    void positive(double value, const FieldPath& fieldPath);
    void longitude(double value, const FieldPath& fieldPath);
    void latitude(double value, const FieldPath& fieldPath);
    // The engine knows only zero- and first-order wall reactions.
    void zeroOrOne(double value, const FieldPath& fieldPath);
    void zeroToOne(double value, const FieldPath& fieldPath);

    // Longitude, then latitude, under prefix + "longitude_deg" and
    // prefix + "latitude_deg".
    void coordinate(const CoordinateWGS84& coordinate, const FieldPath& prefix);
    void vertices(const QList<HydraulicLinkVertex>& vertices);
    void qualitySource(const HydraulicNodeQualitySource& source);
    void linkSetting(const HydraulicControlLinkSetting& setting, const FieldPath& prefix);

    // A value that disagrees with another value of the network.
    void inconsistent(HydraulicSimulationStatusEnums::Operation operation,
                      const QString& message,
                      const QStringList& details = {});

private:
    // Runs a check of the validator support, which takes the path as text.
    template <typename Validate>
    void check(bool (*passes)(double), Validate validate, double value, const FieldPath& fieldPath);
    void invalid(const FieldPath& fieldPath, const QString& reason);

    QList<HydraulicSimulationStatus>& failures_;
    HydraulicSimulationStatusEnums::EntityType entityType_;
    QString entityId_;
    QUuid entityUuid_;
};

// "%1" in a list path replaced by the element's position from 0.
FieldPath indexedPath(const QString& pattern, qsizetype index);

} // namespace EpanetNetworkValidatorParts
