/*
 * Draws the heat overlay by baking the stamps of each visible tile into one cell of a shared atlas
 * page and giving the tile the texture mapping of that cell. resolveHeatmap runs once per frame:
 * it rebakes cells whose revision differs from the scene's, collects their quads per page and then
 * submits them page by page. heatmapCells says which slot a tile owns and pageOccupancy which tile
 * owns a slot, so the two have to change together. Work that exceeds a frame's limits is reported
 * as pending and tried again later.
 */
#include "map/render/map_bgfx_globe_surface.h"

#include "map/render/map_bgfx_2d_imagery_gpu.h"
#include "map/render/map_bgfx_backend.h"
#include "map/render/map_bgfx_globe_surface_states.h"
#include "map/render/map_bgfx_gpu_handles.h"

#include <QDebug>

#include <cstring>

namespace {

constexpr float kStampCorners[6][2] = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f},
                                       {-1.0f, -1.0f}, {1.0f, 1.0f},  {-1.0f, 1.0f}};
// Covers the whole cell; the negative solid fraction makes it clear.
constexpr float kClearingStamp[4] = {128.0f, 128.0f, 128.0f, -1.0f};
// Cells without a slot are forgotten this many frames after their last use.
constexpr quint64 kSweepFrames = 256;

using Surface = MapBgfxGlobeSurface;

// Slots are numbered row by row; if a row held 8 cells, slot 10 would lie in column 2 of row 1.
int slotColumn(int slot)
{
    return slot % Surface::kHeatmapCellsPerRow;
}

int slotRow(int slot)
{
    return slot / Surface::kHeatmapCellsPerRow;
}

} // namespace

void MapBgfxGlobeSurface::initializeHeatmap()
{
    heatmapSurfaceProgram = MapBgfxBackend::loadProgram("vs_globe_surface_heatmap", "fs_globe_surface_heatmap");
    heatmapBakeProgram = MapBgfxBackend::loadProgram("vs_globe_heatmap_bake", "fs_globe_heatmap_bake");
    heatmapUniform = zgfx::createUniform("u_globe_heatmap", zgfx::UniformType::Vec4, 1);
    heatmapStyleUniform = zgfx::createUniform("u_globe_heatmap_style", zgfx::UniformType::Vec4, 1);
    heatBakeUniform = zgfx::createUniform("u_heat_bake", zgfx::UniformType::Vec4, 1);
    heatmapSampler = zgfx::createUniform("s_globe_heatmap", zgfx::UniformType::Sampler, 1);
    // A bake vertex is 2 corner, 4 stamp, 4 colour and 2 origin floats, 12 in all or 48 bytes. The
    // vertices are copied into the transient buffer byte for byte, so a layout with another stride
    // would misread them.
    if (zgfx::isValid(heatmapSurfaceProgram) && zgfx::isValid(heatmapBakeProgram)
        && heatmapBakeLayout.getStride() == 48)
        return;
    qWarning() << "bgfx globe heatmap unavailable";
    releaseHeatmap();
}

// Serves as teardown and as the failure path of initializeHeatmap. Cells and occupancy go together
// with the pages, so no cell keeps pointing into a destroyed texture.
void MapBgfxGlobeSurface::releaseHeatmap()
{
    for (HeatmapPage& page : heatmapPages) {
        mapBgfxDestroyHandle(page.frameBuffer);
        mapBgfxDestroyHandle(page.texture);
    }
    for (QList<quint64>& occupancy : pageOccupancy)
        occupancy.clear();
    heatmapCells.clear();
    mapBgfxDestroyHandle(heatmapSampler);
    mapBgfxDestroyHandle(heatBakeUniform);
    mapBgfxDestroyHandle(heatmapStyleUniform);
    mapBgfxDestroyHandle(heatmapUniform);
    mapBgfxDestroyHandle(heatmapBakeProgram);
    mapBgfxDestroyHandle(heatmapSurfaceProgram);
}

