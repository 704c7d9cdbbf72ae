/*
 * Builds a whole station on given databases, runs its flows from scripted answers and lets a test
 * write and read the back-office rows behind it. The fixture writes the configuration, makes the
 * station, starts it unless told not to, and last makes the conclusion, whose slips end up in
 * `slips`. BackOfficeRows goes past the station through the database's admin connection, so setup
 * and checks do not depend on the code under test. StationTest ties the two together and destroys
 * a station before the database it is connected to, an order every change here has to keep.
 */
#include "StationFixture.h"

#include "WorkFileFault.h"

#include "conclusion/RescueReplacement.h"
#include "data/FbConnection.h"
#include "data/FbStatement.h"
#include "station/Numbers.h"
#include "station/Station.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>
#include <QStringList>
#include <QTest>
#include <QThread>

void useStoreLocale() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }

bool waitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    return QTest::qWaitFor(condition, timeoutMs);
}

StationFixture::StationFixture(const FbConnectParams& b, const FbConnectParams& p)
    : StationFixture(b, p, Options())
{
}

StationFixture::StationFixture(const TestDatabase& b, const TestDatabase& p)
    : StationFixture(b.params(), p.params(), Options())
{
}

StationFixture::StationFixture(const TestDatabase& b, const TestDatabase& p, const Options& options)
    : StationFixture(b.params(), p.params(), options)
{
}

StationFixture::StationFixture(const FbConnectParams& b, const FbConnectParams& p, const Options& options)
    : m_backOfficePort(options.backOfficePort)
{
    // The default locale is the program's: only the main thread sets it (fixtures made on
    // threads of their own find it set).
    if (QThread::currentThread() == QCoreApplication::instance()->thread())
        useStoreLocale();
    // The configuration is a map of sections, each a map of keys. Options left at zero or empty do
    // not touch it, so those keys stay as stationConfig() made them.
    TestHome::Config config = TestHome::stationConfig(b, p);
    if (options.lockTimeout > 0)
        config[QStringLiteral("Miro42")][QStringLiteral("LockTimeout")]
            = QString::number(options.lockTimeout);
    if (!options.cepService.isEmpty())
        config[QStringLiteral("CEPService")] = options.cepService;
    // Has to be on disk before start(), which may run a few lines further down.
    home.writeConfig(config);
    station = std::make_unique<Station>(home.paths(), ui);
    if (options.start)
        start();
    // Kept in the fixture and not only in the session, because restart() makes a new session and
    // has to choose the same printer again.
    m_slipPrinter = options.slipPrinter;
    choosePrinter();
    makeConclusion();

    // The callbacks read `loginAs`, `clientChoice` and `client` when they are called, so a test
    // may change them between two conclusions. They also go through `station`, so they still fit
    // after restart() has replaced it. They hold `this`, which means a fixture must stay at its
    // address.
    ui.onLogin = [this] { station->session.SellerName = loginAs; };
    ui.onSearchClient = [this] {
        // Another answer than "S" leaves the client query as it was and changes only the session's
        // choice.
        if (clientChoice == QLatin1String("S"))
            station->MD->ZQyCadClientes.openWith(
                { QStringLiteral("SELECT *"), QStringLiteral("FROM CadClientes"), QStringLiteral("WHERE"),
                    QStringLiteral("CodCliente = :Par0") },
                { client });
        station->session.ClientChoice = clientChoice;
    };
}

StationFixture StationFixture::onSharedDatabases()
{
    const SharedDatabases& shared = SharedDatabases::get();
    // Returned without a copy or move, which the class does not have: the object is built directly
    // in the caller's variable, so the `this` held by its callbacks stays right.
    return StationFixture(shared.backOffice, shared.pdv, Options { .start = false });
}

void StationFixture::choosePrinter()
{
    if (m_slipPrinter.isEmpty())
        return;
    station->session.PrinterName = m_slipPrinter;
    station->labels.setPrinter(QStringLiteral("Impressora: ") + m_slipPrinter);
}

