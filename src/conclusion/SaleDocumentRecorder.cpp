/*
 * Writes the back-office sale document of a conclusion. record gets a header, either new or the
 * client's open voucher, ties the pre-sale to it, and then writes for each usable item its line,
 * its complement and, if the product is registered, a stock movement. The items go one statement
 * at a time or, when batched, through one server-side procedure that repeats the same steps. Both
 * ways share the statement texts, so a changed column list needs its values changed in the loop
 * and in the block. Result carries back the document's numbers and the movements made.
 */
#include "conclusion/SaleDocumentRecorder.h"

#include "conclusion/ConclusionStatements.h"
#include "conclusion/OperationCodes.h"
#include "conclusion/StockMovementRecorder.h"
#include "data/DatabaseError.h"
#include "station/Interaction.h"

namespace {

QVariant T(const QString& s) { return ConclusionStatements::text(s); }

// Null stays null; toInt alone would store it as client or company 0.
QVariant integerOrNull(const QVariant& v) { return v.isNull() ? QVariant() : QVariant(v.toInt()); }

const QStringList kInsertItemComp = {
    QStringLiteral("INSERT INTO VendasItensComp"),
    QStringLiteral("(NumeroVenda, NumeroLanc, CodGrupo, CodProduto, BaixarEstoque)"),
    QStringLiteral("VALUES"),
    QStringLiteral("(:Par0, :Par1, :Par2, :Par3, :Par4)"),
};

}

SaleDocumentRecorder::SaleDocumentRecorder(ConclusionStatements& statements, Interaction& ui)
    : m_statements(statements)
    , m_ui(ui)
{
}

// The first company with Padrao "S" wins, otherwise the first row the query returns, and with no
// companies the result is null. For companies 1 (N), 2 (S) and 3 (S), in that order, it gives 2.
QVariant SaleDocumentRecorder::defaultCompany(ConclusionStatements& statements)
{
    const FbResult companies = statements.query(
        { QStringLiteral("SELECT CodEmpresa, Padrao"), QStringLiteral("FROM CadEmpresas") });
    for (size_t r = 0; r < companies.rows.size(); ++r)
        if (companies.value(r, QStringLiteral("Padrao")).toString() == QLatin1String("S"))
            return integerOrNull(companies.value(r, QStringLiteral("CodEmpresa")));
    if (!companies.isEmpty())
        return integerOrNull(companies.value(0, QStringLiteral("CodEmpresa")));
    return {};
}

SaleDocumentRecorder::Header SaleDocumentRecorder::newDocument(
    const QString& code, const ClientRow& client, double totalGeral, const QDate& today)
{
    // The company is read at first need and kept, so a later document from this recorder skips the
    // query. A null company is kept as well.
    if (!m_company)
        m_company = defaultCompany(m_statements);
    const QVariant empresa = *m_company;
    // An NF document starts with Status 1 and Situacao PNF; the other codes start with Status 0.
    const int status = code == OperationCodes::NotaFiscal ? 1 : 0;
    const QVariantList row = m_statements.executeReturning(
        { QStringLiteral("INSERT INTO Vendas"),
            QStringLiteral("(NumeroCli, CodEmpresa, Nome, DataEmissao, AliquotaISS, TotalServ, TotalGeral, "
                           "ValorFrete, ValorSeguro, Situacao, TipoNF, Status)"),
            QStringLiteral("VALUES"),
            QStringLiteral(
                "(:Par0, :Par1, :Par2, :Par3, :Par4, :Par5, :Par6, :Par7, :Par8, :Par9, :Par10, :Par11)"),
            QStringLiteral("RETURNING NumeroVenda, NumeroCli, DataEmissao") },
        { integerOrNull(client.CodCliente), empresa,
            client.Nome.isNull() ? QVariant() : QVariant(client.Nome.toString()), today, 0.0, 0.0, totalGeral,
            0.0, 0.0, OperationCodes::situacao(code), QStringLiteral("S"), status });
    // Without a number, neither the items nor the pre-sale could point at the document, so nothing
    // more is written.
    if (row.size() < 3 || row[0].isNull())
        throw DatabaseError(QStringLiteral("Vendas: o banco de dados não numerou o documento."));
    return { row[0].toInt(), row[1], row[2] };
}

