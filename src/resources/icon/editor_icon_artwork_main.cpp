/*
 * Joins the icon lists of the five artwork sources and saves each image as a PNG named after its
 * icon, stopping at the first failure. Exit code 2 means wrong usage, 1 that the folder or an
 * image could not be written.
 */
#include "control_icon_artwork.h"
#include "editor_icon_artwork.h"
#include "hud_icon_artwork.h"
#include "inspector_icon_artwork.h"
#include "shell_icon_artwork.h"

#include <QDir>
#include <QString>

#include <cstdio>

// Writes the entity, control, inspector, HUD and main window icons as PNG files into the
// given folder.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: zarvo_editor_icon_artwork OUTPUT_DIR\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    // Creates the folder with any missing parents and also succeeds when it already exists.
    if (!dir.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    for (const EditorIcon& icon :
         paintEditorIcons() + paintControlIcons() + paintInspectorIcons() + paintHudIcons()
             + paintShellIcons()) {
        if (!icon.image.save(dir.filePath(icon.name + QStringLiteral(".png")))) {
            std::fprintf(stderr, "cannot write %s.png into %s\n", qPrintable(icon.name), argv[1]);
            return 1;
        }
    }
    return 0;
}
