#include "options/PreSaleRedo.h"

#include "data/DatabaseError.h"
#include "data/Log.h"
#include "data/RowBlock.h"
#include "data/SqlText.h"
#include "options/FixedText.h"
#include "options/PreSaleDocument.h"
#include "station/Interaction.h"
#include "station/LostReply.h"
#include "station/RowInUse.h"
#include "station/SaleDocumentTables.h"
#include "station/Station.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <algorithm>
#include <cmath>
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

QString PreSaleRedo::movedOnText(int documentNumber, int preSaleNumber)
{
    return QStringLiteral("O documento nº %1 da pré-venda nº %2 já foi alterado ou faturado na retaguarda: a "
                          "pré-venda não pode ser refeita. Nada foi alterado.")
        .arg(documentNumber)
        .arg(preSaleNumber);
}

QString PreSaleRedo::unlinkedText(int preSaleNumber)
{
    PreSaleDocument none;
    none.state = PreSaleDocument::State::Unlinked;
    none.preSaleNumber = preSaleNumber;
    return none.whyNone()
        + QStringLiteral(" A pré-venda não foi refeita: resgate o documento pelo menu de opções.");
}

// One item line of a document, as the redo compares it with the pre-sale's items; `mark` is
// the voucher mark it was found through (null outside a voucher).
struct DocumentLine {
    QVariant id;
    QVariant mark;
    QString codGrupo;
    QString codProduto;
    double quantidade = 0;
    double valorUnit = 0;
};

namespace {

bool sameItem(const LocalItem& item, const DocumentLine& line)
{
    // Quantities are single-precision columns on both sides; the document keeps its unit
    // price in double precision and the pre-sale in single.
    auto near = [](double a, double b) { return std::abs(a - b) <= 1e-6 + 1e-6 * std::abs(a); };
    return item.CodGrupo.trimmed() == line.codGrupo && item.CodProduto.trimmed() == line.codProduto
        && near(float(item.Quantidade), float(line.quantidade))
        && std::abs(item.ValorUnitItem - line.valorUnit) <= 1e-4 + 1e-6 * std::abs(item.ValorUnitItem);
}

// For each item the recorders wrote a line for (it has a group), a line of its own among
// `lines`: one line and one mark are never taken twice, so two equal items of the same day
// find two lines. Returns the indexes found; fewer than the items when some found none.
std::vector<size_t> matchLines(const std::vector<LocalItem>& items, const std::vector<DocumentLine>& lines)
{
    std::vector<size_t> taken;
    for (const LocalItem& item : items) {
        if (item.CodGrupo.trimmed().isEmpty())
            continue;
        for (size_t k = 0; k < lines.size(); ++k) {
            const bool used = std::any_of(taken.begin(), taken.end(), [&](size_t t) {
                return lines[t].id == lines[k].id
                    || (!lines[k].mark.isNull() && lines[t].mark == lines[k].mark);
            });
            if (!used && sameItem(item, lines[k])) {
                taken.push_back(k);
                break;
            }
        }
    }
    return taken;
}

int linesWritten(const std::vector<LocalItem>& items)
{
    return int(std::count_if(
        items.begin(), items.end(), [](const LocalItem& i) { return !i.CodGrupo.trimmed().isEmpty(); }));
}

std::vector<DocumentLine> readLines(FbConnection& c, const QStringList& sql, const SqlParams& params)
{
    std::vector<DocumentLine> out;
    for (const QVariantList& row : c.query(SqlText::join(sql), params).rows)
        out.push_back({ row[0], row[1], withoutPadding(row[2].toString()).trimmed(),
            withoutPadding(row[3].toString()).trimmed(), row[4].toDouble(), row[5].toDouble() });
    return out;
}

QString situacaoOf(const QString& code)
{
    static const QHash<QString, QString> kSituacao = { { QStringLiteral("OR"), QStringLiteral("OS") },
        { QStringLiteral("PD"), QStringLiteral("PD") }, { QStringLiteral("NF"), QStringLiteral("PNF") },
        { QStringLiteral("VL"), QStringLiteral("VL") } };
    return kSituacao.value(code);
}

}

