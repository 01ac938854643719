#pragma once

// The junction system A h = F of the gradient solver: a fill-reducing
// ordering and the factor's structure, set up once when the solver opens, and
// the sparse Cholesky solve repeated in every trial.

#include "sparsematrix.h"

struct EngineProject;

namespace zarvo::engine {

// Orders the junctions, builds the factor's structure and sizes the numeric
// arrays of the project's matrix, then rebuilds the network's adjacency
// lists. 0, or 101 when memory is short.
int createsparse(EngineProject* project);
// Frees every array of the project's matrix.
void freesparse(EngineProject* project);

// Solves the n x n system held in matrix (n = junction count): factorises A
// in place and leaves the solution in rhs. Returns 0, or the matrix row whose
// pivot was not positive. Allocates nothing.
int linsolve(SparseMatrix& matrix, int n);

} // namespace zarvo::engine
