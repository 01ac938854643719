#pragma once

#include <QHash>
#include <QList>
#include <QPointF>

// One node to declutter, in any planar unit; ids are unique per call.
struct MapNodeDeclutterInput {
    unsigned int id = 0;
    double x = 0.0;
    double y = 0.0;
};

// Spreads every cluster of nodes closer together than the separation (chains
// included) evenly on a circle round the cluster's centre, neighbours on the
// circle exactly one separation apart. Returns the move of each moved node;
// a node without an entry stays. Empty for fewer than two nodes or a
// separation that is not a positive number. Pure; any thread.
QHash<unsigned int, QPointF> computeNodeDeclutterOffsets(const QList<MapNodeDeclutterInput>& nodes,
                                                         double separation);

// The separation for a whole network: the given one, but at most a hundredth
// of the network's larger side, so that a network smaller than a hundred
// separations (coordinates read at a tiny scale) keeps its shape instead of
// becoming one circle of nodes.
double nodeDeclutterSeparation(const QList<MapNodeDeclutterInput>& nodes, double separation);