// The pre-sale's own lines leave the voucher, which other pre-sales of the client share: the
// lines found through their marks, the complement rows of products no line is left for,
// and the pre-sale's total. A voucher left without lines goes whole.
void PreSaleRedo::takeVoucherLines(int voucher, double total, const std::vector<DocumentLine>& lines)
{
    FbConnection& c = m_station.MD->ZConnection1;
    QList<QPair<QString, QString>> products;
    for (const DocumentLine& line : lines) {
        c.execute(QStringLiteral("DELETE FROM VendasItens WHERE IDPK = :Par0"), { line.id });
        c.execute(QStringLiteral("DELETE FROM VendasItensPreVendasVale WHERE IDPK = :Par0"), { line.mark });
        if (!products.contains({ line.codGrupo, line.codProduto }))
            products.append({ line.codGrupo, line.codProduto });
    }
    for (const auto& [group, product] : products) {
        const SqlParams key = { voucher, group, product };
        if (c.query(SqlText::join({ QStringLiteral("SELECT FIRST 1 1"), QStringLiteral("FROM VendasItens"),
                        QStringLiteral("WHERE"), QStringLiteral("NumeroVenda = :Par0 and"),
                        QStringLiteral("CodGrupo    = :Par1 and"), QStringLiteral("CodProduto  = :Par2") }),
                 key)
                .isEmpty())
            c.execute(SqlText::join({ QStringLiteral("DELETE"), QStringLiteral("FROM VendasItensComp"),
                          QStringLiteral("WHERE"), QStringLiteral("NumeroVenda = :Par0 and"),
                          QStringLiteral("CodGrupo    = :Par1 and"), QStringLiteral("CodProduto  = :Par2") }),
                key);
        else
            // The product's one complement row may have stood at a line just taken away: it
            // takes the first line of the product still in the voucher.
            c.execute(
                SqlText::join({ QStringLiteral("UPDATE VendasItensComp c"),
                    QStringLiteral("SET NumeroLanc = (SELECT min(i.NumeroLanc) FROM VendasItens i"),
                    QStringLiteral("WHERE i.NumeroVenda = c.NumeroVenda and i.CodGrupo = c.CodGrupo and"),
                    QStringLiteral("i.CodProduto = c.CodProduto)"), QStringLiteral("WHERE"),
                    QStringLiteral("c.NumeroVenda = :Par0 and"), QStringLiteral("c.CodGrupo    = :Par1 and"),
                    QStringLiteral("c.CodProduto  = :Par2") }),
                key);
    }
    if (c.query(QStringLiteral("SELECT FIRST 1 1 FROM VendasItens WHERE NumeroVenda = :Par0"), { voucher })
            .isEmpty()) {
        deleteSaleDocument(c, voucher);
        return;
    }
    c.execute(SqlText::join({ QStringLiteral("UPDATE Vendas"),
                  QStringLiteral("SET TotalGeral = ROUND(COALESCE(TotalGeral, 0) - CAST(:Par0 AS DOUBLE "
                                 "PRECISION), 2)"),
                  QStringLiteral("WHERE"), QStringLiteral("NumeroVenda = :Par1") }),
        { total, voucher });
}