void MapBgfxGlobeSurface::resolveHeatmap(double opacity, FrameResult* result)
{
    // The counter advances even when no heat is shown, because both the sweep and the recycling
    // measure age with it.
    ++heatmapFrame;
    if (heatmapFrame % kSweepFrames == 0)
        sweepHeatmapCells();
    // Cleared before the early return, so that switching the heatmap off also unbinds it from
    // tiles bound in the last frame.
    for (TileImagery& imagery : tileImagery)
        imagery.heatmapPage = -1;
    if (!zgfx::isValid(heatmapBakeProgram) || heatmapScene.isEmpty() || opacity <= 0.0)
        return;

    const quint64 revision = heatmapScene.revision();
    const float solid = float(heatmapScene.solidFraction());
    std::array<QList<HeatmapBakeVertex>, kHeatmapPageCount> clearing;
    std::array<QList<HeatmapBakeVertex>, kHeatmapPageCount> stamps;
    std::array<QList<quint64>, kHeatmapPageCount> baked;
    int bakes = 0;
    const QList<MapGlobeSurfaceTile>& tiles = preparation.windowTiles();
    for (qsizetype i = 0; i < tiles.size(); ++i) {
        const MapGlobeSurfaceTile& tile = tiles[i];
        if (tile.polarCap)
            continue;
        const quint64 key = MapBgfx2dImageryGpu::keyFor({tile.zoom, tile.wrappedX, tile.y});
        // The lookup inserts an entry for a tile seen for the first time. Tiles without heat keep
        // one too, which spares asking the scene for their stamps again at the same revision.
        HeatmapCell& cell = heatmapCells[key];
        // Set before any allocation, since recycling takes only cells whose last use lies before
        // this frame.
        cell.lastUsedFrame = heatmapFrame;
        if (cell.bakedRevision != revision) {
            // Over the limit, a cell that already has a slot is still bound below and shows its
            // older heat until its turn comes.
            if (bakes >= kMaxHeatmapBakesPerFrame) {
                result->pending = true;
            } else {
                const QList<MapGlobeHeatmapStamp> tileStamps =
                    heatmapScene.stampsForTile({tile.zoom, tile.wrappedX, tile.y, false}, &cell.layoutCache);
                // No heat here: the slot goes back to the free ones, and recording the revision
                // stops further attempts until the scene changes.
                if (tileStamps.isEmpty()) {
                    if (cell.page >= 0)
                        pageOccupancy[size_t(cell.page)][cell.slot] = kFreeHeatmapSlot;
                    cell.page = cell.slot = -1;
                    cell.bakedRevision = revision;
                } else if (cell.page < 0 && !allocateHeatmapCell(&cell)) {
                    result->pending = true;
                    continue;
                } else {
                    const size_t page = size_t(cell.page);
                    // allocateHeatmapCell does not mark the slot as taken. This has to happen
                    // before the next allocation, or the same slot would be handed out twice.
                    pageOccupancy[page][cell.slot] = key;
                    // A reused slot still holds its former contents, so each bake starts with one
                    // clearing quad.
                    appendHeatmapQuad(&clearing[page], kClearingStamp, Qt::black, cell.slot);
                    for (const MapGlobeHeatmapStamp& stamp : tileStamps) {
                        const float value[4] = {float(stamp.center.x()), float(stamp.center.y()),
                                                float(stamp.radiusPx), solid};
                        appendHeatmapQuad(&stamps[page], value, stamp.color, cell.slot);
                    }
                    baked[page].append(key);
                    ++bakes;
                    cell.bakedRevision = revision;
                }
            }
        }
        if (cell.page >= 0 && i < tileImagery.size())
            bindHeatmapCell(int(i), cell, result);
    }

    for (int page = 0; page < kHeatmapPageCount; ++page) {
        // Every baked cell adds a clearing quad, so an empty list means that nothing was baked on
        // this page.
        if (clearing[size_t(page)].isEmpty())
            continue;
        if (bakeHeatmapPage(page, clearing[size_t(page)], stamps[size_t(page)])) {
            result->heatmapCellsBaked += int(baked[size_t(page)].size());
            continue;
        }
        // Too little transient space: these cells bake in a later frame.
        for (quint64 key : baked[size_t(page)])
            heatmapCells[key].bakedRevision = 0;
        result->pending = true;
    }
}