SaleDocumentRecorder::Header SaleDocumentRecorder::voucher(
    const ClientRow& client, double totalGeral, const QDate& today)
{
    // This read just finds a candidate; the update below tests Situacao again and its returned row
    // decides. A null client matches no voucher, since a comparison with NULL is not true in SQL,
    // and so gets a new document.
    const FbResult open = m_statements.query(
        { QStringLiteral("SELECT *"), QStringLiteral("FROM Vendas"), QStringLiteral("WHERE"),
            QStringLiteral("NumeroCli = :Par0 and"), QStringLiteral("Situacao  = :Par1") },
        { integerOrNull(client.CodCliente), QStringLiteral("VL") });
    if (open.isEmpty())
        return newDocument(OperationCodes::Vale, client, totalGeral, today);

    // The total grows on the server, from the value stored when the row is written: another
    // station adding to the same voucher at the same time cannot make either addition vanish.
    // Only a voucher still open is added to: one the back office closed meanwhile stays
    // closed, and the client gets a new voucher.
    const QStringList update = {
        QStringLiteral("UPDATE Vendas"),
        QStringLiteral("SET DataEmissao = :Par0, AliquotaISS = :Par1, TotalServ = :Par2,"),
        QStringLiteral("TotalGeral = COALESCE(TotalGeral, 0) + CAST(:Par3 AS DOUBLE PRECISION),"),
        QStringLiteral(
            "ValorFrete = :Par4, ValorSeguro = :Par5, Situacao = :Par6, TipoNF = :Par7, Status = :Par8"),
        QStringLiteral("WHERE NumeroVenda = :Par9 and"),
        QStringLiteral("Situacao = :Par10"),
        QStringLiteral("RETURNING NumeroVenda, NumeroCli, DataEmissao"),
    };
    // If the client has several open vouchers, the first row returned is the one added to. A
    // stored total of 100.00 and a totalGeral of 25.50 make 125.50, while the other header fields
    // are overwritten.
    const int number = open.value(0, QStringLiteral("NumeroVenda")).toInt();
    // "VL" is passed twice: :Par6 writes the state and :Par10 tests that the voucher still has it.
    const SqlParams params = { today, 0.0, 0.0, totalGeral, 0.0, 0.0, QStringLiteral("VL"),
        QStringLiteral("S"), 0, number, QStringLiteral("VL") };
    const QVariantList row = m_statements.executeReturning(update, params, { documentInUse(number), true });
    // No row written (closed or gone meanwhile): the returned columns come back empty.
    if (row.size() < 3 || row[0].isNull() || row[0].toInt() == 0)
        return newDocument(OperationCodes::Vale, client, totalGeral, today);
    return { row[0].toInt(), row[1], row[2] };
}

namespace {

// "SELECT *" is a list entry of its own here, in kVoucherItemComp and in kSelectProduct, because
// itemBlock drops it with mid(1) and puts its own FIRST 1 column list in front. Merging it with
// the FROM line would break the block.
const QStringList kDeductedOnSale = { QStringLiteral("SELECT *"), QStringLiteral("FROM CadProdutosComp"),
    QStringLiteral("WHERE"), QStringLiteral("CodGrupo   = :Par0 and"),
    QStringLiteral("CodProduto = :Par1 and"), QStringLiteral("Baixar     = :Par2") };
const QStringList kVoucherItemComp = { QStringLiteral("SELECT *"), QStringLiteral("FROM VendasItensComp"),
    QStringLiteral("WHERE"), QStringLiteral("NumeroVenda = :Par0 and"),
    QStringLiteral("CodGrupo    = :Par1 and"), QStringLiteral("CodProduto  = :Par2") };
const QStringList kUpdateItemComp = { QStringLiteral("UPDATE VendasItensComp"),
    QStringLiteral("SET BaixarEstoque = :Par0"), QStringLiteral("WHERE IDPK = :Par1") };
// ClasFiscal receives the item's NCM, and CFOP comes after CEST, unlike in the pre-sale's item
// insert, so the two value lists are not interchangeable.
const QStringList kInsertItem = {
    QStringLiteral("INSERT INTO VendasItens"),
    QStringLiteral("(NumeroVenda, NumeroLanc, Emissao, CodGrupo, CodProduto, CodBarras, Descricao, Unidade, "
                   "SitTributaria, ClasFiscal, CEST, CFOP, Quantidade, ValorUnitItem, ValorTotalItem)"),
    QStringLiteral("VALUES"),
    QStringLiteral("(:Par0, :Par1, :Par2, :Par3, :Par4, :Par5, :Par6, :Par7, :Par8, :Par9, :Par10, :Par11, "
                   ":Par12, :Par13, :Par14)"),
};
const QStringList kInsertVoucherMark = {
    QStringLiteral("INSERT INTO VendasItensPreVendasVale"),
    QStringLiteral("(NumeroVenda, NumeroLanc, Emissao, Imprimir)"),
    QStringLiteral("VALUES"),
    QStringLiteral("(:Par0, :Par1, :Par2, :Par3)"),
};
const QStringList kSelectProduct = { QStringLiteral("SELECT *"), QStringLiteral("FROM CadProdutos"),
    QStringLiteral("WHERE"), QStringLiteral("CodGrupo   = :Par0 and"), QStringLiteral("CodProduto = :Par1") };

QStringList names(std::initializer_list<const char*> list)
{
    QStringList out;
    for (const char* n : list)
        out << QString::fromLatin1(n);
    return out;
}

}

