#include "station/ModuloDados.h"

#include "data/DatabaseError.h"
#include "data/FbClient.h"
#include "data/Log.h"
#include "station/DeclaredColumns.h"

#include <QFileInfo>

#define MD_DATASET(name, connection)                                                                         \
    name(connection, QStringLiteral(#name), declaredColumns(QStringLiteral(#name)))

ModuloDados::ModuloDados(InstallPaths paths, const Configuration& config)
    : MD_DATASET(ZQyCadProdutos, ZConnection1)
    , MD_DATASET(ZQyCadProdutosComp, ZConnection1)
    , MD_DATASET(ZQyCadProdutosFiscal, ZConnection1)
    , MD_DATASET(ZTbCustomizacao, ZConnection1)
    , MD_DATASET(ZTbCadEmpresas, ZConnection1)
    , MD_DATASET(ZQyPermissoes, ZConnection1)
    , MD_DATASET(ZQyCadClientes, ZConnection1)
    , MD_DATASET(ZQyCadClientesCob, ZConnection1)
    , MD_DATASET(ZQyCadClientesEnt, ZConnection1)
    , MD_DATASET(ZQyCadClientesStatus, ZConnection1)
    , MD_DATASET(ZQyCadClientesDtCad, ZConnection1)
    , MD_DATASET(ZQyPreVendas, ZConnection1)
    , MD_DATASET(ZQyPreVendasItens, ZConnection1)
    , MD_DATASET(ZQyPreVendasCli, ZConnection1)
    , MD_DATASET(ZQyVendas, ZConnection1)
    , MD_DATASET(ZQyVendasItens, ZConnection1)
    , MD_DATASET(ZQyVendasItensComp, ZConnection1)
    , MD_DATASET(ZQyVendasItensPreVendasVale, ZConnection1)
    , MD_DATASET(ZQyMovEstoque, ZConnection1)
    , MD_DATASET(ZQyMovEstoqueItens, ZConnection1)
    , MD_DATASET(ZQyGen, ZConnection1)
    , MD_DATASET(ZQyGeral, ZConnection1)
    , MD_DATASET(TbCadSitTrib, FDConnection_PDV)
    , m_paths(std::move(paths))
    , m_config(config)
{
    // The design statements only tell which table each dataset serves.
    ZQyCadProdutos.SQL = { QStringLiteral("select * from cadprodutos") };
    ZQyCadProdutosComp.SQL = { QStringLiteral("select * from cadprodutoscomp") };
    ZQyCadProdutosFiscal.SQL = { QStringLiteral("select * from cadprodutosfiscal") };
    ZTbCustomizacao.SQL = { QStringLiteral("select * from Customizacao") };
    ZTbCadEmpresas.SQL = { QStringLiteral("select * from CadEmpresas") };
    ZQyPermissoes.SQL = { QStringLiteral("select * from permissoes") };
    ZQyCadClientes.SQL = { QStringLiteral("select * from cadclientes") };
    ZQyCadClientesCob.SQL = { QStringLiteral("select * from cadclientescob") };
    ZQyCadClientesEnt.SQL = { QStringLiteral("select * from cadclientesent") };
    ZQyCadClientesStatus.SQL = { QStringLiteral("select * from cadclientesstatus") };
    ZQyCadClientesDtCad.SQL = { QStringLiteral("select * from cadclientesdtcad") };
    ZQyPreVendas.SQL = { QStringLiteral("select * from prevendas") };
    ZQyPreVendasItens.SQL = { QStringLiteral("select * from prevendasitens") };
    ZQyPreVendasCli.SQL = { QStringLiteral("select * from prevendascli") };
    ZQyVendas.SQL = { QStringLiteral("select * from vendas") };
    ZQyVendasItens.SQL = { QStringLiteral("select * from VendasItens") };
    ZQyVendasItensComp.SQL = { QStringLiteral("select * from VendasItensComp") };
    ZQyVendasItensPreVendasVale.SQL = { QStringLiteral("select * from vendasitensprevendasvale") };
    ZQyMovEstoque.SQL = { QStringLiteral("select * from MovEstoque") };
    ZQyMovEstoqueItens.SQL = { QStringLiteral("select * from MovEstoqueItens") };
    TbCadSitTrib.SQL = { QStringLiteral("select * from CadSitTrib") };
    ZConnection1.setDatabaseLabel(QStringLiteral("do MIRO42"));
    FDConnection_PDV.setDatabaseLabel(QStringLiteral("do PDV"));
    ZConnection1.shareLinkLossWith(FDConnection_PDV);
}

QString ModuloDados::backOfficeErrorText()
{
    return QStringLiteral("Erro de conexão com o banco de dados do MIRO42!");
}

QString ModuloDados::pdvErrorText()
{
    return QStringLiteral("Erro de conexão com o banco de dados do PDV!\r\rVer arquivo KTR.ini");
}

QString ModuloDados::clientLibraryPath() const
{
    QString preferred = m_paths.preferredClientLibrary();
    if (QFileInfo::exists(preferred))
        return preferred;
    return m_config.value(QStringLiteral("Miro42"), QStringLiteral("LibraryLocation"));
}

int ModuloDados::secondsSetting(const QString& key, int fallback) const
{
    bool ok = false;
    const int seconds = m_config.value(QStringLiteral("Miro42"), key).trimmed().toInt(&ok);
    return ok && seconds > 0 ? seconds : fallback;
}

int ModuloDados::connectTimeoutSeconds() const
{
    return secondsSetting(QStringLiteral("ConnectTimeout"), DefaultConnectTimeoutSeconds);
}

FbConnectParams ModuloDados::serverParams(const QString& section) const
{
    FbConnectParams p;
    p.host = m_config.value(section, QStringLiteral("HostName")).trimmed();
    // "host/port", as the Firebird client writes a server on another port.
    if (const qsizetype slash = p.host.lastIndexOf(QLatin1Char('/')); slash > 0) {
        bool ok = false;
        const int port = p.host.mid(slash + 1).toInt(&ok);
        if (ok && port > 0 && port < 65536) {
            p.port = port;
            p.host.truncate(slash);
        }
    }
    p.database = m_config.value(section, QStringLiteral("Database"));
    p.password = m_config.value(section, QStringLiteral("Password"));
    p.connectTimeoutSeconds = connectTimeoutSeconds();
    p.statementTimeout = statementTimeout();
    return p;
}

FbConnectParams ModuloDados::backOfficeParams() const
{
    FbConnectParams p = serverParams(QStringLiteral("Miro42"));
    p.lockTimeout = lockTimeout();
    return p;
}

int ModuloDados::lockTimeout() const
{
    return secondsSetting(QStringLiteral("LockTimeout"), kDefaultLockTimeout);
}

int ModuloDados::statementTimeout() const
{
    return secondsSetting(QStringLiteral("StatementTimeout"), kDefaultStatementTimeout);
}

FbConnectParams ModuloDados::pdvParams() const
{
    // No connection character set: the PDV is another system's database, and a text column
    // of it in a character set of its own must not make every read fail on transliteration.
    FbConnectParams p = serverParams(QStringLiteral("PDV"));
    p.charset.clear();
    return p;
}

namespace {

// Opens `connection` afresh on the client library at `libraryPath`. Staff see only the
// start-up message `errorText`; the database's own text goes to the log for store IT.
void openServer(FbConnection& connection, const QString& libraryPath, const FbConnectParams& params,
    const char* what, const QString& errorText)
{
    try {
        connection.close();
        connection.setClient(FbClient::load(libraryPath));
        connection.open(params);
        qCInfo(lcDb) << what << "open:" << params.host << params.database;
    } catch (const DatabaseError& e) {
        qCWarning(lcDb) << what << "connection failed:" << e.message();
        throw DatabaseError(errorText);
    }
}

} // namespace

void ModuloDados::DataModuleCreate()
{
    // The configuration was read before this module was made. A missing file is no error
    // of its own: its empty values make this open fail with the back-office message.
    openServer(ZConnection1, clientLibraryPath(), backOfficeParams(), "back office", backOfficeErrorText());
    // The PDV database is tried only once the back office is open (a throw above skips
    // it). Its client library is looked up again by the same rule; the same path gives
    // the library already loaded.
    openServer(FDConnection_PDV, clientLibraryPath(), pdvParams(), "PDV", pdvErrorText());
}

void ModuloDados::closeAll()
{
    // Closing asks the servers to end the transactions and the attachments: one that is frozen
    // gets a quarter of a second for each call, then its link is cut (it rolls back by itself).
    ZConnection1.boundCallsTo(kClosingBoundMs);
    FDConnection_PDV.boundCallsTo(kClosingBoundMs);
    productCodes->stop();
    for (Dataset* ds : { &ZQyCadProdutos, &ZQyCadProdutosComp, &ZQyCadProdutosFiscal, &ZTbCustomizacao,
             &ZTbCadEmpresas, &ZQyPermissoes, &ZQyCadClientes, &ZQyCadClientesCob, &ZQyCadClientesEnt,
             &ZQyCadClientesStatus, &ZQyCadClientesDtCad, &ZQyPreVendas, &ZQyPreVendasItens, &ZQyPreVendasCli,
             &ZQyVendas, &ZQyVendasItens, &ZQyVendasItensComp, &ZQyVendasItensPreVendasVale, &ZQyMovEstoque,
             &ZQyMovEstoqueItens, &ZQyGen, &ZQyGeral, &TbCadSitTrib })
        ds->close();
    if (ZConnection1.inTransaction())
        ZConnection1.rollback();
    FDConnection_PDV.close();
    ZConnection1.close();
}
