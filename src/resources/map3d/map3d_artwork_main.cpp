/*
 * Command-line tool that paints both albedo atlases and saves them as PNG files, exiting with 2
 * for wrong usage, 1 for a failed folder or file and 0 on success.
 */
#include "map3d_artwork.h"

#include <QDir>
#include <QString>

#include <cstdio>

// Writes tank_albedo.png and reservoir_albedo.png into the given folder.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: zarvo_map3d_artwork OUTPUT_DIR\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!dir.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    // The && stops at a failed save, so the reservoir atlas is then not painted.
    const bool written =
        paintTankAlbedo().save(dir.filePath(QStringLiteral("tank_albedo.png")))
        && paintReservoirAlbedo().save(dir.filePath(QStringLiteral("reservoir_albedo.png")));
    if (!written) {
        std::fprintf(stderr, "cannot write the albedo images into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
