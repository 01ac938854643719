#pragma once

#include "model/hydraulic_simulation_status.h"
#include "model/network_hydraulic.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

// Model texts longer in UTF-8 than an input file holds of them: comments,
// descriptions and tags over 255 bytes, title lines over 79, demand category
// names over 31. A
// file in the Windows code page holds an accented letter in one byte, UTF-8
// in two, so a text the engine read whole can be one of them.
struct EpanetTextOverrun {
    HydraulicSimulationStatusEnums::EntityType entityType;
    QString entityId;
    QUuid entityUuid;
    QString what; // "comment of junction J1"
    qsizetype bytes;
    qsizetype limit;
};

QList<EpanetTextOverrun> epanetTextOverruns(const NetworkHydraulic& network);

// A tag of a node or link that an input file holds otherwise than the model
// (epanetTagToken), besides a cut to length.
struct EpanetTagChange {
    HydraulicSimulationStatusEnums::EntityType entityType;
    QString entityId;
    QUuid entityUuid;
    QString what;    // "tag of junction J1"
    QString written; // empty when nothing is left of it
    QStringList changes;
};

QList<EpanetTagChange> epanetTagChanges(const NetworkHydraulic& network);
