/*
 * Runs conclusions on a whole station, with scripted answers in place of a user. The constructor
 * writes the configuration, starts the local store and the back office, then ties the login,
 * client search, slip and reconnect callbacks to the fixture. Those callbacks read the public
 * fields when they fire, so a test sets the fields before conclude(). Items reach the list through
 * product() and add(), and snapshot() turns tables into text that can be compared before and
 * after.
 */
#include "ConclusionFixture.h"

#include "data/FbConnection.h"
#include "data/FbStatement.h"
#include "station/Numbers.h"
#include "station/Station.h"

#include <QStringList>

ConclusionFixture::ConclusionFixture(
    const FbConnectParams& b, const FbConnectParams& p, int backOfficePort, int lockTimeout)
{
    TestHome::Config config = TestHome::stationConfig(b, p);
    // At 0 the key stays as stationConfig() left it.
    if (lockTimeout > 0)
        config[QStringLiteral("Miro42")][QStringLiteral("LockTimeout")] = QString::number(lockTimeout);
    m_home.writeConfig(config);
    m_station = std::make_unique<Station>(m_home.paths(), ui);
    m_station->startLocalStore();
    m_station->startBackOffice();
    // Copied from what the station itself uses, so with a proxy only host and port differ from the
    // direct connection.
    FbConnectParams viaPort = m_station->MD->backOfficeParams();
    if (backOfficePort > 0) {
        viaPort.host = QStringLiteral("127.0.0.1");
        viaPort.port = backOfficePort;
        // startBackOffice() has already connected directly; reopening sends the statements that
        // follow through the proxy port.
        m_station->MD->ZConnection1.close();
        m_station->MD->ZConnection1.open(viaPort);
    }
    m_station->session.PrinterName = QStringLiteral("SLIP_TEST");
    m_station->labels.setPrinter(QStringLiteral("Impressora: SLIP_TEST"));

    m_conclusao
        = std::make_unique<Conclusao>(*m_station, clock, [this](const SessionState& s, const SlipRecords& r) {
              // The session is copied, so a slip keeps the values it had when printed even if a
              // later conclusion changes them.
              slips.push_back({ s, r.vendasNumeroCli(), r.vendasDataEmissao(), r.preVendasDataEmissao() });
              // Looked up at each slip, so a test may set alsoPrint after the fixture is built.
              if (alsoPrint)
                  alsoPrint(s, r);
          });
    // viaPort is captured by value because the constructor's local is gone when this runs; a
    // reconnect thus uses the proxy too.
    m_conclusao->reconnect = [this, viaPort] {
        FbConnection& c = m_station->MD->ZConnection1;
        c.close();
        c.open(viaPort);
    };

    ui.onLogin = [this] { m_station->session.SellerName = loginAs; };
    ui.onSearchClient = [this] {
        // Only "S" loads a client, by default the one with CodCliente 7; other answers leave
        // ZQyCadClientes as it was and just reach the session.
        if (clientChoice == QLatin1String("S"))
            m_station->MD->ZQyCadClientes.openWith(
                { QStringLiteral("SELECT *"), QStringLiteral("FROM CadClientes"), QStringLiteral("WHERE"),
                    QStringLiteral("CodCliente = :Par0") },
                { client });
        m_station->session.ClientChoice = clientChoice;
    };
}

ConclusionFixture::~ConclusionFixture()
{
    // The conclusion was given a reference to the station, so it has to go first.
    m_conclusao.reset();
    m_station.reset();
}

SessionState& ConclusionFixture::session() { return m_station->session; }

FbConnection& ConclusionFixture::backOffice() { return m_station->MD->ZConnection1; }

LocalItem ConclusionFixture::product(const QString& group, const QString& code, double quantity)
{
    const FbResult r = backOffice().query(
        QStringLiteral("SELECT CodBarras, Descricao, Unidade, PrecoAtacado\n"
                       "FROM CadProdutos\nWHERE CodGrupo = :Par0 and CodProduto = :Par1"),
        { group, code });
    LocalItem item;
    item.CodGrupo = group;
    item.CodProduto = code;
    item.Quantidade = quantity;
    item.SitTrib = QStringLiteral("000");
    item.CFOP = QStringLiteral("5.102");
    item.NCM = QStringLiteral("32091010");
    if (!r.isEmpty()) {
        item.CodBarras = r.value(0, QStringLiteral("CodBarras")).toString();
        item.Descricao = r.value(0, QStringLiteral("Descricao")).toString();
        item.Unidade = r.value(0, QStringLiteral("Unidade")).toString();
        item.ValorUnitItem = r.value(0, QStringLiteral("PrecoAtacado")).toDouble();
    } else {
        // A product the back office does not know still gives a usable item, priced at 1.
        item.Descricao = QStringLiteral("PRODUTO ") + code;
        item.Unidade = QStringLiteral("UN");
        item.ValorUnitItem = 1;
    }
    // Rounded to four places: 0.333 at 1.99 is 0.66267 and becomes 0.6627.
    item.ValorTotalItem = Numbers::round(item.Quantidade * item.ValorUnitItem, 4);
    return item;
}

qint64 ConclusionFixture::add(const QString& group, const QString& code, double quantity)
{
    return add(product(group, code, quantity));
}

qint64 ConclusionFixture::add(const LocalItem& item)
{
    return m_station->MD_SQLite->QyListaProdutos().insert(item);
}

int ConclusionFixture::listCount() { return m_station->MD_SQLite->QyListaProdutos().count(); }

void ConclusionFixture::conclude(int position, bool changeCfop)
{
    // Queued before run(), which asks for the operation type while it is running.
    ui.operationAnswers.push_back({ position, changeCfop });
    m_conclusao->run();
}

const QStringList& ConclusionFixture::recordTables()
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

QMap<QString, QStringList> ConclusionFixture::snapshot(FbConnection& connection)
{
    QMap<QString, QStringList> out;
    for (const QString& table : recordTables()) {
        // Sorting by key gives unchanged tables the same text each time; MovEstoqueItens is sorted
        // by a key column of its own.
        const QString key = table == QLatin1String("MovEstoqueItens") ? QStringLiteral("IDMOVESTOQUEITENS")
                                                                      : QStringLiteral("IDPK");
        const FbResult r
            = connection.query(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" ORDER BY ") + key);
        QStringList rows;
        for (const QVariantList& row : r.rows) {
            QStringList cells;
            for (const QVariant& v : row)
                cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
            rows << cells.join(QLatin1Char('|'));
        }
        out.insert(table, rows);
    }
    return out;
}
