#pragma once

#include "import/epanet_result_import.h"
#include "model/hydraulic_simulation_status.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace epanet_inp_import {

// A tag that the model holds otherwise than the file gives it.
struct InpTagChange {
    HydraulicSimulationStatusEnums::EntityType entityType;
    QString owner; // "junction J1"
    QString read;  // as the engine read it
    QString taken; // the model's tag; empty when there is none
    QStringList changes;
};

// The model's tag of what the engine read of an entity's [TAGS] line: on
// one line and without white space at its ends, as an export writes it;
// empty when nothing is left. unread are the line's words after the tag.
// Where that is not what the file holds, the change is appended.
QString takeInpTag(const QString& read, const QStringList& unread, HydraulicSimulationStatusEnums::EntityType entityType,
                   const QString& owner, QList<InpTagChange>& changes);

// One warning for each of the first few changes, and one that names the
// rest.
void warnInpTagChanges(EpanetResultImport& result, const QList<InpTagChange>& changes);

} // namespace epanet_inp_import
