#include "options/PreSaleRedo.h"

#include "data/DatabaseError.h"
#include "data/Log.h"
#include "data/RowBlock.h"
#include "options/FixedText.h"
#include "station/Interaction.h"
#include "station/LostReply.h"
#include "station/RowInUse.h"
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

QString nothingChanged() { return QStringLiteral("Nada foi alterado; tente novamente."); }

// A row another station holds past the lock time-out, or changed while the redo waited for
// it, ends the redo naming `what`; the redo's transactions then undo all of it. Not tried
// again: a second station redoing the same pre-sale has already given its stock back.
template <typename F> void naming(const QString& what, F run)
{
    try {
        run();
    } catch (const DatabaseError& e) {
        if (!RowInUse::is(e))
            throw;
        throw RowInUse::error(e, what, nothingChanged());
    }
}

}

QString PreSaleRedo::inUseText(const QString& what) { return RowInUse::text(what, nothingChanged()); }

QString PreSaleRedo::redoneDespiteLostLinkText(int preSaleNumber)
{
    return QStringLiteral("A conexão com a retaguarda caiu no fim da operação, mas a pré-venda nº %1 foi "
                          "refeita: seus itens estão na lista.")
        .arg(preSaleNumber);
}

QString PreSaleRedo::unconfirmedText(int preSaleNumber)
{
    return QStringLiteral(
        "A conexão com a retaguarda caiu no fim da operação e não foi possível confirmar se a "
        "pré-venda nº %1 foi refeita. Os itens ficaram na lista: antes de concluir, veja na "
        "busca de pré-vendas se ela ainda existe.")
        .arg(preSaleNumber);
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
    naming(QStringLiteral("O produto ") + codProduto.trimmed() + QStringLiteral(" do grupo ")
            + codGrupo.trimmed(),
        [&] {
            MD.ZQyGeral.execWith(
                kGiveBack, { quantity, MD.ZQyCadProdutos.asInteger(QStringLiteral("IDPK")) });
        });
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

std::vector<LocalItem> PreSaleRedo::readItems(int preSaleNumber)
{
    // Read whole into a list of our own: the shared dataset is the screen's item grid, which
    // its selection may reload while the loop below lets events through.
    Dataset& items = m_station.MD->ZQyPreVendasItens;
    items.openWith({ QStringLiteral("SELECT *"), QStringLiteral("FROM PreVendasItens"),
                       QStringLiteral("WHERE"), QStringLiteral("NumeroVenda = :Par0") },
        { preSaleNumber });
    std::vector<LocalItem> out;
    for (items.first(); !items.eof(); items.next()) {
        auto text = [&](const char* column) { return withoutPadding(items.asString(QLatin1String(column))); };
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
        out.push_back(item);
    }
    return out;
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
    bool linkDroppedAtCommit = false;
    {
        FbTransaction backOffice(MD.ZConnection1);
        LocalTransaction local(list);
        for (const LocalItem& item : readItems(preSaleNumber)) {
            ui.processEvents();
            if (!item.CodGrupo.trimmed().isEmpty())
                appended.push_back(list.insert(item));
            if (returnsStock && batched)
                givenBack.push_back({ item.Quantidade, item.CodGrupo, item.CodProduto });
            else if (returnsStock)
                returnStock(item.CodGrupo, item.CodProduto, item.Quantidade);
        }
        // The block does not tell which of its rows was held.
        naming(QStringLiteral("O estoque de um produto da pré-venda nº %1").arg(preSaleNumber),
            [&] { returnStockBatched(givenBack); });
        naming(QStringLiteral("A pré-venda nº %1").arg(preSaleNumber), [&] {
            MD.ZQyPreVendasItens.execWith(
                { QStringLiteral("DELETE"), QStringLiteral("FROM PreVendasItens"), QStringLiteral("WHERE"),
                    QStringLiteral("NumeroVenda = :Par0") },
                { preSaleNumber });
            MD.ZQyGeral.execWith({ QStringLiteral("DELETE"), QStringLiteral("FROM PreVendas"),
                                     QStringLiteral("WHERE"), QStringLiteral("NumeroVenda = :Par0") },
                { preSaleNumber });
        });
        MD.ZQyGeral.close();
        MD.ZQyGeral.SQL.clear();

        // The list first: should the back office then refuse its commit, the rows are
        // taken off the list again, and nothing of the pre-sale is ever lost.
        local.commit();
        try {
            if (beforeCommit)
                beforeCommit();
            backOffice.commit();
        } catch (const DatabaseError& e) {
            if (!e.isConnectionLost()) {
                for (qint64 rowId : appended)
                    list.remove(rowId);
                throw;
            }
            // The commit went out and its answer was lost: the pre-sale, gone or still
            // there, tells whether the server committed.
            qCWarning(lcDb).noquote()
                << QStringLiteral("link lost at the commit of the redo of pre-sale %1:").arg(preSaleNumber)
                << e.message();
            const std::optional<bool> stored = preSaleStoredAfterLostReply(
                MD.ZConnection1, [&MD] { MD.ZConnection1.reopen(); }, preSaleNumber);
            if (!stored)
                throw DatabaseError(unconfirmedText(preSaleNumber), e.codes());
            if (*stored) {
                for (qint64 rowId : appended)
                    list.remove(rowId);
                throw;
            }
            linkDroppedAtCommit = true;
        }
    }
    MD.ZQyPreVendas.close();
    MD.ZQyPreVendasItens.close();
    MD.ZQyCadProdutos.close();
    MD.ZQyCadProdutosComp.close();
    Q_EMIT list.changed();
    if (linkDroppedAtCommit)
        ui.message(redoneDespiteLostLinkText(preSaleNumber));
    return true;
}
