#pragma once

#include <QImage>
#include <QList>
#include <QString>

// Our own artwork of the editor's entity icons, painted at their natural
// sizes on a transparent background.
struct EditorIcon {
    QString name;   // file name without ".png"
    QImage image;
};

QList<EditorIcon> paintEditorIcons();