void StationFixture::makeConclusion()
{
    // Needs an existing station, and has to be called again whenever the station is replaced.
    // Hooks a test set on the former conclusion are lost with it; `alsoPrint` belongs to the
    // fixture and stays.
    m_conclusao
        = std::make_unique<Conclusao>(*station, clock, [this](const SessionState& s, const SlipRecords& r) {
              // The slip takes its own copy of the session and reads the three record values at
              // once, so what the flow does to the session later does not alter a recorded slip.
              slips.push_back({ s, r.vendasNumeroCli(), r.vendasDataEmissao(), r.preVendasDataEmissao() });
              if (alsoPrint)
                  alsoPrint(s, r);
          });
    // Reopens with backOfficeParams() so that a station behind a proxy comes back through the
    // proxy and not directly to the server.
    m_conclusao->reconnect = [this] {
        FbConnection& c = station->MD->ZConnection1;
        c.close();
        c.open(backOfficeParams());
    };
}

void StationFixture::restart()
{
    // As a killed program leaves things: no shut-down, the work file as it was.
    m_conclusao.reset();
    // Destroyed explicitly before the new one is made. With the assignment below alone, the new
    // station would be built while the old one still had the same work file.
    station.reset();
    station = std::make_unique<Station>(home.paths(), ui);
    start();
    choosePrinter();
    makeConclusion();
}

StationFixture::~StationFixture()
{
    // The conclusion was made from `*station`, so it has to go first.
    m_conclusao.reset();
    station.reset();
}

void StationFixture::workFileDiskFull(bool full)
{
    if (full)
        WorkFileFault::fillDisk(list().database());
    else
        WorkFileFault::freeDisk(list().database());
}

void StationFixture::start()
{
    // The result is only kept, not acted on: the back office is started even when the local store
    // did not open, and the test decides what that means.
    localStoreOpened = station->startLocalStore();
    station->startBackOffice();
    // The configuration file still names the server itself, so the connection made at start-up is
    // closed and opened again through the local port.
    if (m_backOfficePort > 0) {
        FbConnection& c = station->MD->ZConnection1;
        c.close();
        c.open(backOfficeParams());
    }
}

void StationFixture::startThrough(uint16_t proxyPort)
{
    // Replaces the configuration the constructor wrote. Here the proxy's address goes into the
    // file itself, while `m_backOfficePort` stays 0, so start() does not reopen the connection and
    // backOfficeParams() does not change the address.
    auto config = SharedDatabases::get().config();
    config[QStringLiteral("Miro42")][QStringLiteral("HostName")]
        = QStringLiteral("127.0.0.1/%1").arg(proxyPort);
    config[QStringLiteral("Miro42")][QStringLiteral("ConnectTimeout")] = QStringLiteral("2");
    home.writeConfig(config);
    start();
}

FbConnectParams StationFixture::backOfficeParams() const
{
    // Starts from the station's own parameters, so that only host and port differ and database,
    // user and the rest are as the station would use them.
    FbConnectParams params = station->MD->backOfficeParams();
    if (m_backOfficePort > 0) {
        params.host = QStringLiteral("127.0.0.1");
        params.port = m_backOfficePort;
    }
    return params;
}

SessionState& StationFixture::session() { return station->session; }

FbConnection& StationFixture::backOffice() { return station->MD->ZConnection1; }

LocalItemStore& StationFixture::list() { return station->MD_SQLite->QyListaProdutos(); }

LocalItem StationFixture::product(const QString& group, const QString& code, double quantity)
{
    const FbResult r = backOffice().query(
        QStringLiteral("SELECT CodBarras, Descricao, Unidade, PrecoAtacado\n"
                       "FROM CadProdutos\nWHERE CodGrupo = :Par0 and CodProduto = :Par1"),
        { group, code });
    LocalItem item;
    item.CodGrupo = group;
    item.CodProduto = code;
    item.Quantidade = quantity;
    // Fixed tax fields, the same for each product; they are not read from the product's fiscal
    // row.
    item.SitTrib = QStringLiteral("000");
    item.CFOP = QStringLiteral("5.102");
    item.NCM = QStringLiteral("32091010");
    // A product the back office does not know still gives a usable item: code 123 becomes "PRODUTO
    // 123", unit UN, price 1.
    if (!r.isEmpty()) {
        item.CodBarras = r.value(0, QStringLiteral("CodBarras")).toString();
        item.Descricao = r.value(0, QStringLiteral("Descricao")).toString();
        item.Unidade = r.value(0, QStringLiteral("Unidade")).toString();
        item.ValorUnitItem = r.value(0, QStringLiteral("PrecoAtacado")).toDouble();
    } else {
        item.Descricao = QStringLiteral("PRODUTO ") + code;
        item.Unidade = QStringLiteral("UN");
        item.ValorUnitItem = 1;
    }
    // Four decimals, so 0.25 of a product at 1.3333 gives 0.3333 and not 0.333325.
    item.ValorTotalItem = Numbers::round(item.Quantidade * item.ValorUnitItem, 4);
    return item;
}