QString SaleDocumentRecorder::documentInUse(int numeroVenda)
{
    return QStringLiteral("O documento nº %1").arg(numeroVenda);
}

// A product with no row in CadProdutosComp, or with a Baixar other than "S", counts as not
// deducted.
bool SaleDocumentRecorder::deductedOnSale(const LocalItem& item)
{
    return !m_statements.query(kDeductedOnSale, { T(item.CodGrupo), T(item.CodProduto), QStringLiteral("S") })
                .isEmpty();
}

// A voucher gathers items over several conclusions but keeps one complement row per product. If
// the product is already there, its BaixarEstoque is overwritten and the row keeps its earlier
// NumeroLanc; lanc is used just for a new row.
void SaleDocumentRecorder::voucherItemComp(
    int numeroVenda, int lanc, const LocalItem& item, const QString& baixar)
{
    const FbResult existing
        = m_statements.query(kVoucherItemComp, { numeroVenda, T(item.CodGrupo), T(item.CodProduto) });
    if (!existing.isEmpty()) {
        m_statements.execute(kUpdateItemComp, { baixar, existing.value(0, QStringLiteral("IDPK")) },
            { documentInUse(numeroVenda) });
        return;
    }
    m_statements.execute(
        kInsertItemComp, { numeroVenda, lanc, T(item.CodGrupo), T(item.CodProduto), baixar });
}

SaleDocumentRecorder::Result SaleDocumentRecorder::record(const QString& code, const ClientRow& client,
    double totalGeral, const QDateTime& now, int preSaleNumber, const std::vector<LocalItem>& items)
{
    const QDate today = now.date();
    const bool isVoucher = code == OperationCodes::Vale;
    // voucher may itself fall back to newDocument, so a "VL" can end in a new document as well as
    // in an existing one.
    const Header header
        = isVoucher ? voucher(client, totalGeral, today) : newDocument(code, client, totalGeral, today);
    // The two movement figures start at 0 and stay there if no item has a registered product.
    Result result { header.NumeroVenda, header.NumeroCli, header.DataEmissao, 0, 0 };

    // Every kind is tied to its pre-sale, not only the quote: the reprint and the redo find
    // the document itself through it, where the client, the day and the total that several
    // documents may share would only be a guess.
    m_statements.execute(
        { QStringLiteral("UPDATE PreVendas SET NumeroVendaMIRO = :Par0 WHERE NumeroVenda = :Par1") },
        { header.NumeroVenda, preSaleNumber });

    // Lines carry the day at midnight: a sale at 14:35 is stored with 00:00 as its time.
    const QDateTime emissao(today, QTime(0, 0));
    StockMovementRecorder movements(m_statements);
    // The block handles the whole list and fills in result itself, so the loop below must not run
    // after it.
    if (m_statements.batched) {
        recordItemsBatched(code, header.NumeroVenda, emissao, today, items, result);
        return result;
    }

    // Numbering starts at 1 on each call, also for a voucher that already holds lines, so in a
    // voucher NumeroLanc alone need not identify a line.
    int lanc = 1;
    const int n = int(items.size());
    for (int k = 0; k < n; ++k) {
        const LocalItem& i = items[size_t(k)];
        m_ui.processEvents();
        m_ui.progress(k + 1, n);
        if (i.CodGrupo.trimmed().isEmpty())
            continue;
        m_statements.execute(kInsertItem,
            { header.NumeroVenda, lanc, emissao, T(i.CodGrupo), T(i.CodProduto), T(i.CodBarras),
                T(i.Descricao), T(i.Unidade), T(i.SitTrib), T(i.NCM), T(i.CEST), T(i.CFOP), i.Quantidade,
                i.ValorUnitItem, i.ValorTotalItem });
        const bool deducted = deductedOnSale(i);
        // "OR" never deducts stock; for the others a product not deducted on sale says so.
        const QString baixar = code == OperationCodes::Orcamento ? QStringLiteral("N")
            : deducted                                           ? QStringLiteral("B")
                                                                 : QStringLiteral("N");
        if (isVoucher) {
            voucherItemComp(header.NumeroVenda, lanc, i, baixar);
            m_statements.execute(
                kInsertVoucherMark, { header.NumeroVenda, lanc, emissao, QStringLiteral("S") });
        } else {
            m_statements.execute(
                kInsertItemComp, { header.NumeroVenda, lanc, T(i.CodGrupo), T(i.CodProduto), baixar });
        }
        // The movement needs the product's QtdeAtual, so an item whose product is not in
        // CadProdutos keeps its document line but makes no movement. Neither the operation code
        // nor baixar plays a part in this choice.
        const FbResult product = m_statements.query(kSelectProduct, { T(i.CodGrupo), T(i.CodProduto) });
        if (!product.isEmpty()) {
            result.lastMovement = movements.record(
                i, header.NumeroVenda, product.value(0, QStringLiteral("QtdeAtual")), today);
            ++result.movements;
        }
        // Advances for each line written, whether or not it made a movement.
        ++lanc;
    }
    return result;
}

