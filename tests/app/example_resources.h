#pragma once

#include "app/builtin_examples.h"
#include "resources/zarvo_resources.h"

#include <QFile>
#include <QString>

#include <string>

// The text of an example file in the embedded resources; empty when missing.
inline std::string exampleText(const QString& resourcePath)
{
    zarvoRegisterResources();
    QFile file(resourcePath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().toStdString();
}

inline const BuiltinExampleRevision& example(const QString& fileName)
{
    for (const BuiltinExampleRevision& revision : builtinExampleRevisions())
        if (revision.fileName == fileName)
            return revision;
    static const BuiltinExampleRevision none;
    return none;
}
