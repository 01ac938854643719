/*
 * Builds triangle lists for tank and reservoir models out of simple shapes: walls, discs, a ring,
 * a dome and a flat rectangle. For each instance, an emit function appends the shapes in a local
 * frame through ModelEmitter, and placeOnInstance then moves just those new vertices onto the
 * instance's origin and axes and stamps them with its selection and index. Both kinds share this
 * path through buildModels, differing in vertex type and emit function. Shapes are always emitted
 * in full, so the vertex count per model does not depend on its dimensions.
 */
#include "map/globe/map_globe_model_vertices.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kHalfPi = 1.5707963267948966;
// Keeps texture scales finite for zero-sized models.
constexpr float kSizeGuard = 0.0001f;
// The segment and band counts fix the vertex totals given as constants in the header, so a change
// here needs those updated too.
constexpr int kRoundSegments = 96;
constexpr int kVentSegments = 48;
constexpr int kDomeBands = 24;
// Capacity per instance, a little above the 17142 vertices of a tank, so the list does not
// reallocate while it is filled. The reservoir figure likewise exceeds its 3174.
constexpr qsizetype kTankReserve = 18000;
constexpr qsizetype kReservoirReserve = 9000;

// A region of the atlas a flat shape is mapped onto.
struct TextureEllipse {
    // Centre (cu, cv) and half axes (au, av) in texture coordinates. The panel below spans u 0.625
    // to 1 and v 0.375 to 1.
    float cu;
    float cv;
    float au;
    float av;
};
// The lower right trim panel, shared by every flat disc and ring.
constexpr TextureEllipse kPanelEllipse {0.8125f, 0.6875f, 0.1875f, 0.3125f};
// The round top view at the upper right: roof or water.
constexpr TextureEllipse kTopViewEllipse {0.8125f, 0.1875f, 0.1875f, 0.1875f};

// Holds the cosine and sine, not the angle itself.
struct Angle {
    float c;
    float s;
};

// Step i of n around the circle. i = n returns to the start up to float rounding, which closes the
// last segment of each shape.
Angle angleAt(int i, int n)
{
    const float theta = float(kTwoPi * i / n);
    return {std::cos(theta), std::sin(theta)};
}

// Unit vectors stay as they are, a zero vector stays zero.
QVector3D normalisedModelVector(const QVector3D& v)
{
    // The zero check avoids a division by zero, which would give NaN normals.
    const float length = v.length();
    if (std::abs(length - 1.0f) <= 1e-5f || length == 0.0f)
        return v;
    return v / length;
}

// Emits shapes in the model frame (x, y horizontal, z up, origin at the
// foot). Every triangle is clockwise seen from where its normal points; the
// mirrored placement turns that counter-clockwise on the globe.
template <typename Vertex>
class ModelEmitter {
public:
    explicit ModelEmitter(QList<Vertex>* out)
        : m_out(out)
    {
    }

    // Two triangles per segment, 6 * n vertices. u runs once around the circumference from u0 to
    // u1: from 0 to 0.625, a quarter turn reaches 0.15625. The radius is the same at both ends, so
    // the normals are horizontal.
    void wall(float r, float z0, float z1, int n, float u0, float u1, float vBottom, float vTop,
              bool inward = false)
    {
        const float sign = inward ? -1.0f : 1.0f;
        Angle a = angleAt(0, n);
        for (int i = 0; i < n; ++i) {
            const Angle b = angleAt(i + 1, n);
            const float ua = u0 + (u1 - u0) * float(i) / float(n);
            const float ub = u0 + (u1 - u0) * float(i + 1) / float(n);
            const auto at = [&](const Angle& t, float u, float z, float v) {
                push({r * t.c, r * t.s, z}, {sign * t.c, sign * t.s, 0.0f}, {u, v});
            };
            // An inward wall flips its normals, so the vertex order flips as well to keep the
            // triangles clockwise from the visible side.
            if (inward) {
                at(a, ua, z0, vBottom);
                at(b, ub, z0, vBottom);
                at(b, ub, z1, vTop);
                at(a, ua, z0, vBottom);
                at(b, ub, z1, vTop);
                at(a, ua, z1, vTop);
            } else {
                at(a, ua, z0, vBottom);
                at(b, ub, z1, vTop);
                at(b, ub, z0, vBottom);
                at(a, ua, z0, vBottom);
                at(a, ua, z1, vTop);
                at(b, ub, z1, vTop);
            }
            // Reusing the end angle gives neighbouring segments identical edge coordinates, so no
            // crack opens between them.
            a = b;
        }
    }