qint64 StationFixture::add(const QString& group, const QString& code, double quantity)
{
    return add(product(group, code, quantity));
}

qint64 StationFixture::add(const LocalItem& item) { return list().insert(item); }

int StationFixture::listCount() { return list().count(); }

void StationFixture::conclude(int position, bool changeCfop)
{
    ui.operationAnswers.push_back({ position, changeCfop });
    m_conclusao->run();
}

DocumentRescue::Result StationFixture::rescue(const QString& answer)
{
    // An answer the rescue does not ask for stays in the queue and would go to the next prompt, so
    // a caller that expects an early end clears `promptAnswers` afterwards.
    ui.promptAnswers.push_back(answer);
    return DocumentRescue(*station).run();
}

const QStringList& StationFixture::recordTables()
{
    static const QStringList tables = {
        QStringLiteral("PreVendas"),
        QStringLiteral("PreVendasItens"),
        QStringLiteral("PreVendasCli"),
        QStringLiteral("Vendas"),
        QStringLiteral("VendasItens"),
        QStringLiteral("VendasItensComp"),
        QStringLiteral("VendasItensPreVendasVale"),
        QStringLiteral("MovEstoque"),
        QStringLiteral("MovEstoqueItens"),
        QStringLiteral("CadProdutos"),
    };
    return tables;
}

QMap<QString, QStringList> StationFixture::snapshot(FbConnection& connection)
{
    QMap<QString, QStringList> out;
    for (const QString& table : recordTables()) {
        // Ordering by the key makes two snapshots of unchanged tables equal as text. The key
        // column of MovEstoqueItens has a name of its own.
        const QString key = table == QLatin1String("MovEstoqueItens") ? QStringLiteral("IDMOVESTOQUEITENS")
                                                                      : QStringLiteral("IDPK");
        const FbResult r
            = connection.query(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" ORDER BY ") + key);
        QStringList rows;
        for (const QVariantList& row : r.rows) {
            QStringList cells;
            // A null is written as "<null>" so that it differs from an empty text, which a plain
            // toString() would not show.
            for (const QVariant& v : row)
                cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
            rows << cells.join(QLatin1Char('|'));
        }
        out.insert(table, rows);
    }
    return out;
}

// ---------- BackOfficeRows ----------

QString BackOfficeRows::markers(const QString& sql)
{
    // Numbers the markers from left to right: "A = ? AND B = ?" becomes "A = :Par0 AND B = :Par1".
    // Quotes are not looked at, so a question mark inside a text literal is numbered too. Do not
    // mix both forms in one statement, as the first "?" would become a second :Par0.
    QString out;
    int n = 0;
    for (QChar c : sql) {
        if (c == QLatin1Char('?'))
            out += QStringLiteral(":Par%1").arg(n++);
        else
            out += c;
    }
    return out;
}

int BackOfficeRows::exec(const QString& sql, const SqlParams& params)
{
    return admin().execute(markers(sql), params);
}

QVariant BackOfficeRows::scalar(const QString& sql, const SqlParams& params)
{
    const FbResult r = admin().query(markers(sql), params);
    // The null value becomes 0 in count() and stock(), so stock() gives the same answer for a
    // missing product as for one without stock.
    if (r.rows.empty() || r.rows.front().isEmpty())
        return {};
    return r.rows.front().front();
}

int BackOfficeRows::rows(const QString& table, const QString& where, const SqlParams& params)
{
    // Table and condition are pasted into the statement; only the values travel as parameters.
    return count(QStringLiteral("SELECT count(*) FROM ") + table
            + (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where),
        params);
}

int BackOfficeRows::rowsOf(const QString& table, int numeroVenda)
{
    return rows(table, QStringLiteral("NumeroVenda = ?"), { numeroVenda });
}

