#pragma once

// Bookkeeping of the imagery cache on the GPU: packs tiles into a few large
// pages of equal cells (image plus a one-pixel border), remembers when each
// tile was last used, evicts the least recently used and retires empty
// pages. Owns no GPU objects.

#include <QHash>
#include <QList>
#include <QPoint>
#include <QtGlobal>

class MapBgfx2dImageryAtlas {
public:
    struct Slot {
        int page = -1;
        int cell = -1;
        quint64 lastUsed = 0;
    };

    struct Page {
        bool alive = false;
        int cellWidth = 0;
        int cellHeight = 0;
        int columns = 0;
        int rows = 0;
        int width = 0;
        int height = 0;
        // A stack: the last entry is handed out next.
        QList<int> freeCells;
        int usedCells = 0;
    };

    // page and cell -1 on failure; newPage asks the owner for a texture.
    struct Allocation {
        int page = -1;
        int cell = -1;
        bool newPage = false;
    };

    int pageSide = 4096;
    int tileBudget = 0;
    // Every resident tile by key ("slots" is a Qt keyword macro).
    QHash<quint64, Slot> tileSlots;
    // Retired pages stay as dead entries for a later page to reuse.
    QList<Page> pages;

    void reset(int maxSide, int budget);
    void clear();
    Slot* slot(quint64 key);
    int pageCount() const;
    int tilesUsedIn(quint64 frame) const;
    QPoint tileOrigin(const Slot& slot) const;
    // Page texture coordinates of fraction u (v) across the slot's interior.
    double atlasU(const Slot& slot, double u) const;
    double atlasV(const Slot& slot, double v) const;
    void freeSlot(const Slot& slot);
    void remove(quint64 key);
    // Returns the retired page indices, ascending.
    QList<int> trim(int target, quint64 frame);
    int createPage(int width, int height);
    Allocation allocate(quint64 key, int width, int height, quint64 frame);

private:
    int pageWithRoom(int width, int height) const;
    int evictFor(int width, int height, quint64 frame);
};
