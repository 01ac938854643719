#pragma once

#include "model/hydraulic_data.h"
#include "simulation/simulation_manager.h"

#include "dialog_finder.h"
#include "unit_profile_test_environment.h"

#include <QByteArray>
#include <QLoggingCategory>
#include <QMetaObject>
#include <QSignalSpy>
#include <QStringList>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

// A reservoir 50 m above a junction that draws 10 L/s (36 m³/h) through one
// 1000 m pipe, over two hours in one-hour steps.
inline QByteArray smallNetworkInp(const QString& extra = {})
{
    return QStringLiteral("[TITLE]\nSmall\n"
                          "[JUNCTIONS]\nJ1 0 10\n"
                          "[RESERVOIRS]\nR1 50\n"
                          "[PIPES]\nP1 R1 J1 1000 300 100 0 Open\n"
                          "[TIMES]\nDuration 2:00\nHydraulic Timestep 1:00\nReport Timestep 1:00\n"
                          "[OPTIONS]\nUnits LPS\nHeadloss H-W\n"
                          "[COORDINATES]\nR1 0 0\nJ1 1 0\n[BACKDROP]\nUNITS METERS\n%1"
                          "[END]\n")
        .arg(extra)
        .toUtf8();
}

// The manager, its model and the window it belongs to, with every signal of
// the manager written down in order.
class SimulationManagerTest : public ::testing::Test {
protected:
    SimulationManagerTest()
    {
        // Every finished run writes its whole engine log as a debug message.
        QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
        testUnitProfiles();
        manager = std::make_unique<SimulationManager>(&data, &window);
        using M = SimulationManager;
        QObject::connect(manager.get(), &M::signalSimulationStarted, [this] { record("Started"); });
        QObject::connect(manager.get(), &M::signalSimulationStopRequested,
                         [this] { record("StopRequested"); });
        QObject::connect(manager.get(), &M::signalSimulationFinished, [this](bool cancelled) {
            record(QStringLiteral("Finished(%1)").arg(cancelled));
        });
        QObject::connect(manager.get(), &M::signalEpanetLogAvailabilityChanged,
                         [this](bool available) { record(QStringLiteral("Log(%1)").arg(available)); });
        QObject::connect(manager.get(), &M::signalEpanetNetworkImported,
                         [this] { record("Imported"); });
    }
    ~SimulationManagerTest() override
    {
        takeMessageBoxes();
        QLoggingCategory::setFilterRules(QString());
    }

    void importContent(const QString& fileName, const QByteArray& content)
    {
        ASSERT_TRUE(QMetaObject::invokeMethod(manager.get(), "importNetworkProjectContent",
                                              Qt::DirectConnection, Q_ARG(QString, fileName),
                                              Q_ARG(QByteArray, content)));
    }

    // Waits on the event loop until the run in progress has finished.
    bool waitForFinish(int timeoutMs = 60000)
    {
        QSignalSpy finished(manager.get(), &SimulationManager::signalSimulationFinished);
        return finished.wait(timeoutMs);
    }

    QStringList takeEvents()
    {
        QStringList taken = events;
        events.clear();
        return taken;
    }

    QWidget window;
    HydraulicData data;
    std::unique_ptr<SimulationManager> manager;

private:
    void record(const QString& event) { events.append(event); }
    QStringList events;
};
