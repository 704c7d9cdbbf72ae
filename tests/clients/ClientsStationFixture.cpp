/*
 * Runs a station against two real test databases that the whole suite shares, while the home
 * folder and the station are rebuilt for each test. Rows that one test writes to the back office
 * are therefore still there for the next. Tests act through the station and check the result with
 * scalar(), which reads over the separate admin connection.
 */
#include "ClientsStationFixture.h"

#include <QLocale>

TestDatabase* ClientsStationFixture::backOffice = nullptr;
TestDatabase* ClientsStationFixture::pdv = nullptr;

void ClientsStationFixture::SetUpTestSuite()
{
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    backOffice = new TestDatabase(QStringLiteral("clients-bo"), backOfficeDemo());
    pdv = new TestDatabase(QStringLiteral("clients-pdv"), pdvSchema());
    commitAdmin();
}

void ClientsStationFixture::commitAdmin()
{
    // Schema changes (the demo's SET GENERATOR, a test's trigger) reach other connections
    // only once the admin connection's own transaction commits, which closing does.
    backOffice->admin().close();
    backOffice->admin().open(backOffice->params());
}

void ClientsStationFixture::TearDownTestSuite()
{
    delete backOffice;
    delete pdv;
    backOffice = nullptr;
    pdv = nullptr;
}

void ClientsStationFixture::SetUp() { startStation(); }

void ClientsStationFixture::TearDown()
{
    // The station goes first, since it was built on the paths of the home folder.
    station.reset();
    home.reset();
}

void ClientsStationFixture::startStation(const QMap<QString, QString>& cepService)
{
    // A test may call this again with other service settings; the old station is gone before its
    // home folder is replaced.
    station.reset();
    home = std::make_unique<TestHome>();
    TestHome::Config config = TestHome::stationConfig(backOffice->params(), pdv->params());
    if (!cepService.isEmpty())
        config[QStringLiteral("CEPService")] = cepService;
    home->writeConfig(config);
    station = std::make_unique<Station>(home->paths(), ui);
    ASSERT_TRUE(station->startLocalStore());
    station->startBackOffice();
    ASSERT_TRUE(ui.errors.isEmpty()) << qPrintable(ui.errors.join(QLatin1Char('|')));
    ASSERT_TRUE(station->MD->ZConnection1.isOpen());
}

QVariant ClientsStationFixture::scalar(const QString& sql, const SqlParams& params)
{
    const FbResult r = backOffice->admin().query(sql, params);
    // No row gives an invalid QVariant, which count() turns into 0.
    if (r.rows.empty() || r.rows.front().isEmpty())
        return {};
    return r.rows.front().front();
}
