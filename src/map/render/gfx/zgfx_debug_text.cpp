/*
 * Stores the debug text as one row-major vector of cells, which printing overwrites in place, and
 * turns four-bit colour indices into RGBA.
 */
#include "map/render/gfx/zgfx_debug_text.h"

namespace zgfx::detail {

void DebugTextGrid::resize(uint32_t backBufferWidth, uint32_t backBufferHeight)
{
    // Whole cells only: a 1290 x 725 back buffer gives 161 columns and 45 rows, and the leftover
    // pixels get no cell.
    columns_ = int(backBufferWidth / kCellWidth);
    rows_ = int(backBufferHeight / kCellHeight);
    cells_.assign(size_t(columns_) * size_t(rows_), Cell());
}

void DebugTextGrid::clear(uint8_t attr)
{
    cells_.assign(cells_.size(), Cell{' ', attr, false});
}

void DebugTextGrid::print(uint16_t column, uint16_t row, uint8_t attr, const std::string& text)
{
    int x = column;
    int y = row;
    for (char c : text) {
        if (c == '\n') {
            x = column;
            ++y;
            continue;
        }
        if (x < columns_ && y < rows_)
            cells_[size_t(y) * size_t(columns_) + size_t(x)] = Cell{c, attr, true};
        ++x;
    }
}

std::string DebugTextGrid::rowText(int row) const
{
    std::string text;
    if (row < 0 || row >= rows_)
        return text;
    for (int x = 0; x < columns_; ++x)
        text += cell(x, row).character;
    // On a blank row find_last_not_of() gives npos, and npos + 1 wraps to 0, so the whole string
    // is erased.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

uint32_t debugTextColor(uint8_t index)
{
    static constexpr uint32_t kPalette[16] = {
        0x000000ff, 0x0000aaff, 0x00aa00ff, 0x00aaaaff, 0xaa0000ff, 0xaa00aaff, 0xaa5500ff, 0xaaaaaaff,
        0x555555ff, 0x5555ffff, 0x55ff55ff, 0x55ffffff, 0xff5555ff, 0xff55ffff, 0xffff55ff, 0xffffffff,
    };
    return kPalette[index & 0x0f];
}

} // namespace zgfx::detail
