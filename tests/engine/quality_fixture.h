#pragma once

// A network with hand-set steady hydraulics for the water-quality solver:
// every pipe has a diameter of 1 ft and the length that gives it the
// requested volume, every link is open, and units are internal (all unit
// factors 1).

#include "store_fixture.h"

#include "engine/elements.h"
#include "engine/linkresults.h"
#include "engine/qualreact.h"
#include "engine/quality.h"
#include "engine/qualroute.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace zarvo::engine::test {

class QualityNetwork {
public:
    QualityNetwork(int maxNodes, int maxLinks, int qualityType)
        : store_(maxNodes, maxLinks)
    {
        EngineProject* p = project();
        p->quality.qualityType = qualityType;
        p->quality.qualityTolerance = 1e-9;
        p->quality.diffusivity = 1.3e-8;
        p->quality.bulkOrder = 1;
        p->quality.wallOrder = 1;
        p->quality.tankOrder = 1;
        p->hydraulics.viscosity = 1.1e-5;
        p->times.patternStep = 3600;
    }

    EngineProject* project() { return store_.project(); }
    QualityState& quality() { return project()->quality; }
    double nodeQuality(int node) { return quality().nodeQuality[node]; }

    // demand > 0 leaves the network, < 0 enters it
    int junction(const char* id, double demand = 0, double initialQuality = 0)
    {
        const int n = store_.addJunction(id);
        project()->hydraulics.nodeDemand[n] = demand;
        store_.network().nodes[n].initialQuality = initialQuality;
        return n;
    }

    int reservoir(const char* id, double initialQuality = 0)
    {
        const int n = store_.addTank(id, 0, 0);
        store_.network().nodes[n].initialQuality = initialQuality;
        return n;
    }

    int tank(const char* id, double volume, double maxVolume, int mixModel, double initialQuality,
        double mixFraction = 1)
    {
        const int n = store_.addTank(id);
        TankRecord& record = tankRecord(n);
        record.initialVolume = record.volume = volume;
        record.maxVolume = maxVolume;
        record.mixModel = mixModel;
        record.mixFraction = mixFraction;
        store_.network().nodes[n].initialQuality = initialQuality;
        return n;
    }

    int tankChain(int node)
    {
        const NetworkData& network = store_.network();
        return network.linkCount + node - network.junctionCount;
    }

    TankRecord& tankRecord(int node)
    {
        return store_.network().tanks[node - store_.network().junctionCount];
    }

    int pipe(const char* id, int from, int to, double volume, double flow, int type = LinkType::Pipe)
    {
        const int k = store_.addLink(id, type, from, to);
        LinkRecord& link = store_.network().links[k];
        link.diameter = 1.0;
        link.length = volume / 0.785398;
        setFlow(k, flow);
        return k;
    }

    LinkRecord& link(int k) { return store_.network().links[k]; }

    void setFlow(int k, double flow, int status = LinkStatus::Open)
    {
        project()->hydraulics.linkFlow[k] = flow;
        project()->hydraulics.linkStatus[k] = status;
    }

    void setDemand(int node, double demand) { project()->hydraulics.nodeDemand[node] = demand; }

    // Opens and starts the solver as the toolkit would, the adjacency lists
    // built beforehand.
    void start()
    {
        ASSERT_EQ(buildadjlists(project()), 0);
        ASSERT_EQ(openqual(project()), 0);
        ASSERT_EQ(initqual(project()), 0);
    }

    // Routes over the current hydraulics for duration seconds in steps of at
    // most dt, advancing the hydraulic and quality clocks together.
    void route(EngineTime duration, EngineTime dt)
    {
        if (quality().reactive && quality().qualityType != QualityType::Age) ratecoeffs(project());
        ASSERT_EQ(setflowdirections(project()), 0);
        TimeSettings& times = project()->times;
        for (EngineTime done = 0; done < duration;) {
            const EngineTime step = std::min(dt, duration - done);
            transport(project(), step);
            done += step;
            times.qualityTime += step;
            times.hydraulicTime = times.qualityTime;
        }
        updatemassbalance(project());
    }

    // The conservation law initial + inflow = outflow + reacted + final, as
    // an error relative to all the mass that took part.
    double massBalanceError()
    {
        const MassBalance& b = quality().massBalance;
        const double in = b.initial + b.inflow;
        const double out = b.outflow + b.reacted + b.final;
        return std::fabs(in - out) / std::max(in + std::fabs(b.reacted), 1e-12);
    }

private:
    StoreNetwork store_;
};

} // namespace zarvo::engine::test
