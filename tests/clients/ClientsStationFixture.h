#pragma once

#include "FbTestServer.h"
#include "ScriptedInteraction.h"
#include "TestHome.h"

#include "station/Station.h"

#include <QMap>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

// Readable values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

// A whole station against a demo back office and an empty PDV database, with scripted
// answers. The databases live for the test suite; each test gets its own install folder
// and station (so a test can give its own postal-code service settings).
class ClientsStationFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();

    void SetUp() override;
    void TearDown() override;

    // Builds the station; the CEPService section as given.
    void startStation(const QMap<QString, QString>& cepService = {});

    // A value read straight from the back office (first column of the first row).
    QVariant scalar(const QString& sql, const SqlParams& params = {});
    int count(const QString& sql, const SqlParams& params = {}) { return scalar(sql, params).toInt(); }

    // Makes schema changes made through the admin connection visible to the station.
    static void commitAdmin();

    static TestDatabase* backOffice;
    static TestDatabase* pdv;

    std::unique_ptr<TestHome> home;
    ScriptedInteraction ui;
    std::unique_ptr<Station> station;
};
