#include "options/PreSaleRedo.h"

#include "data/DatabaseError.h"
#include "data/RowBlock.h"
#include "options/FixedText.h"
#include "station/Interaction.h"
#include "station/Station.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <vector>

namespace {

// The work file's transaction around the appended rows: rolled back unless committed.
class LocalTransaction {
public:
    explicit LocalTransaction(LocalItemStore& store)
        : m_store(store)
        , m_db(store.database())
    {
        if (!m_db.transaction())
            throw DatabaseError(m_db.lastError().text());
    }
    ~LocalTransaction()
    {
        if (!m_done) {
            m_db.rollback();
            Q_EMIT m_store.changed();
        }
    }
    void commit()
    {
        if (!m_db.commit())
            throw DatabaseError(m_db.lastError().text());
        m_done = true;
    }

private:
    LocalItemStore& m_store;
    QSqlDatabase m_db;
    bool m_done = false;
};

}

PreSaleRedo::PreSaleRedo(Station& station)
    : m_station(station)
{
}

bool PreSaleRedo::stockWasDeducted(const QString& tipoOp)
{
    return withoutPadding(tipoOp) != QLatin1String("OR");
}

namespace {

const QStringList kStockFlag = { QStringLiteral("SELECT *"), QStringLiteral("FROM CadProdutosComp"),
    QStringLiteral("WHERE"), QStringLiteral("CodGrupo   = :Par0 and"), QStringLiteral("CodProduto = :Par1") };
const QStringList kStock = { QStringLiteral("SELECT *"), QStringLiteral("FROM CadProdutos"),
    QStringLiteral("WHERE"), QStringLiteral("CodGrupo   = :Par0 and"), QStringLiteral("CodProduto = :Par1") };
// Added where it stands, so a sale another station records meanwhile is not lost.
const QStringList kGiveBack = { QStringLiteral("UPDATE CadProdutos"),
    QStringLiteral("SET QtdeAtual = QtdeAtual + CAST(:Par0 AS DOUBLE PRECISION)"), QStringLiteral("WHERE"),
    QStringLiteral("IDPK = :Par1") };

}

void PreSaleRedo::returnStock(const QString& codGrupo, const QString& codProduto, double quantity)
{
    ModuloDados& MD = *m_station.MD;
    MD.ZQyCadProdutosComp.openWith(kStockFlag, { codGrupo, codProduto });
    if (MD.ZQyCadProdutosComp.asString(QStringLiteral("Baixar")) != QLatin1String("S"))
        return;
    MD.ZQyCadProdutos.openWith(kStock, { codGrupo, codProduto });
    if (MD.ZQyCadProdutos.isEmpty())
        return;
    MD.ZQyGeral.execWith(kGiveBack, { quantity, MD.ZQyCadProdutos.asInteger(QStringLiteral("IDPK")) });
}

// The same three statements per item, run by the server for a block of items.
void PreSaleRedo::returnStockBatched(const std::vector<SqlParams>& items)
{
    const QStringList names = { QStringLiteral("Q"), QStringLiteral("G"), QStringLiteral("P") };
    RowBlock block;
    block.row = { QStringLiteral("Q DOUBLE PRECISION"), QStringLiteral("G ") + RowBlock::textType(16),
        QStringLiteral("P ") + RowBlock::textType(30) };
    block.declarations = QStringList { QStringLiteral("DECLARE PROCEDURE GIVE_BACK (")
            + block.row.join(QStringLiteral(", ")) + QStringLiteral(") AS"),
        QStringLiteral("DECLARE VARIABLE B TYPE OF COLUMN CadProdutosComp.Baixar;"),
        QStringLiteral("DECLARE VARIABLE FOUND INTEGER;"), QStringLiteral("DECLARE VARIABLE ID INTEGER;"),
        QStringLiteral("BEGIN"), QStringLiteral("SELECT FIRST 1 Baixar") }
        + RowBlock::inPsql(kStockFlag.mid(1), { QStringLiteral("G"), QStringLiteral("P") })
        + QStringList { QStringLiteral("INTO : B;"), QStringLiteral("IF (B = 'S') THEN"),
              QStringLiteral("BEGIN"), QStringLiteral("FOUND = 0;"),
              QStringLiteral("SELECT FIRST 1 1, IDPK") }
        + RowBlock::inPsql(kStock.mid(1), { QStringLiteral("G"), QStringLiteral("P") })
        + QStringList { QStringLiteral("INTO : FOUND, : ID;"), QStringLiteral("IF (FOUND = 1) THEN") }
        + RowBlock::inPsql(kGiveBack, { QStringLiteral("Q"), QStringLiteral("ID") })
        + QStringList { QStringLiteral(";"), QStringLiteral("END"), QStringLiteral("END") };
    block.perRow = [](const QString& args, int) {
        return QStringList { QStringLiteral("EXECUTE PROCEDURE GIVE_BACK (") + args + QStringLiteral(");") };
    };
    block.run(m_station.MD->ZConnection1, {}, items);
}