    // A fan around the centre, 3 * n vertices. Swapping the two rim points turns the winding for a
    // disc that faces down.
    void disc(float r, float z, int n, const TextureEllipse& t, bool facingUp)
    {
        const QVector3D normal(0.0f, 0.0f, facingUp ? 1.0f : -1.0f);
        const auto rim = [&](const Angle& angle) {
            push({r * angle.c, r * angle.s, z}, normal,
                 {t.cu + t.au * angle.c, t.cv + t.av * angle.s});
        };
        Angle a = angleAt(0, n);
        for (int i = 0; i < n; ++i) {
            const Angle b = angleAt(i + 1, n);
            push({0.0f, 0.0f, z}, normal, {t.cu, t.cv});
            rim(facingUp ? b : a);
            rim(facingUp ? a : b);
            a = b;
        }
    }

    void ringFacingUp(float rIn, float rOut, float z, int n, const TextureEllipse& t)
    {
        // The inner edge samples the ellipse at the same fraction as its radius, so the ring looks
        // like a full disc with a hole. For radii 0.88 and 1.04 that is about 0.846.
        const float scale = rIn / std::max(rOut, kSizeGuard);
        const auto at = [&](const Angle& angle, float r, float k) {
            push({r * angle.c, r * angle.s, z}, {0.0f, 0.0f, 1.0f},
                 {t.cu + k * t.au * angle.c, t.cv + k * t.av * angle.s});
        };
        Angle a = angleAt(0, n);
        for (int i = 0; i < n; ++i) {
            const Angle b = angleAt(i + 1, n);
            at(a, rIn, scale);
            at(b, rOut, 1.0f);
            at(a, rOut, 1.0f);
            at(a, rIn, scale);
            at(b, rIn, scale);
            at(b, rOut, 1.0f);
            a = b;
        }
    }

    // A rectangle facing +x at x = d.
    void quad(float d, float w, float z0, float z1, float uLeft, float uRight, float vBottom,
              float vTop)
    {
        // w is half the width: the rectangle runs from y = -w to y = w.
        const QVector3D normal(1.0f, 0.0f, 0.0f);
        const auto at = [&](float y, float z, float u, float v) {
            push({d, y, z}, normal, {u, v});
        };
        at(-w, z0, uLeft, vBottom);
        at(w, z1, uRight, vTop);
        at(w, z0, uRight, vBottom);
        at(-w, z0, uLeft, vBottom);
        at(-w, z1, uLeft, vTop);
        at(w, z1, uRight, vTop);
    }

