#pragma once

#include "model/entity_metadata.h"

#include <QHash>
#include <QString>
#include <QUuid>

class HydraulicData;

// What the last run said about single entities: the kinds and texts of
// entities with errors (a failed run status included) and with warnings.
struct EntityTableDiagnostics {
    QHash<QUuid, InfrastructureEntity> errorEntities;
    QHash<QUuid, QString> errorTexts;
    QHash<QUuid, InfrastructureEntity> warningEntities;
    QHash<QUuid, QString> warningTexts;
};

EntityTableDiagnostics entityTableDiagnostics(const HydraulicData& data);
