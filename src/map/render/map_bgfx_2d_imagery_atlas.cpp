/*
 * Gives each tile key one cell in a page of equal cells and stamps it with the frame that last
 * used it. allocate() reuses the key's own cell, then a free one, then evicts once the budget is
 * reached, and only then adds a page. Tiles stamped with the current frame are not evicted, so the
 * cache can exceed its budget until trim() runs. Slots refer to pages by index, so trim() blanks
 * an empty page in place and createPage() refills such an entry before the list grows. In a live
 * page, free plus used cells equals columns times rows.
 */
#include "map/render/map_bgfx_2d_imagery_atlas.h"

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

namespace {

// Smallest page that still holds one cell of any border.
constexpr int kMinPageSide = 6;
constexpr int kMaxPageSide = 4096;
// One pixel of border on each side of a tile image.
constexpr qint64 kBorders = 2;

// The size must match exactly. A dead page has cell sizes of zero, so alive is tested as well to
// keep it from matching a 0 by 0 request.
bool holdsSize(const MapBgfx2dImageryAtlas::Page& page, int width, int height)
{
    return page.alive && page.cellWidth == width && page.cellHeight == height;
}

} // namespace

void MapBgfx2dImageryAtlas::reset(int maxSide, int budget)
{
    // Pages laid out for the old side would no longer fit the new limits, so changing them also
    // empties the atlas.
    pageSide = std::clamp(maxSide, kMinPageSide, kMaxPageSide);
    tileBudget = std::max(budget, 1);
    clear();
}

// Drops pages without reporting them as retired; the owner of their textures has to release those
// itself.
void MapBgfx2dImageryAtlas::clear()
{
    tileSlots.clear();
    pages.clear();
}

// The pointer leads into the hash, so use it before the next insertion or removal.
MapBgfx2dImageryAtlas::Slot* MapBgfx2dImageryAtlas::slot(quint64 key)
{
    const auto found = tileSlots.find(key);
    return found == tileSlots.end() ? nullptr : &found.value();
}

int MapBgfx2dImageryAtlas::pageCount() const
{
    return int(std::count_if(pages.cbegin(), pages.cend(), [](const Page& page) { return page.alive; }));
}

int MapBgfx2dImageryAtlas::tilesUsedIn(quint64 frame) const
{
    return int(std::count_if(tileSlots.cbegin(), tileSlots.cend(),
                             [frame](const Slot& slot) { return slot.lastUsed == frame; }));
}

QPoint MapBgfx2dImageryAtlas::tileOrigin(const Slot& slot) const
{
    const Page& page = pages.at(slot.page);
    // Cells are numbered row by row, and the +1 steps over the border. With 15 columns of
    // 256-pixel tiles, cell 17 is column 2, row 1, so its image starts at (2 * 258 + 1, 258 + 1) =
    // (517, 259).
    return QPoint((slot.cell % page.columns) * (page.cellWidth + 2) + 1,
                  (slot.cell / page.columns) * (page.cellHeight + 2) + 1);
}

double MapBgfx2dImageryAtlas::atlasU(const Slot& slot, double u) const
{
    const Page& page = pages.at(slot.page);
    // Fractions 0 and 1 land on the outer edges of the image, not of the cell, so the border stays
    // outside the range.
    return (tileOrigin(slot).x() + page.cellWidth * u) / page.width;
}

double MapBgfx2dImageryAtlas::atlasV(const Slot& slot, double v) const
{
    const Page& page = pages.at(slot.page);
    return (tileOrigin(slot).y() + page.cellHeight * v) / page.height;
}

// Only gives the cell back to its page. The caller must also erase the tile's entry, or two tiles
// could end up sharing the cell.
void MapBgfx2dImageryAtlas::freeSlot(const Slot& slot)
{
    Page& page = pages[slot.page];
    page.freeCells.append(slot.cell);
    --page.usedCells;
}

void MapBgfx2dImageryAtlas::remove(quint64 key)
{
    const auto found = tileSlots.find(key);
    if (found == tileSlots.end())
        return;
    // The slot is read from the hash entry, so it has to be freed before the entry is erased.
    freeSlot(found.value());
    tileSlots.erase(found);
}

QList<int> MapBgfx2dImageryAtlas::trim(int target, quint64 frame)
{
    if (tileSlots.size() > target) {
        // Keys are collected first because remove() changes the hash, which must not happen while
        // iterating over it. Sorting the pairs puts the oldest frame first and, within a frame,
        // the smaller key.
        std::vector<std::pair<quint64, quint64>> candidates;
        for (auto it = tileSlots.cbegin(); it != tileSlots.cend(); ++it) {
            if (it.value().lastUsed != frame)
                candidates.emplace_back(it.value().lastUsed, it.key());
        }
        std::sort(candidates.begin(), candidates.end());
        for (auto it = candidates.cbegin(); it != candidates.cend() && tileSlots.size() > target; ++it)
            remove(it->second);
    }
    QList<int> retired;
    // Runs even when nothing was evicted, since remove() and evictions may have emptied a page
    // earlier.
    for (int index = 0; index < pages.size(); ++index) {
        if (pages[index].alive && pages[index].usedCells == 0) {
            pages[index] = Page();
            retired.append(index);
        }
    }
    return retired;
}

