/*
 * Hands out one fixed table of example networks, each row holding a title, an .inp file name and a
 * ":/" path into Qt's resource system.
 */
#include "app/builtin_examples.h"

const QList<BuiltinExampleRevision>& builtinExampleRevisions()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and later calls cost no rebuild.
    static const QList<BuiltinExampleRevision> revisions{
        {QStringLiteral("ZARVO River-Lake"), QStringLiteral("river-lake.inp"),
         QStringLiteral(":/examples/epanet/river-lake.inp")},
        {QStringLiteral("EXNET-3"), QStringLiteral("exnet-3.inp"),
         QStringLiteral(":/examples/epanet/exnet-3.inp")},
        {QStringLiteral("KY4"), QStringLiteral("ky4.inp"), QStringLiteral(":/examples/epanet/ky4.inp")},
        {QStringLiteral("Tutorial - Extended Period"), QStringLiteral("tutorial-eps.inp"),
         QStringLiteral(":/examples/epanet/tutorial-eps.inp")},
        {QStringLiteral("Tutorial - Leakage"), QStringLiteral("tutorial-leakage.inp"),
         QStringLiteral(":/examples/epanet/tutorial-leakage.inp")},
        {QStringLiteral("ZARVO 4 Tanks"), QStringLiteral("4tanks.inp"),
         QStringLiteral(":/examples/epanet/4tanks.inp")},
    };
    return revisions;
}
