#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

// What an entity stands for in the model. Values outside 0..6 are kept as
// they come and shown as unknown.
enum class EntityModelRole : int {
    Unspecified = 0,
    ExistingAsset = 1,
    PlannedAsset = 2,
    VirtualModelOnly = 3,
    BoundaryCondition = 4,
    TemporaryTesting = 5,
    RetiredAsset = 6,
};

// Entity kind shared by the whole system. Values 8 to 17 are electrical and
// energy kinds that only have map icons and no records.
enum class InfrastructureEntity : int {
    None = 0,
    Junction = 1,
    Reservoir = 2,
    Tank = 3,
    Pipe = 4,
    Pump = 5,
    Valve = 6,
    DemandPoint = 7,
};

// The last member of every node, link, demand point and water meter.
struct EntityMetadata {
    bool enabled = true;
    EntityModelRole modelRole = EntityModelRole::Unspecified;
    std::optional<QDate> dateAdded;
    // The pipe age for material roughness is counted from this date.
    std::optional<QDate> dateInstalled;
    QString description;
    QString comment;
    QStringList tags;
};
