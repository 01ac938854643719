#include "genmmd.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace zarvo::engine {
namespace {

// Elimination works on the quotient graph: an eliminated node becomes an
// element standing for the clique of its boundary, so fill is never stored.
enum class Role : unsigned char {
    variable, // not eliminated; represents its supernode
    merged,   // numbered through another node (supernode member or mass elimination)
    element,  // eliminated; its boundary forms a clique
    absorbed, // element swallowed by a later element
};

void release(std::vector<int>& list)
{
    std::vector<int>().swap(list);
}

class MultipleMinimumDegree {
public:
    MultipleMinimumDegree(int n, int delta, int maxint, int* dhead, int* qsize, int* llist,
                          int* marker)
        : n_(n), delta_(std::max(delta, 0)), maxint_(maxint), dhead_(dhead), qsize_(qsize),
          next_(llist), marker_(marker), previous_(n + 1), degree_(n + 1),
          role_(n + 1, Role::variable), elements_(n + 1), neighbours_(n + 1),
          memberNext_(n + 1), memberLast_(n + 1), pending_(n + 1)
    {
        sequence_.reserve(n);
    }

    void load(const int* xadj, const int* adjncy);
    int order(int* perm, int* invp);

private:
    int newTag();
    void insertInBucket(int node, int degree);
    void removeFromBucket(int node);
    void eliminateRound();
    void eliminate(int node);
    void addToReach(int node, int tag, std::vector<int>& reach);
    bool refreshNeighbour(int node, int element, int tag);
    void number(int node);
    void updateDegrees();
    void mergeIndistinguishable();
    std::int64_t adjacencyKey(int node) const;
    bool indistinguishable(int a, int b);
    void absorbInto(int principal, int member);
    int externalDegree(int node);

