#pragma once

namespace zarvo::engine {

// Multiple minimum degree ordering of the symmetric graph of neqns nodes given
// as 1-based compressed adjacency lists: the neighbours of node i are
// adjncy[xadj[i] .. xadj[i+1]-1]. Nodes of minimum external degree that do not
// touch one another are eliminated together (delta widens the degree window;
// a negative delta keeps it at the minimum), indistinguishable nodes are
// eliminated as one supernode, and nodes whose whole neighbourhood lies in a
// new element go with it (mass elimination).
// On return perm[k] is the node at position k and invp[perm[k]] = k (both
// 1..neqns); nofsub is the number of compressed subscripts of the factor.
// dhead, qsize, llist and marker are work arrays of neqns + 1 entries; maxint
// bounds the marker tags. Throws std::bad_alloc when memory is short.
void genmmd(int* neqns, const int* xadj, const int* adjncy, int* invp, int* perm, int* delta,
            int* dhead, int* qsize, int* llist, int* marker, int* maxint, int* nofsub);

} // namespace zarvo::engine
