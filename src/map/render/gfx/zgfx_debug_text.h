#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zgfx::detail {

// The debug text's character grid: one cell per 8 x 16 pixels of the back
// buffer, each holding a character and its colour attribute (text colour in
// the low four bits, background in the high four). Printed text stands on
// its background, black included; a cleared cell shows its background only
// when that is not black, so that a cleared grid leaves the frame visible.
class DebugTextGrid {
public:
    static constexpr int kCellWidth = 8;
    static constexpr int kCellHeight = 16;

    struct Cell {
        char character = ' ';
        uint8_t attr = 0;
        bool printed = false;

        bool paintsBackground() const { return printed || (attr >> 4) != 0; }
    };

    void resize(uint32_t backBufferWidth, uint32_t backBufferHeight);
    void clear(uint8_t attr);
    // Writes text from (column, row) on, clipped at the grid's edges; a
    // newline continues at the next row's column.
    void print(uint16_t column, uint16_t row, uint8_t attr, const std::string& text);

    int columns() const { return columns_; }
    int rows() const { return rows_; }
    const Cell& cell(int column, int row) const { return cells_[size_t(row) * size_t(columns_) + size_t(column)]; }
    // The characters of one row, trailing blanks removed.
    std::string rowText(int row) const;

private:
    int columns_ = 0;
    int rows_ = 0;
    std::vector<Cell> cells_;
};

// RGBA (red in the high byte) of the 16 text colours.
uint32_t debugTextColor(uint8_t index);

} // namespace zgfx::detail
