#pragma once

// For each drawn junction sphere, a few opaque spheres next to it in
// different directions. All spheres share one radius, so the part of a
// sphere inside a neighbour lies beyond the plane halfway between their
// centres, hidden behind the neighbour's nearer surface: the renderer need
// not shade it.

#include <QList>
#include <QVector3D>

#include <array>

inline constexpr int kJunctionNeighbours = 4;

// Offsets from the junction's centre to its neighbours' centres; unused
// slots are zero.
using JunctionNeighbours = std::array<QVector3D, kJunctionNeighbours>;

// centres: the drawn junctions; opaque: the centres of the opaque ones;
// east and north span the plane the network lies across. candidatesVisited,
// when given, receives how many centres were looked at in all.
QList<JunctionNeighbours> mapGlobeJunctionNeighbours(const QList<QVector3D>& centres,
                                                     const QList<QVector3D>& opaque,
                                                     const QVector3D& east, const QVector3D& north,
                                                     qsizetype* candidatesVisited = nullptr);

// A cell side across the plane at which the points lie a few to a cell where
// they are densest, whatever the extent they span.
float mapGlobePointSpacing(const QList<QVector3D>& points, const QVector3D& east,
                           const QVector3D& north);
