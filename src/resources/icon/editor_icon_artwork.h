#pragma once

#include <QImage>
#include <QList>
#include <QString>

#include <functional>

class QPainter;

// Our own artwork of the editor's entity icons, painted at their natural
// sizes on a transparent background.
struct EditorIcon {
    QString name;   // file name without ".png"
    QImage image;
};

// Every icon is designed on a 100 x 100 grid stretched over its natural
// size; the pen starts as a 4-unit dark outline.
using IconPainter = std::function<void(QPainter&)>;
QImage paintIcon(int width, int height, const IconPainter& paint);

QList<EditorIcon> paintEditorIcons();
// The inspector's tab and action icons and the pictures of its entity kinds.
QList<EditorIcon> paintInspectorIcons();