double BackOfficeRows::stock(const QString& codGrupo, const QString& codProduto)
{
    return scalar(QStringLiteral("SELECT QtdeAtual FROM CadProdutos WHERE CodGrupo = ? AND CodProduto = ?"),
        { codGrupo, codProduto })
        .toDouble();
}

int BackOfficeRows::documentRows(int number)
{
    // Adds up one count per table, so 0 means that no trace of the document is left in them.
    int n = 0;
    for (const QString& table : rescuedDocumentTables())
        n += rowsOf(table, number);
    return n;
}

void BackOfficeRows::commit()
{
    // Schema changes (the demo's SET GENERATOR, a test's trigger) reach other connections
    // only once the admin connection's own transaction commits, which closing does.
    admin().close();
    admin().open(m_database.params());
}

int BackOfficeRows::addPreSale(const QString& seller, const QDate& date, const QTime& time,
    const QString& tipoOp, const std::vector<Item>& items, const QVariant& numeroVendaMiro,
    const QVariant& client)
{
    // The header row is written before the items but carries their sum, so it is worked out first:
    // 2 at 10.00 and 0.5 at 3.00 give 21.50. It goes into TotalGeral, while TotalProd is written
    // as 0.
    double total = 0;
    for (const Item& i : items)
        total += i.quantidade * i.valorUnit;
    // The database assigns the number; RETURNING brings it back for the item and client rows that
    // refer to it.
    const int number
        = admin()
              .executeReturning(
                  markers(QStringLiteral("INSERT INTO PreVendas (DataEmissao, HoraEmissao, TotalICMS, "
                                         "TotalDesc, TotalProd, TotalGeral, Vendedor, TipoOP, "
                                         "NumeroVendaMIRO) VALUES (?, ?, 0, 0, 0, ?, ?, ?, ?) "
                                         "RETURNING NumeroVenda")),
                  { date, time, total, seller, tipoOp, numeroVendaMiro })
              .front()
              .toInt();
    int line = 1;
    for (const Item& i : items) {
        // A product missing from CadProdutos gives a null here, and its line gets an empty
        // description.
        const QVariant description = scalar(
            QStringLiteral("SELECT Descricao FROM CadProdutos WHERE CodGrupo = ? AND CodProduto = ?"),
            { i.codGrupo, i.codProduto });
        exec(QStringLiteral("INSERT INTO PreVendasItens (NumeroVenda, NumeroLanc, CodGrupo, CodProduto, "
                            "Descricao, Unidade, SitTrib, CFOP, NCM, Quantidade, ValorUnitItem, "
                            "ValorTotalItem, ValorICMS) VALUES (?, ?, ?, ?, ?, 'UN', '000', '5.102', "
                            "'12345678', ?, ?, ?, 0)"),
            { number, line++, i.codGrupo, i.codProduto, description.toString(), i.quantidade, i.valorUnit,
                i.quantidade * i.valorUnit });
    }
    // Without a client there is no PreVendasCli row at all, rather than one with a null client.
    if (!client.isNull())
        exec(
            QStringLiteral("INSERT INTO PreVendasCli (NumeroVenda, CodCliente, DTHEmissao) VALUES (?, ?, ?)"),
            { number, client, QDateTime(date, time) });
    return number;
}

void BackOfficeRows::addEntryProducts()
{
    // Plain inserts with fixed codes and no look for existing rows, so call it once per database.
    exec(QStringLiteral("INSERT INTO CadGrupos (CodGrupo, Descricao) VALUES ('TESTES', 'TESTES')"));
    struct Product {
        const char* code;
        const char* description;
        double stock;
        double price;
        const char* baixar; // nullptr: no complement row
        const char* sitTrib; // nullptr: no fiscal row
    };
    const Product products[] = {
        { "90001", "PRODUTO TESTE UM TERÇO", 100, 1.3333, "S", "000" },
        { "90002", "PRODUTO TESTE SEM FISCAL", 5, 10, nullptr, nullptr },
        { "90003", "PRODUTO TESTE SITUAÇÃO 090", 1, 2.5, "N", "090" },
    };
    for (const Product& p : products) {
        // The descriptions contain Ç and Ã and are decoded as UTF-8; the codes are plain ASCII.
        exec(QStringLiteral("INSERT INTO CadProdutos (CodGrupo, CodProduto, Descricao, Unidade, QtdeAtual, "
                            "PrecoAtacado) VALUES ('TESTES', ?, ?, 'UN', ?, ?)"),
            { QString::fromLatin1(p.code), QString::fromUtf8(p.description), p.stock, p.price });
        if (p.baixar)
            exec(QStringLiteral(
                     "INSERT INTO CadProdutosComp (CodGrupo, CodProduto, Baixar) VALUES ('TESTES', ?, ?)"),
                { QString::fromLatin1(p.code), QString::fromLatin1(p.baixar) });
        if (p.sitTrib)
            exec(QStringLiteral("INSERT INTO CadProdutosFiscal (CodGrupo, CodProduto, CodSitTrib, NCM) "
                                "VALUES ('TESTES', ?, ?, '12345678')"),
                { QString::fromLatin1(p.code), QString::fromLatin1(p.sitTrib) });
    }
}

