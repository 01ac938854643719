#pragma once

#include "model/hydraulic_simulation_status.h"
#include "model/network_hydraulic.h"
#include "numbered_uuid.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

// A small network that passes every validator and holds one entity of each
// kind the validators look at, so that each rule can be broken once.
namespace validator_fixture {

using zarvo::test::uuid;
QString uuidText(int number);
// Names nothing in the fixture.
inline constexpr int kStray = 999;

NetworkHydraulic validNetwork();

// Lookups by id; they throw when the id is absent.
HydraulicNodeJunction& junction(NetworkHydraulic& network, const QString& id);
HydraulicNodeTank& tank(NetworkHydraulic& network, const QString& id);
HydraulicLinkPipe& pipe(NetworkHydraulic& network, const QString& id);
HydraulicLinkValve& valve(NetworkHydraulic& network, const QString& id);

HydraulicNodeJunction makeJunction(const QString& id, int uuidNumber, double longitude);
HydraulicLinkValve makeValve(const QString& id, int uuidNumber, HydraulicLinkValveType type,
                             const QUuid& from, const QUuid& to);

// One line per failure: the message, then " | " and each detail line.
std::vector<std::string> texts(const QList<HydraulicSimulationStatus>& failures);
std::string text(const HydraulicSimulationStatus& failure);

// A way to break a valid network and the one failure text it must give.
struct BrokenRule {
    std::string name;
    std::function<void(NetworkHydraulic&)> breakIt;
    std::string expected;
};

// Names the case in test output in place of its bytes.
inline void PrintTo(const BrokenRule& rule, std::ostream* out)
{
    *out << rule.name;
}

} // namespace validator_fixture