    // A quarter-ellipse dome on a circle at zBase, textured with the top view.
    void dome(float baseRadius, float zBase, float height)
    {
        // Slightly less than the top view's half axis of 0.1875, so the dome's foot samples inside
        // the edge of the round picture, u from 0.63625 to 0.98875.
        constexpr float kHalfAxis = 0.17625f;
        const float guardedRadius = std::max(baseRadius, kSizeGuard);
        // Bands rise from the foot to the pole. In the last band the upper ring shrinks to
        // practically a point, so half its triangles have no area; they are still emitted and
        // count towards the total.
        for (int k = 0; k < kDomeBands; ++k) {
            const Angle lower = latitude(k);
            const Angle upper = latitude(k + 1);
            const auto at = [&](const Angle& phi, const Angle& theta) {
                const float ringRadius = baseRadius * phi.c;
                // Equals the cosine of the latitude for an ordinary radius; with radius 0 the
                // guard makes it 0 instead of NaN.
                const float s = ringRadius / guardedRadius;
                push({ringRadius * theta.c, ringRadius * theta.s, zBase + height * phi.s},
                     normalisedModelVector({phi.c * theta.c, phi.c * theta.s, phi.s}),
                     {0.8125f + kHalfAxis * s * theta.c, 0.1875f + kHalfAxis * s * theta.s});
            };
            Angle a = angleAt(0, kRoundSegments);
            for (int i = 0; i < kRoundSegments; ++i) {
                const Angle b = angleAt(i + 1, kRoundSegments);
                at(lower, a);
                at(upper, b);
                at(lower, b);
                at(lower, a);
                at(upper, a);
                at(upper, b);
                a = b;
            }
        }
    }

private:
    // k = 0 is the foot (c = 1, s = 0); k = kDomeBands is the pole.
    static Angle latitude(int k)
    {
        const float phi = float(kHalfPi * k / kDomeBands);
        return {std::cos(phi), std::sin(phi)};
    }

    // The selection flag and render index keep their defaults until placeOnInstance sets them.
    void push(const QVector3D& position, const QVector3D& normal, const QVector2D& texCoord)
    {
        Vertex vertex;
        vertex.position = position;
        vertex.normal = normal;
        vertex.texCoord = texCoord;
        m_out->append(vertex);
    }

    // Not owned; the list must outlive the emitter.
    QList<Vertex>* m_out;
};

// Moves the model-frame vertices from `first` on onto the instance.
template <typename Vertex, typename Instance>
void placeOnInstance(QList<Vertex>* vertices, qsizetype first, const Instance& instance)
{
    // Starting at `first` is essential: earlier vertices are already placed, and a second pass
    // would transform them again.
    for (qsizetype i = first; i < vertices->size(); ++i) {
        Vertex& v = (*vertices)[i];
        v.position = instance.position + v.position.x() * instance.firstAxis
            + v.position.y() * instance.secondAxis + v.position.z() * instance.upAxis;
        // Normals take the axes but not the origin. Using the same axes as for positions keeps
        // them perpendicular to the surface only if the axes are at right angles and equally long;
        // normalising removes a common scale.
        v.normal = normalisedModelVector(v.normal.x() * instance.firstAxis
                                         + v.normal.y() * instance.secondAxis
                                         + v.normal.z() * instance.upAxis);
        v.selected = instance.selected;
        v.renderIndex = instance.entityIndex;
    }
}

void emitTank(ModelEmitter<MapGlobeTankModelVertex>& m, const MapGlobeTankInstance& tank)
{
    const float r = tank.radius;
    const float hb = tank.baseHeight;
    const float hs = tank.shellHeight;
    const float hr = tank.roofHeight;
    const float shellTop = hb + hs;
    // With hb = 1 and hs = 10 the shell top is at 11, the rim band starts at 10.2 and the dome's
    // foot lies at 10.68, within the band.
    const float rimBottom = shellTop - 0.08f * hs;
    m.wall(1.02f * r, 0.0f, hb, kRoundSegments, 0.625f, 1.0f, 1.0f, 0.375f);
    m.disc(1.02f * r, 0.0f, kRoundSegments, kPanelEllipse, false);
    m.disc(1.02f * r, hb, kRoundSegments, kPanelEllipse, true);
    // The shell uses the atlas's left part, u 0 to 0.625 over the full height; base and rim use
    // the trim panel to its right. v falls from 1 to 0 going up because v = 0 is the top row.
    m.wall(r, hb, shellTop, kRoundSegments, 0.0f, 0.625f, 1.0f, 0.0f);
    m.disc(r, hb, kRoundSegments, kPanelEllipse, false);
    m.wall(1.05f * r, rimBottom, shellTop, kRoundSegments, 0.625f, 1.0f, 1.0f, 0.375f);
    m.disc(1.05f * r, rimBottom, kRoundSegments, kPanelEllipse, false);
    // The roof starts inside the rim band, so no gap shows between them.
    m.dome(0.98f * r, shellTop - 0.032f * hs, hr);
    // For hs = 10 and hr = 2 the vent runs from 1.44 to 1.94 above the shell top while the dome
    // peaks at 1.68, so its open lower end is hidden under the roof.
    m.wall(0.18f * r, shellTop + 0.72f * hr, shellTop + 0.97f * hr, kVentSegments, 0.625f, 1.0f,
           1.0f, 0.375f);
    m.disc(0.18f * r, shellTop + 0.97f * hr, kVentSegments, kTopViewEllipse, true);
    m.quad(0.94f * r, 0.21f * r, 0.18f * hb, 0.18f * hb + 0.28f * hs, 0.26875f, 0.35625f, 0.89f,
           0.73f);
}