// The item's statements as the server runs them inside a block: the document rows, the
// complement's Baixar read, the voucher's complement read and update or insert, the product
// read, and the stock movement records with the number the database gave the header.
RowBlock SaleDocumentRecorder::itemBlock()
{
    RowBlock block;
    // Values shared by all items, passed once. ORC and VALE are 1 or 0 and stand for the operation
    // code; S holds the letter "S" used in the Baixar test, the voucher mark and the movement
    // header. recordItemsBatched must supply them in this order.
    block.fixed = { QStringLiteral("N INTEGER"), QStringLiteral("EMISSAO TIMESTAMP"),
        QStringLiteral("HOJE DATE"), QStringLiteral("ORC INTEGER"), QStringLiteral("VALE INTEGER"),
        QStringLiteral("S ") + RowBlock::textType(1), QStringLiteral("OBS ") + RowBlock::textType(35) };
    // Fourteen columns in the order in which recordItemsBatched pushes its values. D54 is the
    // movement's description, which is built on the client side.
    block.row = { QStringLiteral("LANC INTEGER"), QStringLiteral("G ") + RowBlock::textType(24),
        QStringLiteral("P ") + RowBlock::textType(36), QStringLiteral("CODBARRAS ") + RowBlock::textType(40),
        QStringLiteral("DESCRICAO ") + RowBlock::textType(240),
        QStringLiteral("UNIDADE ") + RowBlock::textType(2),
        QStringLiteral("SITTRIB ") + RowBlock::textType(8), QStringLiteral("NCM ") + RowBlock::textType(16),
        QStringLiteral("CEST ") + RowBlock::textType(16), QStringLiteral("CFOP ") + RowBlock::textType(8),
        QStringLiteral("QTD DOUBLE PRECISION"), QStringLiteral("VU DOUBLE PRECISION"),
        QStringLiteral("VT DOUBLE PRECISION"), QStringLiteral("D54 ") + RowBlock::textType(54) };
    // recordItemsBatched reads these by position: 0 is the last movement, 1 the count and 2 the
    // failure flag.
    block.returns = { QStringLiteral("LAST_MOV INTEGER"), QStringLiteral("MOVS INTEGER"),
        QStringLiteral("UNNUMBERED INTEGER") };

    QStringList fixedNames, rowNames;
    // Keeps the part before the first space, so "EMISSAO TIMESTAMP" gives EMISSAO. These names
    // become the leading arguments of the call in perRow.
    for (const QString& f : block.fixed)
        fixedNames << f.section(QLatin1Char(' '), 0, 0);
    for (const QString& r : block.row)
        rowNames << r.section(QLatin1Char(' '), 0, 0);
    // Fixed parameters come before the row's own; the call in perRow has to pass them in the same
    // order.
    QStringList declared = block.fixed + block.row;

    QStringList p;
    // The procedure handles one item and reports through three values: MADE is 1 when a movement
    // was written, M is its number, and BAD is 1 when the database gave none.
    p << QStringLiteral("DECLARE PROCEDURE ITEM (") + declared.join(QStringLiteral(", "))
            + QStringLiteral(") RETURNS (MADE INTEGER, M INTEGER, BAD INTEGER) AS")
      << QStringLiteral("DECLARE VARIABLE DEDUCTED INTEGER;")
      << QStringLiteral("DECLARE VARIABLE BAIXAR ") + RowBlock::textType(1) + QLatin1Char(';')
      << QStringLiteral("DECLARE VARIABLE ID INTEGER;") << QStringLiteral("DECLARE VARIABLE FOUND INTEGER;")
      << QStringLiteral("DECLARE VARIABLE QA DOUBLE PRECISION;") << QStringLiteral("BEGIN")
      << QStringLiteral("MADE = 0;") << QStringLiteral("BAD = 0;");
    p << RowBlock::inPsql(kInsertItem,
        names({ "N", "LANC", "EMISSAO", "G", "P", "CODBARRAS", "DESCRICAO", "UNIDADE", "SITTRIB", "NCM",
            "CEST", "CFOP", "QTD", "VU", "VT" }))
      << QStringLiteral(";");
    // A SELECT INTO that finds no row leaves its variables as they were, so DEDUCTED is set to 0
    // first; without that, a missing row would leave it null and the test below would not see 0.
    p << QStringLiteral("DEDUCTED = 0;") << QStringLiteral("SELECT FIRST 1 1")
      << RowBlock::inPsql(kDeductedOnSale.mid(1), names({ "G", "P", "S" }))
      << QStringLiteral("INTO : DEDUCTED;");
    // "OR" never deducts stock; for the others a product not deducted on sale says so.
    p << QStringLiteral("IF (ORC = 1 OR DEDUCTED = 0) THEN BAIXAR = 'N'; ELSE BAIXAR = 'B';");
    // Same choice as voucherItemComp, followed by the voucher mark. The mark lines set the
    // document number just before the complement update and clear it after, which lets heldRow
    // tell a wait on that row from any other failure.
    p << QStringLiteral("IF (VALE = 1) THEN") << QStringLiteral("BEGIN") << QStringLiteral("FOUND = 0;")
      << QStringLiteral("SELECT FIRST 1 1, IDPK")
      << RowBlock::inPsql(kVoucherItemComp.mid(1), names({ "N", "G", "P" }))
      << QStringLiteral("INTO : FOUND, : ID;") << QStringLiteral("IF (FOUND = 1) THEN")
      << QStringLiteral("BEGIN") << RowBlock::markLine(QStringLiteral("N"))
      << RowBlock::inPsql(kUpdateItemComp, names({ "BAIXAR", "ID" })) << QStringLiteral(";")
      << RowBlock::markLine(QStringLiteral("NULL")) << QStringLiteral("END") << QStringLiteral("ELSE")
      << RowBlock::inPsql(kInsertItemComp, names({ "N", "LANC", "G", "P", "BAIXAR" })) << QStringLiteral(";")
      << RowBlock::inPsql(kInsertVoucherMark, names({ "N", "LANC", "EMISSAO", "S" })) << QStringLiteral(";")
      << QStringLiteral("END") << QStringLiteral("ELSE")
      << RowBlock::inPsql(kInsertItemComp, names({ "N", "LANC", "G", "P", "BAIXAR" })) << QStringLiteral(";");
    // FOUND may still be 1 from the voucher's complement read, and a missing product would then
    // pass for a registered one.
    p << QStringLiteral("FOUND = 0;") << QStringLiteral("SELECT FIRST 1 1, QtdeAtual")
      << RowBlock::inPsql(kSelectProduct.mid(1), names({ "G", "P" }))
      << QStringLiteral("INTO : FOUND, : QA;");
    // A header without a number sets BAD and leaves before a movement item could be written with a
    // null key. The item itself is inserted just when none exists yet for this movement and
    // document.
    p << QStringLiteral("IF (FOUND = 1) THEN") << QStringLiteral("BEGIN")
      << RowBlock::inPsql(StockMovementRecorder::headerLines(), names({ "G", "P", "D54", "S", "OBS" }))
      << QStringLiteral("INTO : M;") << QStringLiteral("IF (M IS NULL) THEN BEGIN BAD = 1; EXIT; END")
      << QStringLiteral("FOUND = 0;") << QStringLiteral("SELECT FIRST 1 1")
      << RowBlock::inPsql(StockMovementRecorder::existingLines().mid(1), names({ "M", "N" }))
      << QStringLiteral("INTO : FOUND;") << QStringLiteral("IF (FOUND = 0) THEN")
      << RowBlock::inPsql(
             StockMovementRecorder::itemLines(), names({ "M", "N", "HOJE", "QTD", "QA", "VU", "VT" }))
      << QStringLiteral(";") << QStringLiteral("MADE = 1;") << QStringLiteral("END") << QStringLiteral("END");

    // The outer block needs its own MADE, M and BAD to receive what the procedure returns for each
    // row.
    block.declarations = QStringList { QStringLiteral("DECLARE VARIABLE MADE INTEGER;"),
        QStringLiteral("DECLARE VARIABLE M INTEGER;"), QStringLiteral("DECLARE VARIABLE BAD INTEGER;") }
        + p;
    block.start
        = { QStringLiteral("LAST_MOV = 0;"), QStringLiteral("MOVS = 0;"), QStringLiteral("UNNUMBERED = 0;") };
    const QString fixedArgs = fixedNames.join(QStringLiteral(", "));
    // On BAD the block raises UNNUMBERED and emits its row with SUSPEND before leaving, so the
    // caller sees the flag. Otherwise it sums up: with three items, the second unregistered, MOVS
    // ends at 2 and LAST_MOV is the third item's movement.
    block.perRow = [fixedArgs](const QString& args, int) {
        return QStringList { QStringLiteral("EXECUTE PROCEDURE ITEM (") + fixedArgs + QStringLiteral(", ")
                + args + QStringLiteral(") RETURNING_VALUES : MADE, : M, : BAD;"),
            QStringLiteral("IF (BAD = 1) THEN BEGIN UNNUMBERED = 1; SUSPEND; EXIT; END"),
            QStringLiteral("IF (MADE = 1) THEN BEGIN LAST_MOV = M; MOVS = MOVS + 1; END") };
    };
    block.stands = { kInsertItem, kDeductedOnSale, kInsertItemComp, kSelectProduct,
        StockMovementRecorder::headerLines(), StockMovementRecorder::existingLines(),
        StockMovementRecorder::itemLines() };
    return block;
}