void BackOfficeRows::setPermEstNegativo(const QString& value)
{
    exec(QStringLiteral("UPDATE Customizacao SET PermEstNegativo = ?"), { value });
}

SharedDatabases& SharedDatabases::get()
{
    // Made at the first call and destroyed at program exit, so a run whose tests never ask for
    // these databases does not build them.
    static SharedDatabases instance;
    return instance;
}

// ---------- StationTest ----------

namespace {

QString suiteTag()
{
    // No suite is current outside a running one, hence the fallback. Suite "RescueTest" gives
    // "rescuetest", and its databases are named "rescuetest-pdv" and "rescuetest-bo".
    const auto* suite = ::testing::UnitTest::GetInstance()->current_test_suite();
    return suite ? QString::fromLatin1(suite->name()).toLower() : QStringLiteral("station");
}

}

void StationTest::makeDatabases(const QStringList& pdvScripts, bool backOfficePerSuite)
{
    useStoreLocale();
    pdv = new TestDatabase(suiteTag() + QStringLiteral("-pdv"), pdvScripts);
    if (backOfficePerSuite) {
        suiteBackOffice = new TestDatabase(suiteTag() + QStringLiteral("-bo"), backOfficeDemo());
        // Without this the generator values set by the demo scripts would not be seen by the
        // stations' connections.
        BackOfficeRows(*suiteBackOffice).commit();
    }
}

void StationTest::TearDownTestSuite()
{
    // Deleting a null pointer does nothing, which covers suites without a back office of their
    // own. Both pointers are cleared because all suites derived from StationTest share them:
    // makeBackOffice() would otherwise hand a deleted database to the next suite.
    delete suiteBackOffice;
    suiteBackOffice = nullptr;
    delete pdv;
    pdv = nullptr;
}

void StationTest::makeBackOffice()
{
    // A station left on a dropped database would only fail.
    f.reset();
    // The suite's database is only borrowed, so rows one test leaves are there for the next.
    if (suiteBackOffice) {
        db = suiteBackOffice;
        return;
    }
    m_testBackOffice = std::make_unique<TestDatabase>(suiteTag() + QStringLiteral("-bo"), backOfficeDemo());
    db = m_testBackOffice.get();
}

void StationTest::TearDown()
{
    // The station goes first, while the databases it is connected to still exist.
    f.reset();
    m_testBackOffice.reset();
    db = nullptr;
}

void StationTest::rescue(int number)
{
    // No login screen runs before this rescue, so the seller is set by hand. The assertions return
    // only from this function; a test that cannot go on after a failure has to check for it.
    f->session().SellerName = QStringLiteral("JOAO");
    ASSERT_EQ(f->rescue(QString::number(number)), DocumentRescue::Result::Rescued);
    ASSERT_TRUE(f->session().RescueActive);
}

void StationTest::startStation(const StationFixture::Options& stationOptions)
{
    // Ends the old station before a new one is made on the same databases. A fatal failure below,
    // when called from SetUp(), keeps the test body from running.
    f.reset();
    f = std::make_unique<StationFixture>(*db, *pdv, stationOptions);
    ASSERT_TRUE(f->localStoreOpened);
    ASSERT_TRUE(f->ui.errors.isEmpty()) << qPrintable(f->ui.errors.join(QLatin1Char('|')));
    ASSERT_TRUE(f->backOffice().isOpen());
}