int MapBgfx2dImageryAtlas::createPage(int width, int height)
{
    // A width of -2 would divide by zero, so negative sizes count as not fitting. The 64-bit
    // border constant keeps the sum from overflowing near INT_MAX.
    const qint64 columns = width < 0 ? 0 : pageSide / (width + kBorders);
    const qint64 maxRows = height < 0 ? 0 : pageSide / (height + kBorders);
    if (columns <= 0 || maxRows <= 0)
        return -1;
    qint64 capacity = 0;
    for (const Page& page : std::as_const(pages)) {
        if (holdsSize(page, width, height))
            capacity += qint64(page.columns) * page.rows;
    }
    // A page gets just enough rows for the budget not yet covered by pages of this size, and at
    // least one row. With side 4096, budget 384 and 256-pixel tiles, the first page has 15 by 15 =
    // 225 cells; the second needs 159 more and gets 11 rows, 165 cells.
    const qint64 needed = std::max(tileBudget - capacity, columns);
    Page page;
    page.alive = true;
    page.cellWidth = width;
    page.cellHeight = height;
    page.columns = int(columns);
    page.rows = int(std::min(maxRows, (needed + columns - 1) / columns));
    page.width = (width + 2) * page.columns;
    page.height = (height + 2) * page.rows;
    const int cells = page.columns * page.rows;
    page.freeCells.reserve(cells);
    // Filled in descending order so that the stack hands out cell 0 first.
    for (int cell = cells - 1; cell >= 0; --cell)
        page.freeCells.append(cell);
    const auto dead = std::find_if(pages.begin(), pages.end(), [](const Page& entry) { return !entry.alive; });
    if (dead != pages.end()) {
        *dead = page;
        return int(dead - pages.begin());
    }
    pages.append(page);
    return int(pages.size() - 1);
}

MapBgfx2dImageryAtlas::Allocation MapBgfx2dImageryAtlas::allocate(quint64 key, int width, int height,
                                                                   quint64 frame)
{
    // A resident tile of the same size keeps its cell and the caller writes over it. One of
    // another size gives up its cell first, and stays without a slot if no new one is found.
    if (Slot* resident = slot(key)) {
        if (holdsSize(pages.at(resident->page), width, height)) {
            resident->lastUsed = frame;
            return Allocation{resident->page, resident->cell, false};
        }
        remove(key);
    }
    Allocation allocation;
    allocation.page = pageWithRoom(width, height);
    if (allocation.page < 0 && tileSlots.size() >= tileBudget)
        allocation.page = evictFor(width, height, frame);
    if (allocation.page < 0) {
        allocation.page = createPage(width, height);
        if (allocation.page < 0)
            return Allocation();
        allocation.newPage = true;
    }
    // Taken only now because createPage() may append to the list and move its elements. Each route
    // here leaves at least one free cell, so takeLast() is never called on an empty stack.
    Page& page = pages[allocation.page];
    allocation.cell = page.freeCells.takeLast();
    ++page.usedCells;
    tileSlots.insert(key, Slot{allocation.page, allocation.cell, frame});
    return allocation;
}

int MapBgfx2dImageryAtlas::pageWithRoom(int width, int height) const
{
    for (int index = 0; index < pages.size(); ++index) {
        if (holdsSize(pages[index], width, height) && !pages[index].freeCells.isEmpty())
            return index;
    }
    return -1;
}

// The least recently used tile of this size not used in this frame gives up
// its cell; ties go to the smaller key so that eviction is reproducible.
// Returns the page of the freed cell, or -1.
int MapBgfx2dImageryAtlas::evictFor(int width, int height, quint64 frame)
{
    auto victim = tileSlots.end();
    for (auto it = tileSlots.begin(); it != tileSlots.end(); ++it) {
        const Slot& candidate = it.value();
        if (candidate.lastUsed == frame || !holdsSize(pages.at(candidate.page), width, height))
            continue;
        if (victim == tileSlots.end() || candidate.lastUsed < victim.value().lastUsed
            || (candidate.lastUsed == victim.value().lastUsed && it.key() < victim.key()))
            victim = it;
    }
    if (victim == tileSlots.end())
        return -1;
    // The index is copied out because erasing the entry ends the life of the slot it came from.
    const int page = victim.value().page;
    freeSlot(victim.value());
    tileSlots.erase(victim);
    return page;
}