    int n_;
    int delta_;
    int maxint_;
    int* dhead_;  // first node of each degree bucket
    int* qsize_;  // size of each supernode
    int* next_;   // next node in the same degree bucket
    int* marker_; // tag of the last pass that visited each node
    std::vector<int> previous_;
    std::vector<int> degree_;
    std::vector<Role> role_;
    std::vector<std::vector<int>> elements_;   // of a variable: its adjacent elements
    std::vector<std::vector<int>> neighbours_; // of a variable: adjacent variables; of an element: its boundary
    std::vector<int> memberNext_;
    std::vector<int> memberLast_;
    std::vector<char> pending_; // out of its bucket until the degree update
    std::vector<int> pendingList_;
    std::vector<int> sequence_;
    int tag_ = 0;
    int minDegree_ = 0;
    int nofsub_ = 0;
};

int MultipleMinimumDegree::newTag()
{
    if (tag_ >= maxint_ - 1) {
        std::fill(marker_, marker_ + n_ + 1, 0);
        tag_ = 0;
    }
    return ++tag_;
}

void MultipleMinimumDegree::load(const int* xadj, const int* adjncy)
{
    std::fill(dhead_, dhead_ + n_ + 1, 0);
    std::fill(marker_, marker_ + n_ + 1, 0);
    minDegree_ = n_;
    for (int i = 1; i <= n_; ++i) {
        const int tag = newTag();
        marker_[i] = tag;
        for (int p = xadj[i]; p < xadj[i + 1]; ++p) {
            const int j = adjncy[p];
            if (marker_[j] != tag) {
                marker_[j] = tag;
                neighbours_[i].push_back(j);
            }
        }
        qsize_[i] = 1;
        memberLast_[i] = i;
        insertInBucket(i, static_cast<int>(neighbours_[i].size()));
    }
}

int MultipleMinimumDegree::order(int* perm, int* invp)
{
    while (static_cast<int>(sequence_.size()) < n_) {
        eliminateRound();
        updateDegrees();
    }
    for (int k = 1; k <= n_; ++k) {
        perm[k] = sequence_[k - 1];
        invp[perm[k]] = k;
    }
    return nofsub_;
}

void MultipleMinimumDegree::insertInBucket(int node, int degree)
{
    degree_[node] = degree;
    const int head = dhead_[degree];
    next_[node] = head;
    previous_[node] = 0;
    if (head != 0)
        previous_[head] = node;
    dhead_[degree] = node;
    minDegree_ = std::min(minDegree_, degree);
}

void MultipleMinimumDegree::removeFromBucket(int node)
{
    const int before = previous_[node];
    const int after = next_[node];
    if (before != 0)
        next_[before] = after;
    else
        dhead_[degree_[node]] = after;
    if (after != 0)
        previous_[after] = before;
}

// Eliminates nodes of (near) minimum degree until none is left that lies
// outside the reach of this round's eliminations; degrees are updated once
// afterwards.
void MultipleMinimumDegree::eliminateRound()
{
    while (dhead_[minDegree_] == 0)
        ++minDegree_;
    const int limit = std::min(minDegree_ + delta_, n_ - 1);
    for (int degree = minDegree_; degree <= limit; ++degree) {
        while (dhead_[degree] != 0)
            eliminate(dhead_[degree]);
    }
}

void MultipleMinimumDegree::eliminate(int node)
{
    removeFromBucket(node);
    number(node);
    nofsub_ += qsize_[node] + degree_[node];

    const int tag = newTag();
    marker_[node] = tag;
    std::vector<int> reach;
    for (int element : elements_[node]) {
        for (int w : neighbours_[element])
            addToReach(w, tag, reach);
        role_[element] = Role::absorbed;
        release(neighbours_[element]);
    }
    for (int w : neighbours_[node])
        addToReach(w, tag, reach);
    release(elements_[node]);
    role_[node] = Role::element;

    std::vector<int> boundary;
    boundary.reserve(reach.size());
    for (int w : reach) {
        if (!refreshNeighbour(w, node, tag))
            boundary.push_back(w);
    }
    neighbours_[node] = std::move(boundary);
}

void MultipleMinimumDegree::addToReach(int node, int tag, std::vector<int>& reach)
{
    if (role_[node] == Role::variable && marker_[node] != tag) {
        marker_[node] = tag;
        reach.push_back(node);
    }
}

// Takes a node of the new element's reach out of its bucket and replaces the
// absorbed elements and the edges now inside the element by the element.
// Returns true when the node had nothing else and was eliminated with it.
bool MultipleMinimumDegree::refreshNeighbour(int node, int element, int tag)
{
    if (!pending_[node])
        removeFromBucket(node);
    std::vector<int>& elements = elements_[node];
    std::erase_if(elements, [this](int e) { return role_[e] != Role::element; });
    elements.push_back(element);
    std::vector<int>& neighbours = neighbours_[node];
    std::erase_if(neighbours,
                  [this, tag](int w) { return role_[w] != Role::variable || marker_[w] == tag; });

    if (elements.size() == 1 && neighbours.empty()) {
        role_[node] = Role::merged;
        number(node);
        release(elements);
        return true;
    }
    if (!pending_[node]) {
        pending_[node] = 1;
        pendingList_.push_back(node);
    }
    return false;
}

void MultipleMinimumDegree::number(int node)
{
    for (int member = node; member != 0; member = memberNext_[member])
        sequence_.push_back(member);
}

void MultipleMinimumDegree::updateDegrees()
{
    mergeIndistinguishable();
    for (int node : pendingList_) {
        pending_[node] = 0;
        if (role_[node] == Role::variable)
            insertInBucket(node, externalDegree(node));
    }
    pendingList_.clear();
}

// Nodes with the same adjacent elements and variables are indistinguishable
// from now on; a hash of the adjacency finds the candidates.
void MultipleMinimumDegree::mergeIndistinguishable()
{
    std::vector<std::pair<std::int64_t, int>> keyed;
    keyed.reserve(pendingList_.size());
    for (int node : pendingList_) {
        if (role_[node] == Role::variable)
            keyed.emplace_back(adjacencyKey(node), node);
    }
    std::sort(keyed.begin(), keyed.end());
    for (std::size_t first = 0; first < keyed.size();) {
        std::size_t last = first + 1;
        while (last < keyed.size() && keyed[last].first == keyed[first].first)
            ++last;
        for (std::size_t a = first; a < last; ++a) {
            for (std::size_t b = a + 1; b < last; ++b) {
                const int principal = keyed[a].second;
                const int other = keyed[b].second;
                if (role_[principal] == Role::variable && role_[other] == Role::variable
                    && indistinguishable(principal, other))
                    absorbInto(principal, other);
            }
        }
        first = last;
    }
}

std::int64_t MultipleMinimumDegree::adjacencyKey(int node) const
{
    std::int64_t key = 0;
    for (int e : elements_[node])
        key += e;
    for (int w : neighbours_[node])
        key += w;
    return key;
}

bool MultipleMinimumDegree::indistinguishable(int a, int b)
{
    if (elements_[a].size() != elements_[b].size()
        || neighbours_[a].size() != neighbours_[b].size())
        return false;
    const int tag = newTag();
    for (int e : elements_[a])
        marker_[e] = tag;
    for (int w : neighbours_[a])
        marker_[w] = tag;
    const auto marked = [this, tag](int x) { return marker_[x] == tag; };
    return std::ranges::all_of(elements_[b], marked) && std::ranges::all_of(neighbours_[b], marked);
}

void MultipleMinimumDegree::absorbInto(int principal, int member)
{
    qsize_[principal] += qsize_[member];
    role_[member] = Role::merged;
    memberNext_[memberLast_[principal]] = member;
    memberLast_[principal] = memberLast_[member];
    release(elements_[member]);
    release(neighbours_[member]);
}

// Number of nodes (supernodes weighted by size) reachable through adjacent
// elements and variables, the node's own supernode excluded.
int MultipleMinimumDegree::externalDegree(int node)
{
    const int tag = newTag();
    marker_[node] = tag;
    int degree = 0;
    const auto count = [&](int w) {
        if (role_[w] == Role::variable && marker_[w] != tag) {
            marker_[w] = tag;
            degree += qsize_[w];
        }
    };
    for (int element : elements_[node]) {
        std::vector<int>& boundary = neighbours_[element];
        std::erase_if(boundary, [this](int w) { return role_[w] != Role::variable; });
        std::ranges::for_each(boundary, count);
    }
    std::ranges::for_each(neighbours_[node], count);
    return degree;
}

} // namespace

void genmmd(int* neqns, const int* xadj, const int* adjncy, int* invp, int* perm, int* delta,
            int* dhead, int* qsize, int* llist, int* marker, int* maxint, int* nofsub)
{
    MultipleMinimumDegree ordering(*neqns, *delta, *maxint, dhead, qsize, llist, marker);
    ordering.load(xadj, adjncy);
    *nofsub = ordering.order(perm, invp);
}

} // namespace zarvo::engine
