/*
 * Builds networks and multi-species records in memory and turns the validator's statuses into
 * standard strings that a test can compare. The record builders give each record a fresh UUID, so
 * records refer to each other by the UUID of the object built, not by its ID. A test starts from a
 * network builder, appends records to it and passes it to the failure helpers, which run the
 * validator and check that its two ways of reporting agree.
 */
#pragma once

#include "model/hydraulic_simulation_status.h"
#include "model/network_hydraulic.h"
#include "simulation/adapter/epanet_msx_validator.h"

#include <gtest/gtest.h>

#include <QList>
#include <QString>
#include <QUuid>

#include <string>
#include <vector>

// Small builders for multi-species models and a readable view of the
// validator's failures.
namespace msx_test {

inline QUuid newUuid()
{
    return QUuid::createUuid();
}

inline QString uuidText(const QUuid& uuid)
{
    return uuid.toString(QUuid::WithoutBraces);
}

inline NetworkHydraulic emptyNetwork()
{
    // The network's own UUID is fixed, unlike those of the records, so two empty networks carry
    // the same one.
    NetworkHydraulic network;
    network.name = "Riverside";
    network.uuid = QUuid("{5a1f0c3e-2b7d-4e49-9f61-0c8a3d2e7b14}");
    return network;
}

// A junction, reservoir, tank, pipe or demand point that only has a name.
template <typename Record>
Record entity(const QString& id, bool enabled = true)
{
    // Record needs an id, a uuid and a metadata.enabled; its other fields keep their defaults. Two
    // records made with the same ID still differ by UUID, which lets a test build duplicate IDs.
    Record record;
    record.id = id;
    record.uuid = newUuid();
    record.metadata.enabled = enabled;
    return record;
}

inline MultiSpeciesSpecies species(const QString& id,
    MultiSpeciesSpeciesType type = MultiSpeciesSpeciesType::Bulk)
{
    MultiSpeciesSpecies record;
    record.id = id;
    record.uuid = newUuid();
    record.type = type;
    return record;
}

inline MultiSpeciesCoefficient coefficient(const QString& id, double value)
{
    return {id, newUuid(), value};
}

inline MultiSpeciesTerm term(const QString& id, const QString& expression)
{
    return {id, newUuid(), expression};
}

inline MultiSpeciesReaction reaction(const QUuid& speciesUuid, const QString& expression,
    MultiSpeciesReactionLocation location = MultiSpeciesReactionLocation::Pipe, int kind = 0)
{
    MultiSpeciesReaction record;
    record.uuid = newUuid();
    // Stored as given, with no lookup, so the caller passes the uuid of a species it has built, or
    // one that no species has to test a dangling reference.
    record.speciesUuid = speciesUuid;
    record.location = location;
    record.kind = kind;
    record.expression = expression;
    return record;
}

inline MultiSpeciesPattern pattern(const QString& id, const QList<double>& multipliers)
{
    MultiSpeciesPattern record;
    record.id = id;
    record.uuid = newUuid();
    record.multipliers = multipliers;
    return record;
}

// A network whose model holds one bulk species "Cl" and nothing else; the
// tests add what they check.
inline NetworkHydraulic networkWithChlorine()
{
    NetworkHydraulic network = emptyNetwork();
    network.multiSpecies.species.append(species("Cl"));
    return network;
}

inline std::vector<std::string> messagesOf(const QList<HydraulicSimulationStatus>& failures)
{
    std::vector<std::string> messages;
    for (const HydraulicSimulationStatus& failure : failures)
        messages.push_back(failure.message.toStdString());
    return messages;
}

inline std::vector<std::string> detailsOf(const HydraulicSimulationStatus& failure)
{
    std::vector<std::string> details;
    for (const QString& line : failure.details)
        details.push_back(line.toStdString());
    return details;
}

// Every failure of the model; the returned status must be the first of them.
inline QList<HydraulicSimulationStatus> modelFailures(const NetworkHydraulic& network)
{
    QList<HydraulicSimulationStatus> failures;
    const HydraulicSimulationStatus first = validateEpanetMultiSpeciesModel(network, &failures);
    // The returned status and the list must tell the same story: ok exactly when the list is
    // empty. The list is checked again below before its first entry is read, as this expectation
    // does not stop the function.
    EXPECT_EQ(first.ok, failures.isEmpty());
    if (!failures.isEmpty()) {
        EXPECT_EQ(first.message.toStdString(), failures.first().message.toStdString());
        EXPECT_EQ(first.details, failures.first().details);
    }
    return failures;
}

inline std::vector<std::string> modelMessages(const NetworkHydraulic& network)
{
    // The messages keep the validator's order, so a test that compares the whole vector also fixes
    // that order.
    return messagesOf(modelFailures(network));
}

} // namespace msx_test
