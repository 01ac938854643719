#pragma once

#include "import/epanet_inp_whole_texts.h"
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

// The changes of one import: as many as its warnings name, and the count
// of all, which a file can make as large as its tags.
struct InpTagChanges {
    QList<InpTagChange> named;
    qsizetype count = 0;
};

// The model's tag of what the engine read of an entity's last [TAGS] line:
// on one line and without white space at its ends, as an export writes it;
// empty when nothing is left. line gives the words after the tag and the
// tags of earlier lines. Where that is not what the file holds, the change
// is counted.
QString takeInpTag(const QString& read, const InpTagLine& line, HydraulicSimulationStatusEnums::EntityType entityType,
                   const QString& owner, InpTagChanges& changes);

// One warning for each of the first few changes, and one that counts the
// rest and names a few of them.
void warnInpTagChanges(EpanetResultImport& result, const InpTagChanges& changes);

} // namespace epanet_inp_import
