#pragma once

#include <QList>
#include <QString>

// One example network offered behind "Examples": the text shown, the file
// name it is imported under and the input file in the embedded resources.
struct BuiltinExampleRevision {
    QString name;
    QString fileName;
    QString resourcePath;
};

// The fixed list of example networks, in the order they are offered.
const QList<BuiltinExampleRevision>& builtinExampleRevisions();