PreSaleRedo::Stock PreSaleRedo::takeDocumentAway(
    const PreSaleDocument& found, const std::vector<LocalItem>& items)
{
    Interaction& ui = m_station.ui();
    FbConnection& c = m_station.MD->ZConnection1;
    switch (found.state) {
    case PreSaleDocument::State::PreSaleGone:
        ui.message(found.whyNone());
        return Stock::Refused;
    case PreSaleDocument::State::NoDocument:
        return stockWasDeducted(found.code) ? Stock::GoesBack : Stock::Stays;
    case PreSaleDocument::State::Unlinked:
        ui.message(unlinkedText(found.preSaleNumber));
        return Stock::Refused;
    case PreSaleDocument::State::DocumentGone:
        // Replaced by a rescue (the replacing document holds the stock now) or deleted by
        // the back office: nothing is deducted for this pre-sale any more.
        return Stock::Stays;
    case PreSaleDocument::State::Live:
        break;
    }
    const int number = found.documentNumber;
    const Stock deducted = stockWasDeducted(found.code) ? Stock::GoesBack : Stock::Stays;
    if (found.situacao != situacaoOf(found.code)) {
        ui.message(movedOnText(number, found.preSaleNumber));
        return Stock::Refused;
    }
    const QString held = QStringLiteral("O documento nº %1").arg(number);
    if (found.code == QLatin1String("VL")) {
        const std::vector<DocumentLine> lines = readLines(c,
            { QStringLiteral(
                  "SELECT i.IDPK, m.IDPK, i.CodGrupo, i.CodProduto, i.Quantidade, i.ValorUnitItem"),
                QStringLiteral("FROM VendasItens i"), QStringLiteral("JOIN VendasItensPreVendasVale m ON"),
                QStringLiteral("m.NumeroVenda = i.NumeroVenda and m.NumeroLanc = i.NumeroLanc and"),
                QStringLiteral("m.Emissao = i.Emissao"), QStringLiteral("WHERE"),
                QStringLiteral("i.NumeroVenda = :Par0 and"), QStringLiteral("i.Emissao     = :Par1"),
                QStringLiteral("ORDER BY i.IDPK, m.IDPK") },
            { number, found.issued });
        const std::vector<size_t> taken = matchLines(items, lines);
        // None of its lines is left: the voucher was rescued and concluded again, and the
        // lines that replaced them belong to that conclusion.
        if (taken.empty())
            return Stock::Stays;
        if (int(taken.size()) != linesWritten(items)) {
            ui.message(movedOnText(number, found.preSaleNumber));
            return Stock::Refused;
        }
        std::vector<DocumentLine> own;
        own.reserve(taken.size());
        for (size_t k : taken)
            own.push_back(lines[k]);
        naming(held, [&] { takeVoucherLines(number, found.total, own); });
        return deducted;
    }
    const std::vector<DocumentLine> lines = readLines(c,
        { QStringLiteral("SELECT IDPK, NULL, CodGrupo, CodProduto, Quantidade, ValorUnitItem"),
            QStringLiteral("FROM VendasItens"), QStringLiteral("WHERE"),
            QStringLiteral("NumeroVenda = :Par0") },
        { number });
    if (int(lines.size()) != linesWritten(items) || matchLines(items, lines).size() != lines.size()) {
        ui.message(movedOnText(number, found.preSaleNumber));
        return Stock::Refused;
    }
    naming(held, [&] { deleteSaleDocument(c, number); });
    return deducted;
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

bool PreSaleRedo::run(int preSaleNumber, const QString& /*tipoOp*/)
{
    Interaction& ui = m_station.ui();
    if (!ui.confirm(QStringLiteral("Confirma a Operação?")))
        return false;

    ModuloDados& MD = *m_station.MD;
    LocalItemStore& list = m_station.MD_SQLite->QyListaProdutos();
    std::vector<qint64> appended;
    std::vector<SqlParams> givenBack;
    bool linkDroppedAtCommit = false;
    {
        FbTransaction backOffice(MD.ZConnection1);
        LocalTransaction local(list);
        const PreSaleDocument found = PreSaleDocument::find(MD.ZConnection1, preSaleNumber);
        const std::vector<LocalItem> items = readItems(preSaleNumber);
        // The document its conclusion wrote goes with it, in the same transaction, so
        // concluding the items again never leaves two documents for one sale.
        const Stock stock = takeDocumentAway(found, items);
        if (stock == Stock::Refused)
            return false;
        const bool returnsStock = stock == Stock::GoesBack;
        for (const LocalItem& item : items) {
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