void emitReservoir(ModelEmitter<MapGlobeReservoirModelVertex>& m,
                   const MapGlobeReservoirInstance& reservoir)
{
    const float r = reservoir.radius;
    const float h = reservoir.height;
    m.wall(r, 0.0f, h, kRoundSegments, 0.0f, 0.625f, 1.0f, 0.0f);
    m.disc(r, 0.0f, kRoundSegments, kPanelEllipse, false);
    // The basin's inner side, seen from within. Its lower v is 1 - 0.84 = 0.16, which matches the
    // outer wall's texture at the same height; the guard keeps this finite for h = 0.
    m.wall(0.88f * r, 0.84f * h, h, kRoundSegments, 0.0f, 0.625f,
           1.0f - 0.84f * h / std::max(h, kSizeGuard), 0.0f, true);
    m.wall(1.04f * r, 0.9f * h, h, kRoundSegments, 0.625f, 1.0f, 1.0f, 0.375f);
    m.disc(1.04f * r, 0.9f * h, kRoundSegments, kPanelEllipse, false);
    // Bridges the inner wall and the outer rim at the top, so its two radii must match theirs.
    m.ringFacingUp(0.88f * r, 1.04f * r, h, kRoundSegments, kPanelEllipse);
    // The basin floor must share the radius and height of the inner wall's lower edge. For h = 5
    // it lies at 4.2, 0.8 below the rim.
    m.disc(0.88f * r, 0.84f * h, kRoundSegments, kTopViewEllipse, true);
    m.quad(0.95f * r, 0.23f * r, 0.0f, 0.62f * h, 0.25f, 0.375f, 0.985f, 0.55f);
}

template <typename Vertex, typename Instance, typename Emit>
QList<Vertex> buildModels(const QList<Instance>& instances, qsizetype reservePerInstance,
                          Emit emitModel)
{
    QList<Vertex> vertices;
    vertices.reserve(instances.size() * reservePerInstance);
    ModelEmitter<Vertex> emitter(&vertices);
    for (const Instance& instance : instances) {
        // Taken before emitting, so that placement covers exactly this instance's vertices.
        const qsizetype first = vertices.size();
        emitModel(emitter, instance);
        placeOnInstance(&vertices, first, instance);
    }
    return vertices;
}

} // namespace

// Tank k starts at vertex k * 17142, zero-sized tanks included; an empty list gives an empty
// result.
QList<MapGlobeTankModelVertex> mapGlobeBuildTankModelVertices(
    const QList<MapGlobeTankInstance>& instances)
{
    return buildModels<MapGlobeTankModelVertex>(instances, kTankReserve, emitTank);
}

QList<MapGlobeReservoirModelVertex> mapGlobeBuildReservoirModelVertices(
    const QList<MapGlobeReservoirInstance>& instances)
{
    return buildModels<MapGlobeReservoirModelVertex>(instances, kReservoirReserve,
                                                     emitReservoir);
}
