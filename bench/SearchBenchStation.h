#pragma once

#include "FbTestServer.h"
#include "Figures.h"
#include "ScriptedInteraction.h"
#include "TestHome.h"
#include "Timing.h"

#include "data/FbConnection.h"
#include "station/Station.h"

#include <QElapsedTimer>
#include <cstdio>
#include <functional>
#include <memory>

// What a search benchmark runs on: a stand-in back office that `fill` fills with `count`
// rows of what is searched (saying so, and how long it took), a demo PDV, and a station
// started on them with scripted answers; `bare` is a connection of its own to the back
// office, for the same statements without the screen. started() is false, and the reason
// printed, when the station could not start.
class SearchBenchStation {
public:
    SearchBenchStation(
        const QString& tag, const char* what, int count, const std::function<void(FbConnection&, int)>& fill)
    {
        Figures::print("Filling a stand-in back office with %d %s...\n", count, what);
        std::fflush(stdout);
        m_backOffice = std::make_unique<TestDatabase>(tag + QStringLiteral("-bo"), backOfficeSchema());
        m_pdv = std::make_unique<TestDatabase>(tag + QStringLiteral("-pdv"), pdvDemo());
        QElapsedTimer fillTime;
        fillTime.start();
        fill(m_backOffice->admin(), count);
        Figures::print("  filled in %.1f s\n", elapsedMs(fillTime) / 1000);

        m_home.writeConfig(TestHome::stationConfig(m_backOffice->params(), m_pdv->params()));
        station = std::make_unique<Station>(m_home.paths(), ui);
        station->startLocalStore();
        station->startBackOffice();
        if (!started())
            Figures::print("start-up failed: %s\n", qPrintable(ui.errors.join(QLatin1Char('|'))));
        bare = m_backOffice->connect();
    }

    bool started() const { return ui.errors.isEmpty(); }

private:
    std::unique_ptr<TestDatabase> m_backOffice;
    std::unique_ptr<TestDatabase> m_pdv;
    TestHome m_home;

public:
    ScriptedInteraction ui;
    std::unique_ptr<Station> station;
    std::unique_ptr<FbConnection> bare;
};