// Items are skipped and numbered as in the loop of record, so both ways give the same NumeroLanc
// values.
void SaleDocumentRecorder::recordItemsBatched(const QString& code, int numeroVenda, const QDateTime& emissao,
    const QDate& today, const std::vector<LocalItem>& items, Result& result)
{
    std::vector<SqlParams> rows;
    int lanc = 1;
    for (const LocalItem& i : items) {
        if (i.CodGrupo.trimmed().isEmpty())
            continue;
        rows.push_back({ lanc, T(i.CodGrupo), T(i.CodProduto), T(i.CodBarras), T(i.Descricao), T(i.Unidade),
            T(i.SitTrib), T(i.NCM), T(i.CEST), T(i.CFOP), i.Quantidade, i.ValorUnitItem, i.ValorTotalItem,
            T(StockMovementRecorder::descricao(i)) });
        ++lanc;
    }
    // The rows are sent together, so progress is reported once, as complete, just before the
    // server call.
    m_ui.processEvents();
    m_ui.progress(int(items.size()), int(items.size()));
    // If all items were skipped there is nothing to send, and result keeps its zeros.
    if (rows.empty())
        return;
    // Matches block.fixed position by position. For "OR" the two flags are 1 and 0, for "VL" 0 and
    // 1, and for "PD" or "NF" both are 0.
    const SqlParams fixed = { numeroVenda, emissao, today, code == OperationCodes::Orcamento ? 1 : 0,
        code == OperationCodes::Vale ? 1 : 0, QStringLiteral("S"), StockMovementRecorder::observacao() };
    RowBlock block = itemBlock();
    // Only the update of a voucher's complement row waits for a row someone else holds.
    block.heldRow = [](const QVariant& number, const DatabaseError& e) {
        if (!number.isNull())
            throw ConclusionStatements::inUse(e, documentInUse(number.toInt()));
    };
    // Rows may come back from more than one block, so counts are added and the last movement is
    // replaced. A block without movements returns 0 and must not erase an earlier number: (17, 5,
    // 0) followed by (0, 0, 0) leaves movement 17 and a count of 5.
    for (const QVariantList& out : m_statements.runRows(block, fixed, rows)) {
        // The flag is tested before the counts, so a block that stopped early ends in an error and
        // its partial figures are not used.
        if (out.value(2).toInt() == 1)
            throw DatabaseError(StockMovementRecorder::unnumberedText());
        if (out.value(1).toInt() > 0) {
            result.lastMovement = out.value(0).toInt();
            result.movements += out.value(1).toInt();
        }
    }
}