// Runs every kSweepFrames frames and keeps cells that own a slot. A cell without one, last used in
// frame 100, survives the sweep at 256 (100 + 256 is not below 256) and goes at 512.
void MapBgfxGlobeSurface::sweepHeatmapCells()
{
    for (auto it = heatmapCells.begin(); it != heatmapCells.end();) {
        if (it->page < 0 && it->lastUsedFrame + kSweepFrames < heatmapFrame)
            it = heatmapCells.erase(it);
        else
            ++it;
    }
}

// Sampling between texel centres keeps filtering from mixing in the neighbouring cell. If cells
// were 256 texels wide, column 1 would span texels 256.5 to 511.5, which is an offset of 256.5 and
// a scale of 255 before dividing by the page side.
void MapBgfxGlobeSurface::bindHeatmapCell(int tileIndex, const HeatmapCell& cell, FrameResult* result)
{
    constexpr float side = float(kHeatmapPageSide);
    TileImagery& imagery = tileImagery[tileIndex];
    imagery.heatmapPage = cell.page;
    // The tile's 0..1 reaches from the centre of the cell's first texel to
    // the centre of its last.
    imagery.heatmapUvOffset[0] = (float(kHeatmapCellSide * slotColumn(cell.slot)) + 0.5f) / side;
    imagery.heatmapUvOffset[1] = (float(kHeatmapCellSide * slotRow(cell.slot)) + 0.5f) / side;
    imagery.heatmapUvScale[0] = imagery.heatmapUvScale[1] = float(kHeatmapCellSide - 1) / side;
    ++result->heatmapTilesBound;
}

// Appends two triangles whose six vertices differ only in their corner; stamp, colour and cell
// origin are repeated in each. The origin is in page texels.
void MapBgfxGlobeSurface::appendHeatmapQuad(QList<HeatmapBakeVertex>* vertices, const float stamp[4],
                                            const QColor& color, int slot)
{
    const float origin[2] = {float(kHeatmapCellSide * slotColumn(slot)), float(kHeatmapCellSide * slotRow(slot))};
    for (const auto& corner : kStampCorners) {
        HeatmapBakeVertex vertex;
        std::memcpy(vertex.corner, corner, sizeof(vertex.corner));
        std::memcpy(vertex.stamp, stamp, sizeof(vertex.stamp));
        vertex.color[0] = float(color.redF());
        vertex.color[1] = float(color.greenF());
        vertex.color[2] = float(color.blueF());
        vertex.color[3] = 1.0f;
        std::memcpy(vertex.cellOrigin, origin, sizeof(vertex.cellOrigin));
        vertices->append(vertex);
    }
}

