#include "smatrix.h"

#include "elements.h"
#include "genmmd.h"
#include "network.h"
#include "project.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <new>
#include <numeric>
#include <vector>

namespace zarvo::engine {
namespace {

// The junction-only graph with one entry per pair of joined junctions, as
// 1-based compressed lists: the neighbours of junction i are
// adjncy[xadj[i] .. xadj[i+1]-1], with their coefficient positions alongside.
struct JunctionGraph {
    std::vector<int> xadj;
    std::vector<int> adjncy;
    std::vector<int> position;
};

// Compressed columns, 1-based: column j holds index/value[start[j] .. start[j+1]-1].
struct CompressedColumns {
    std::vector<int> start;
    std::vector<int> index;
    std::vector<int> value;
};

// Each link's coefficient position: its own index, or that of the first
// earlier link joining the same two nodes.
void assignlinkpositions(const NetworkData& network, std::vector<int>& linkPosition)
{
    struct Ends {
        int low;
        int high;
        int link;
        auto operator<=>(const Ends&) const = default;
    };
    std::vector<Ends> ends;
    ends.reserve(network.linkCount);
    for (int k = 1; k <= network.linkCount; ++k) {
        const LinkRecord& link = network.links[k];
        ends.push_back({std::min(link.startNode, link.endNode),
                        std::max(link.startNode, link.endNode), k});
    }
    std::sort(ends.begin(), ends.end());
    for (std::size_t i = 0; i < ends.size(); ++i) {
        const bool parallel =
            i > 0 && ends[i].low == ends[i - 1].low && ends[i].high == ends[i - 1].high;
        linkPosition[ends[i].link] = parallel ? linkPosition[ends[i - 1].link] : ends[i].link;
    }
}

JunctionGraph junctiongraph(const NetworkData& network, const std::vector<int>& linkPosition)
{
    const int n = network.junctionCount;
    const auto joinsJunctions = [&](int k) {
        const LinkRecord& link = network.links[k];
        return linkPosition[k] == k && link.startNode != link.endNode && link.startNode <= n
            && link.endNode <= n;
    };
    JunctionGraph graph;
    graph.xadj.assign(n + 2, 0);
    for (int k = 1; k <= network.linkCount; ++k) {
        if (joinsJunctions(k)) {
            ++graph.xadj[network.links[k].startNode + 1];
            ++graph.xadj[network.links[k].endNode + 1];
        }
    }
    graph.xadj[1] = 1;
    for (int i = 1; i <= n; ++i)
        graph.xadj[i + 1] += graph.xadj[i];
    graph.adjncy.resize(graph.xadj[n + 1]);
    graph.position.resize(graph.xadj[n + 1]);
    std::vector<int> next(graph.xadj.begin(), graph.xadj.end());
    const auto add = [&](int from, int to, int position) {
        const int p = next[from]++;
        graph.adjncy[p] = to;
        graph.position[p] = position;
    };
    for (int k = 1; k <= network.linkCount; ++k) {
        if (joinsJunctions(k)) {
            add(network.links[k].startNode, network.links[k].endNode, k);
            add(network.links[k].endNode, network.links[k].startNode, k);
        }
    }
    return graph;
}

// Minimum degree ordering of the junctions; tanks and reservoirs keep their
// own index as row.
void ordernodes(SparseMatrix& matrix, const JunctionGraph& graph, int junctionCount)
{
    std::iota(matrix.order.begin(), matrix.order.end(), 0);
    std::iota(matrix.row.begin(), matrix.row.end(), 0);
    int n = junctionCount;
    std::vector<int> dhead(n + 1), qsize(n + 1), llist(n + 1), marker(n + 1);
    int delta = -1;
    int maxint = INT_MAX;
    int nofsub = 0;
    genmmd(&n, graph.xadj.data(), graph.adjncy.data(), matrix.row.data(), matrix.order.data(),
           &delta, dhead.data(), qsize.data(), llist.data(), marker.data(), &maxint, &nofsub);
}

// The factor's non-zeros below the diagonal by column (rows unsorted).
// Column j holds the later neighbours of its junction and, from every
// column whose first non-zero is in row j, the rows below j: the pairs that
// eliminating the earlier junctions joins. A pair not joined by a link is a
// fill-in and takes a new coefficient position.
CompressedColumns factorstructure(SparseMatrix& matrix, const JunctionGraph& graph, int n,
                                  int linkCount)
{
    matrix.coefficientCount = linkCount;
    CompressedColumns columns;
    columns.start.assign(n + 2, 1);
    columns.index.assign(1, 0);
    columns.value.assign(1, 0);
    std::vector<int> marker(n + 1, 0);
    std::vector<int> firstChild(n + 1, 0), nextChild(n + 1, 0);
    const auto joinsFirstTime = [&](int j, int row) {
        if (row <= j || marker[row] == j)
            return false;
        marker[row] = j;
        return true;
    };
    const auto add = [&](int row, int position) {
        columns.index.push_back(row);
        columns.value.push_back(position);
    };
    for (int j = 1; j <= n; ++j) {
        columns.start[j] = static_cast<int>(columns.index.size());
        const int node = matrix.order[j];
        for (int p = graph.xadj[node]; p < graph.xadj[node + 1]; ++p) {
            const int row = matrix.row[graph.adjncy[p]];
            if (joinsFirstTime(j, row))
                add(row, graph.position[p]);
        }
        for (int child = firstChild[j]; child != 0; child = nextChild[child]) {
            for (int p = columns.start[child]; p < columns.start[child + 1]; ++p) {
                const int row = columns.index[p];
                if (joinsFirstTime(j, row))
                    add(row, ++matrix.coefficientCount);
            }
        }
        columns.start[j + 1] = static_cast<int>(columns.index.size());
        const auto first = columns.index.begin() + columns.start[j];
        if (first != columns.index.end()) {
            const int parent = *std::min_element(first, columns.index.end());
            nextChild[j] = firstChild[parent];
            firstChild[parent] = j;
        }
    }
    return columns;
}

CompressedColumns transpose(const CompressedColumns& columns, int n)
{
    const int entries = columns.start[n + 1] - 1;
    CompressedColumns result;
    result.start.assign(n + 2, 0);
    result.index.resize(entries + 1);
    result.value.resize(entries + 1);
    for (int p = 1; p <= entries; ++p)
        ++result.start[columns.index[p] + 1];
    result.start[1] = 1;
    for (int j = 1; j <= n; ++j)
        result.start[j + 1] += result.start[j];
    std::vector<int> next(result.start.begin(), result.start.end());
    for (int j = 1; j <= n; ++j) {
        for (int p = columns.start[j]; p < columns.start[j + 1]; ++p) {
            const int q = next[columns.index[p]]++;
            result.index[q] = j;
            result.value[q] = columns.value[p];
        }
    }
    return result;
}

void buildsparse(SparseMatrix& matrix, const NetworkData& network)
{
    const int nodes = network.nodeCount;
    const int n = network.junctionCount;
    matrix = SparseMatrix{};
    matrix.order.resize(nodes + 1);
    matrix.row.resize(nodes + 1);
    matrix.linkPosition.resize(network.linkCount + 1);

    assignlinkpositions(network, matrix.linkPosition);
    JunctionGraph graph = junctiongraph(network, matrix.linkPosition);
    ordernodes(matrix, graph, n);
    // Transposing twice sorts the rows within every column, so that the
    // column loops of the solve run forward through memory.
    CompressedColumns factor =
        transpose(transpose(factorstructure(matrix, graph, n, network.linkCount), n), n);
    matrix.columnStart = std::move(factor.start);
    matrix.rowIndex = std::move(factor.index);
    matrix.valuePosition = std::move(factor.value);

    matrix.offDiagonal.resize(matrix.coefficientCount + 1);
    matrix.diagonal.resize(nodes + 1);
    matrix.rhs.resize(nodes + 1);
    matrix.work.resize(nodes + 1);
    matrix.linkWork.resize(nodes + 1);
    matrix.firstWork.resize(nodes + 1);
}

// Moves column j, whose next factor entry is at position p, to the update
// list of that entry's row.
void queuecolumn(SparseMatrix& m, int j, int p)
{
    m.firstWork[j] = p;
    const int row = m.rowIndex[p];
    m.linkWork[j] = m.linkWork[row];
    m.linkWork[row] = j;
}

// Left-looking Cholesky factorisation: column j gathers the updates of the
// earlier columns with a non-zero in row j, which wait in the list headed at
// linkWork[j]; work collects them by row.
int factorise(SparseMatrix& m, int n)
{
    std::fill_n(m.work.begin(), n + 1, 0.0);
    std::fill_n(m.linkWork.begin(), n + 1, 0);
    std::fill_n(m.firstWork.begin(), n + 1, 0);
    for (int j = 1; j <= n; ++j) {
        double sum = 0.0;
        for (int k = m.linkWork[j]; k != 0;) {
            const int nextColumn = m.linkWork[k];
            const int first = m.firstWork[k];
            const double ljk = m.offDiagonal[m.valuePosition[first]];
            sum += ljk * ljk;
            const int last = m.columnStart[k + 1] - 1;
            if (first < last) {
                queuecolumn(m, k, first + 1);
                for (int p = first + 1; p <= last; ++p)
                    m.work[m.rowIndex[p]] += m.offDiagonal[m.valuePosition[p]] * ljk;
            }
            k = nextColumn;
        }
        const double pivot = m.diagonal[j] - sum;
        if (pivot <= 0.0)
            return j;
        const double ljj = std::sqrt(pivot);
        m.diagonal[j] = ljj;
        const int first = m.columnStart[j];
        const int last = m.columnStart[j + 1] - 1;
        if (first <= last)
            queuecolumn(m, j, first);
        for (int p = first; p <= last; ++p) {
            const int row = m.rowIndex[p];
            double& value = m.offDiagonal[m.valuePosition[p]];
            value = (value - m.work[row]) / ljj;
            m.work[row] = 0.0;
        }
    }
    return 0;
}

// Solves L y = F, then L' h = y, in rhs.
void substitute(SparseMatrix& m, int n)
{
    for (int j = 1; j <= n; ++j) {
        const double y = m.rhs[j] / m.diagonal[j];
        m.rhs[j] = y;
        for (int p = m.columnStart[j]; p < m.columnStart[j + 1]; ++p)
            m.rhs[m.rowIndex[p]] -= m.offDiagonal[m.valuePosition[p]] * y;
    }
    for (int j = n; j >= 1; --j) {
        double sum = 0.0;
        for (int p = m.columnStart[j]; p < m.columnStart[j + 1]; ++p)
            sum += m.offDiagonal[m.valuePosition[p]] * m.rhs[m.rowIndex[p]];
        m.rhs[j] = (m.rhs[j] - sum) / m.diagonal[j];
    }
}

} // namespace

int createsparse(EngineProject* project)
{
    try {
        buildsparse(project->hydraulics.matrix, project->network);
    } catch (const std::bad_alloc&) {
        return 101;
    }
    return buildadjlists(project);
}

void freesparse(EngineProject* project)
{
    project->hydraulics.matrix = SparseMatrix{};
}

int linsolve(SparseMatrix& matrix, int n)
{
    const int failedRow = factorise(matrix, n);
    if (failedRow != 0)
        return failedRow;
    substitute(matrix, n);
    return 0;
}

} // namespace zarvo::engine
