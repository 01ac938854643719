#pragma once

#include <QtGlobal>

#include <vector>

// Where the entities of a deletion stood in the network's lists before it,
// so that what mirrors those lists (the render snapshot) can drop the same
// positions without looking each of its entries up.
struct NetworkRemovalPositions {
    struct List {
        qsizetype sizeBefore = 0;
        // Ascending, distinct.
        std::vector<qsizetype> removed;
    };
    List junctions;
    List reservoirs;
    List tanks;
    List demandPoints;
    List pipes;
    List pumps;
    List valves;
    // Demand points that stay but lost their attachment, ascending.
    std::vector<qsizetype> detachedDemandPoints;
    // Some UUID was held by more than one demand point before the deletion.
    bool demandPointUuidsRepeat = false;
};
