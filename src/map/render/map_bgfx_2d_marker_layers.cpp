#include "map/render/map_bgfx_2d_marker_layers.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace {

constexpr quint32 kOffsetBits = 24;
constexpr quint32 kMaxOffset = (1u << kOffsetBits) - 1;
// A head counts up to this many entries; a longer list starts with its
// length.
constexpr quint32 kLongList = 255;
constexpr quint32 kMarkerBits = 20;
constexpr quint32 kMaxMarker = (1u << kMarkerBits) - 1;
constexpr quint32 kAllSamples = 0xF;

// The pixels whose lists are closed below by an opaque marker covering them
// whole, one bit each, rows from the top.
class ClosedPixels {
public:
    ClosedPixels(int columns, int rows) : words_((columns + 63) / 64), bits_(qsizetype(words_) * rows, 0) {}

    // Calls visit(column) for every pixel of [c0, c1] in the row still open.
    template <typename Visit>
    void forEachOpen(int row, int c0, int c1, const Visit& visit) const
    {
        const quint64* line = bits_.constData() + qsizetype(row) * words_;
        for (int w = c0 >> 6; w <= c1 >> 6; ++w) {
            for (quint64 open = ~line[w] & mask(w, c0, c1); open != 0; open &= open - 1)
                visit(w * 64 + std::countr_zero(open));
        }
    }

    void close(int row, int column) { bits_[qsizetype(row) * words_ + (column >> 6)] |= quint64(1) << (column & 63); }

private:
    // The bits of word w that lie in [c0, c1].
    static quint64 mask(int w, int c0, int c1)
    {
        const int low = w == c0 >> 6 ? c0 & 63 : 0;
        const int high = w == c1 >> 6 ? c1 & 63 : 63;
        return (~quint64(0) >> (63 - high)) & (~quint64(0) << low);
    }

    int words_;
    QList<quint64> bits_;
};

// How a marker covers the pixels round it, as its fragment program shades
// them and its square holds their samples.
class MarkerShape {
public:
    MarkerShape(double radius, double edge, const MapBgfx2dMarkerLayers::SampleOffsets& samples)
        : radius_(radius), edge_(edge), solid_(edge * radius * edge * radius), samples_(samples)
    {
        for (const float offset : samples)
            inner_ = std::min(inner_, radius - std::abs(offset));
    }

    // The coverage at the pixel centre this far from the marker's, in
    // 255ths.
    quint32 coverage(double dx, double dy) const
    {
        const double d2 = dx * dx + dy * dy;
        if (d2 <= solid_)
            return 255;
        const double t = std::clamp((std::sqrt(d2) / radius_ - edge_) / (1.0 - edge_), 0.0, 1.0);
        return quint32(std::floor(255.0 * (1.0 - t * t * (3.0 - 2.0 * t)) + 0.5));
    }

    // The samples of that pixel the marker's square holds.
    quint32 samples(double dx, double dy) const
    {
        if (std::abs(dx) <= inner_ && std::abs(dy) <= inner_)
            return kAllSamples;
        quint32 mask = 0;
        for (int s = 0; s < 4; ++s) {
            // Offsets run up, view rows down.
            if (std::abs(dx + samples_[2 * s]) <= radius_ && std::abs(dy - samples_[2 * s + 1]) <= radius_)
                mask |= 1u << s;
        }
        return mask;
    }

private:
    double radius_;
    double edge_;
    double solid_;
    double inner_ = radius_;
    MapBgfx2dMarkerLayers::SampleOffsets samples_;
};

// Each pixel's entries as a list linked from its newest, which is the
// lowest as markers are walked from the top down.
struct PixelLists {
    struct Link {
        quint32 entry;
        qint32 next;
    };
    QList<qint32> newest;
    QList<Link> links;
};