bool PreSaleRedo::run(int preSaleNumber, const QString& tipoOp)
{
    Interaction& ui = m_station.ui();
    if (!ui.confirm(QStringLiteral("Confirma a Operação?")))
        return false;

    ModuloDados& MD = *m_station.MD;
    LocalItemStore& list = m_station.MD_SQLite->QyListaProdutos();
    const bool returnsStock = stockWasDeducted(tipoOp);
    std::vector<qint64> appended;
    std::vector<SqlParams> givenBack;
    {
        FbTransaction backOffice(MD.ZConnection1);
        LocalTransaction local(list);
        Dataset& items = MD.ZQyPreVendasItens;
        items.openWith({ QStringLiteral("SELECT *"), QStringLiteral("FROM PreVendasItens"),
                           QStringLiteral("WHERE"), QStringLiteral("NumeroVenda = :Par0") },
            { preSaleNumber });
        for (items.first(); !items.eof(); items.next()) {
            ui.processEvents();
            auto text
                = [&](const char* column) { return withoutPadding(items.asString(QLatin1String(column))); };
            LocalItem item;
            item.CodGrupo = text("CodGrupo");
            item.CodProduto = text("CodProduto");
            item.CodBarras = text("CodBarras");
            item.Descricao = text("Descricao");
            item.Unidade = text("Unidade");
            item.SitTrib = text("SitTrib");
            item.CFOP = text("CFOP");
            item.NCM = text("NCM");
            item.CEST = text("CEST");
            item.Quantidade = items.asFloat(QStringLiteral("Quantidade"));
            item.ValorUnitItem = items.asFloat(QStringLiteral("ValorUnitItem"));
            item.ValorTotalItem = items.asFloat(QStringLiteral("ValorTotalItem"));
            item.ValorICMS = items.asFloat(QStringLiteral("ValorICMS"));
            if (!item.CodGrupo.trimmed().isEmpty())
                appended.push_back(list.insert(item));
            if (returnsStock && batched)
                givenBack.push_back({ item.Quantidade, item.CodGrupo, item.CodProduto });
            else if (returnsStock)
                returnStock(item.CodGrupo, item.CodProduto, item.Quantidade);
        }
        returnStockBatched(givenBack);
        items.execWith({ QStringLiteral("DELETE"), QStringLiteral("FROM PreVendasItens"),
                           QStringLiteral("WHERE"), QStringLiteral("NumeroVenda = :Par0") },
            { preSaleNumber });
        MD.ZQyGeral.execWith({ QStringLiteral("DELETE"), QStringLiteral("FROM PreVendas"),
                                 QStringLiteral("WHERE"), QStringLiteral("NumeroVenda = :Par0") },
            { preSaleNumber });
        MD.ZQyGeral.close();
        MD.ZQyGeral.SQL.clear();

        // The list first: should the back office then refuse its commit, the rows are
        // taken off the list again, and nothing of the pre-sale is ever lost.
        local.commit();
        try {
            backOffice.commit();
        } catch (const DatabaseError&) {
            for (qint64 rowId : appended)
                list.remove(rowId);
            throw;
        }
    }
    MD.ZQyPreVendas.close();
    MD.ZQyPreVendasItens.close();
    MD.ZQyCadProdutos.close();
    MD.ZQyCadProdutosComp.close();
    Q_EMIT list.changed();
    return true;
}
