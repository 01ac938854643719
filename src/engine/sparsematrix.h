#pragma once

// The sparse system A h = F of the gradient solver over the junctions.
// Arrays are 1-based.

#include <vector>

namespace zarvo::engine {

struct SparseMatrix {
    std::vector<double> diagonal;    // by matrix row; the factor's after factorisation
    std::vector<double> offDiagonal; // links first (parallel links share one), then fill-ins
    std::vector<double> rhs;         // by matrix row; the solution after linsolve
    std::vector<double> work;
    std::vector<int> linkWork;
    std::vector<int> firstWork;
    int coefficientCount = 0;        // link count + fill-ins
    std::vector<int> order;          // node at each matrix row
    std::vector<int> row;            // matrix row of each node
    std::vector<int> linkPosition;   // position of each link's coefficient
    // Compressed columns of the factor below the diagonal, rows ascending.
    std::vector<int> columnStart;
    std::vector<int> rowIndex;
    std::vector<int> valuePosition;
};

} // namespace zarvo::engine