void addMarker(PixelLists& lists, ClosedPixels& closed, const MapBgfx2dMarkerLayers::Marker& m, quint32 index,
               double radius, const MarkerShape& shape, int width, int height)
{
    const double top = std::max(std::ceil(m.y - radius - 0.5), 0.0);
    const double bottom = std::min(std::floor(m.y + radius - 0.5), height - 1.0);
    for (int row = int(top); row <= bottom; ++row) {
        const double dy = row + 0.5 - m.y;
        if (dy * dy >= radius * radius)
            continue;
        const double half = std::sqrt(radius * radius - dy * dy);
        const int first = int(std::max(std::ceil(m.x - half - 0.5), 0.0));
        const int last = int(std::min(std::floor(m.x + half - 0.5), width - 1.0));
        if (first > last)
            continue;
        closed.forEachOpen(row, first, last, [&](int column) {
            const double dx = column + 0.5 - m.x;
            const quint32 share = shape.coverage(dx, dy);
            if (share == 0)
                return;
            const quint32 mask = shape.samples(dx, dy);
            qint32& newest = lists.newest[qsizetype(row) * width + column];
            lists.links.append({index | mask << kMarkerBits | share << 24, newest});
            newest = qint32(lists.links.size() - 1);
            if (m.opaque && share == 255 && mask == kAllSamples)
                closed.close(row, column);
        });
    }
}

// The lists laid out pixel by pixel, rows from the bottom; false when an
// offset does not fit.
bool flatten(const PixelLists& lists, int width, int height, MapBgfx2dMarkerLayers& layers)
{
    using Layers = MapBgfx2dMarkerLayers;
    const int tileColumns = (width + Layers::kTile - 1) / Layers::kTile;
    const int tileRows = (height + Layers::kTile - 1) / Layers::kTile;
    QList<bool> tileUsed(qsizetype(tileColumns) * tileRows, false);
    layers.heads.resize(qsizetype(width) * height);
    layers.entries.reserve(lists.links.size());
    for (int glRow = 0; glRow < height; ++glRow) {
        const qsizetype row = height - 1 - glRow;
        for (int column = 0; column < width; ++column) {
            const qint32 newest = lists.newest[row * width + column];
            quint32 count = 0;
            for (qint32 k = newest; k >= 0; k = lists.links[k].next)
                ++count;
            const qsizetype offset = layers.entries.size();
            if (offset > kMaxOffset)
                return false;
            if (count >= kLongList)
                layers.entries.append(count);
            for (qint32 k = newest; k >= 0; k = lists.links[k].next)
                layers.entries.append(lists.links[k].entry);
            layers.heads[qsizetype(glRow) * width + column] =
                quint32(offset) | std::min(count, kLongList) << kOffsetBits;
            if (count > 0)
                tileUsed[qsizetype(glRow / Layers::kTile) * tileColumns + column / Layers::kTile] = true;
        }
    }
    for (qsizetype t = 0; t < tileUsed.size(); ++t) {
        if (tileUsed[t])
            layers.tiles.append(quint32(t % tileColumns) | quint32(t / tileColumns) << 16);
    }
    return true;
}

} // namespace

MapBgfx2dMarkerLayers MapBgfx2dMarkerLayers::compute(const QList<Marker>& markers, double radius, double edge,
                                                     const SampleOffsets& samples, int width, int height)
{
    MapBgfx2dMarkerLayers layers;
    if (!(radius > 0.0) || !std::isfinite(radius) || !(edge < 1.0) || width <= 0 || height <= 0
        || markers.size() > qsizetype(kMaxMarker) + 1)
        return layers;
    PixelLists lists;
    lists.newest.fill(-1, qsizetype(width) * height);
    ClosedPixels closed(width, height);
    const MarkerShape shape(radius, edge, samples);
    for (qsizetype i = markers.size() - 1; i >= 0; --i) {
        if (markers[i].drawn)
            addMarker(lists, closed, markers[i], quint32(i), radius, shape, width, height);
        if (lists.links.size() > qsizetype(kMaxOffset) + 1)
            return layers;
    }
    layers.width = width;
    layers.height = height;
    if (!flatten(lists, width, height, layers))
        return MapBgfx2dMarkerLayers{};
    return layers;
}