bool MapBgfxGlobeSurface::bakeHeatmapPage(int page, const QList<HeatmapBakeVertex>& clearing,
                                          const QList<HeatmapBakeVertex>& stamps)
{
    const uint32_t clearCount = uint32_t(clearing.size());
    const uint32_t stampCount = uint32_t(stamps.size());
    // Both batches are checked together before any view state is touched, so a page is not cleared
    // without its stamps following. On false the caller resets the cells.
    if (zgfx::getAvailTransientVertexBuffer(clearCount + stampCount, heatmapBakeLayout) < clearCount + stampCount)
        return false;
    const zgfx::ViewId view = zgfx::ViewId(page + 1);
    zgfx::setViewFrameBuffer(view, heatmapPages[size_t(page)].frameBuffer);
    zgfx::setViewRect(view, 0, 0, kHeatmapPageSide, kHeatmapPageSide);
    // The page also holds cells that are not baked this frame, so the view must not clear it; the
    // clearing quads reset single cells instead.
    zgfx::setViewClear(view, zgfx::CLEAR_NONE, 0, 1.0f);
    // Sequential mode keeps submission order, which puts the clearing quads under the stamps.
    zgfx::setViewMode(view, zgfx::ViewMode::Sequential);
    zgfx::setViewTransform(view, nullptr, nullptr);
    const zgfx::Caps* caps = zgfx::getCaps();
    // Row 0 of a bottom-left render target is the bottom of clip space.
    const float bake[4] = {float(kHeatmapPageSide), caps && caps->originBottomLeft ? -1.0f : 1.0f, 0.0f, 0.0f};
    const auto submitVertices = [&](const QList<HeatmapBakeVertex>& vertices, uint64_t state) {
        zgfx::TransientVertexBuffer buffer;
        zgfx::allocTransientVertexBuffer(&buffer, uint32_t(vertices.size()), heatmapBakeLayout);
        std::memcpy(buffer.data, vertices.constData(), size_t(vertices.size()) * sizeof(HeatmapBakeVertex));
        zgfx::setVertexBuffer(0, &buffer);
        zgfx::setUniform(heatBakeUniform, bake);
        zgfx::setState(state);
        zgfx::submit(view, heatmapBakeProgram, 0, zgfx::DISCARD_ALL);
    };
    submitVertices(clearing, MapBgfxGlobeSurfaceStates::kBakeClear);
    if (stampCount > 0)
        submitVertices(stamps, MapBgfxGlobeSurfaceStates::kBakeStamps);
    return true;
}

// Fills pages in order and creates a page's texture only once the pages before it have no free
// slot. With all pages full it falls back to recycling. On false the cell is unchanged.
bool MapBgfxGlobeSurface::allocateHeatmapCell(HeatmapCell* cell)
{
    for (int page = 0; page < kHeatmapPageCount; ++page) {
        if (!zgfx::isValid(heatmapPages[size_t(page)].texture) && !createHeatmapPage(page))
            return false;
        const qsizetype slot = pageOccupancy[size_t(page)].indexOf(kFreeHeatmapSlot);
        if (slot >= 0) {
            cell->page = page;
            cell->slot = int(slot);
            return true;
        }
    }
    return recycleHeatmapCell(cell);
}

bool MapBgfxGlobeSurface::createHeatmapPage(int page)
{
    HeatmapPage& target = heatmapPages[size_t(page)];
    target.texture = zgfx::createTexture2D(kHeatmapPageSide, kHeatmapPageSide, false, 1, zgfx::TextureFormat::RGBA8,
                                           zgfx::TEXTURE_RT | MapBgfxGlobeSurfaceStates::kClampSampling);
    // The last argument leaves ownership of the texture with the page, which is why releaseHeatmap
    // destroys both handles.
    if (zgfx::isValid(target.texture))
        target.frameBuffer = zgfx::createFrameBuffer(1, &target.texture, false);
    // Catches both failures, since without a texture no frame buffer is created.
    if (!zgfx::isValid(target.frameBuffer)) {
        qWarning() << "bgfx globe heatmap: atlas page" << page << "could not be created";
        mapBgfxDestroyHandle(target.texture);
        return false;
    }
    pageOccupancy[size_t(page)] = QList<quint64>(kHeatmapSlotsPerPage, kFreeHeatmapSlot);
    return true;
}

// Every page is full: takes the slot of the cell least recently used before
// this frame.
bool MapBgfxGlobeSurface::recycleHeatmapCell(HeatmapCell* cell)
{
    HeatmapCell* oldest = nullptr;
    for (HeatmapCell& candidate : heatmapCells) {
        // With cells last used in frames 40, 37 and 50 during frame 50, the one from 37 is taken.
        // If every slot was used this frame, none qualifies and the bake has to wait.
        if (candidate.page >= 0 && candidate.lastUsedFrame < heatmapFrame
            && (!oldest || candidate.lastUsedFrame < oldest->lastUsedFrame))
            oldest = &candidate;
    }
    if (!oldest)
        return false;
    cell->page = oldest->page;
    cell->slot = oldest->slot;
    // The loser stays in the map without a slot. Its reset revision makes it bake again when its
    // tile is next visible.
    oldest->page = oldest->slot = -1;
    oldest->bakedRevision = 0;
    return true;
}
