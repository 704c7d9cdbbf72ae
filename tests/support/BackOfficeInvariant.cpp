/*
 * Compares the back office's tables with a ledger of the sales a test has made and returns one
 * text for each disagreement, or an empty list. The number in brackets names the rule: (1) stock,
 * (2) which documents and pre-sales exist and who holds them, (3) their contents, lines and
 * totals, (4) a sale recorded twice. Rows are first gathered into maps by number; then the
 * ledger's sales are walked, which also collects the holders of each document, and last the
 * documents are checked against those holders. The tables are only read.
 */
#include "BackOfficeInvariant.h"

#include "data/FbConnection.h"

#include <QSet>
#include <algorithm>
#include <cmath>

// Gives a pointer into `sales` itself, so a change made through it changes the ledger. Null means
// that no sale has this pre-sale number.
SaleLedger::Sale* SaleLedger::saleOf(int preSale)
{
    for (Sale& s : sales)
        if (s.preSale == preSale)
            return &s;
    return nullptr;
}

namespace {

// Sums of doubles carry binary noise (0.1 + 0.2 is not exactly 0.3), so quantities are compared
// with a tolerance far below any real difference.
bool same(double a, double b) { return std::abs(a - b) < 1e-6; }

// Twelve significant digits keep that noise out of the messages: 0.1 + 0.2 prints as 0.3.
QString number(double v) { return QString::number(v, 'g', 12); }

// Firebird fills CHAR columns with blanks up to their width; left in, they would make equal codes
// differ as map keys.
QString trimmed(const QVariant& v) { return v.toString().trimmed(); }

// Quantity by product of each number's rows, read in one statement giving NumeroVenda,
// CodGrupo, CodProduto and Quantidade.
QMap<int, QMap<QString, double>> byProduct(FbConnection& c, const QString& sql, int first)
{
    QMap<int, QMap<QString, double>> out;
    // A product on several rows of one number is added up, since a new map entry starts at 0: rows
    // of 2 and 3 give 5.
    for (const QVariantList& row : c.query(sql, { first }).rows)
        out[row[0].toInt()][SaleLedger::product(trimmed(row[1]), trimmed(row[2]))] += row[3].toDouble();
    return out;
}

// "GROUP/PRODUCT q" for each product whose quantities differ.
QStringList differences(const QMap<QString, double>& found, const QMap<QString, double>& expected)
{
    // The keys of both sides are joined, so a product missing on either side is reported too.
    QStringList out;
    QSet<QString> keys;
    for (auto it = found.begin(); it != found.end(); ++it)
        keys.insert(it.key());
    for (auto it = expected.begin(); it != expected.end(); ++it)
        keys.insert(it.key());
    QStringList sorted(keys.begin(), keys.end());
    // A QSet has no fixed order; sorting keeps the text the same from run to run.
    sorted.sort();
    for (const QString& k : sorted) {
        // value() gives 0 for an absent product, so a row with quantity 0 counts the same as no
        // row.
        const double f = found.value(k), e = expected.value(k);
        if (!same(f, e))
            out << QStringLiteral("%1: %2 instead of %3").arg(k, number(f), number(e));
    }
    return out;
}

// Ordered by line number, then product. Sorting, searching and comparing all rely on this one
// order.
struct Line {
    int lanc;
    QString product;
    bool operator<(const Line& o) const { return lanc != o.lanc ? lanc < o.lanc : product < o.product; }
    bool operator==(const Line& o) const { return lanc == o.lanc && product == o.product; }
};

using Lines = QMap<int, std::vector<Line>>;

// Each document's lines of `table` (NumeroLanc and product), sorted.
Lines lines(FbConnection& c, const QString& table, int first)
{
    Lines out;
    // A table name cannot be a bound parameter, so it is put into the text; the lower bound on the
    // number is bound.
    for (const QVariantList& row :
        c.query(QStringLiteral("SELECT NumeroVenda, NumeroLanc, CodGrupo, CodProduto "
                               "FROM %1 WHERE NumeroVenda >= :Par0")
                    .arg(table),
             { first })
            .rows)
        out[row[0].toInt()].push_back(
            { row[1].toInt(), SaleLedger::product(trimmed(row[2]), trimmed(row[3])) });
    // The query sets no order. Sorted vectors can be compared with == and searched by halves in
    // lineUp.
    for (std::vector<Line>& ls : out)
        std::sort(ls.begin(), ls.end());
    return out;
}

QString describe(const std::vector<Line>& ls)
{
    QStringList out;
    for (const Line& l : ls)
        out << QStringLiteral("%1 %2").arg(l.lanc).arg(l.product);
    return out.join(QStringLiteral(", "));
}

// Appends to `faults` where a document's complement rows or marks do not match its item lines.
// `items` and `comps` must be sorted as lines() leaves them. For an ordinary document both lists
// must be equal, row for row, and the marks are not looked at.
void lineUp(const std::vector<Line>& items, const std::vector<Line>& comps, const std::vector<Line>& marks,
    int document, bool voucher, QStringList& faults, const QString& at)
{
    if (!voucher) {
        if (items != comps)
            faults << QStringLiteral(
                "(3) %1: document %2's VendasItensComp lines [%3] do not line up with its "
                "VendasItens lines [%4]")
                          .arg(at)
                          .arg(document)
                          .arg(describe(comps), describe(items));
        return;
    }
    // A voucher keeps one complement row per product, at the line of that product it was made for.
    QMap<QString, int> compsOf;
    for (const Line& comp : comps) {
        ++compsOf[comp.product];
        // Line number and product must both match, so a complement row on another product's line
        // is a fault.
        if (!std::binary_search(items.begin(), items.end(), comp))
            faults << QStringLiteral(
                "(3) %1: voucher %2's VendasItensComp row for %3 says line %4, which is not "
                "a line of that product (lines [%5])")
                          .arg(at)
                          .arg(document)
                          .arg(comp.product)
                          .arg(comp.lanc)
                          .arg(describe(items));
    }
    // Items may repeat a product, but the complement rows are counted once per product. With items
    // 1 A, 2 A and 3 B, the rows 2 A and 3 B pass; 1 A, 2 A and 3 B give the fault "2 rows for A".
    QSet<QString> products;
    for (const Line& item : items)
        products.insert(item.product);
    // value() gives 0 for a product without a row, so a missing row and a doubled one are both
    // caught here.
    for (const QString& p : products)
        if (compsOf.value(p) != 1)
            faults << QStringLiteral("(3) %1: voucher %2 has %3 VendasItensComp rows for %4")
                          .arg(at)
                          .arg(document)
                          .arg(compsOf.value(p))
                          .arg(p);
    QMap<int, int> itemLancs, markLancs;
    for (const Line& item : items)
        ++itemLancs[item.lanc];
    for (const Line& mark : marks)
        ++markLancs[mark.lanc];
    if (itemLancs != markLancs) {
        QStringList marks;
        for (auto it = markLancs.begin(); it != markLancs.end(); ++it)
            marks << QStringLiteral("%1x%2").arg(it.value()).arg(it.key());
        faults << QStringLiteral(
            "(3) %1: voucher %2's marks (VendasItensPreVendasVale lines %3) do not line up "
            "with its lines [%4]")
                      .arg(at)
                      .arg(document)
                      .arg(marks.join(QStringLiteral(", ")), describe(items));
    }
}

}

// `step` only goes into the texts, to tell after which action the tables went wrong. Documents and
// pre-sales below the ledger's first numbers are left out, so rows that were there before are not
// judged.
QStringList backOfficeFaults(FbConnection& c, const SaleLedger& ledger, const QString& step)
{
    QStringList faults;
    const QString at = QStringLiteral("after %1").arg(step);

    // 1. Stock.
    QMap<QString, double> held;
    // Sales that are no longer live, or whose code is "OR", hold no stock. With a start of 10 and
    // live sales of 2 and 3, the expected stock is 5.
    for (const SaleLedger::Sale& s : ledger.sales)
        if (s.live && s.code != QLatin1String("OR"))
            for (auto it = s.items.begin(); it != s.items.end(); ++it)
                held[it.key()] += it.value();
    QMap<QString, double> stocks;
    for (const QVariantList& row :
        c.query(QStringLiteral("SELECT CodGrupo, CodProduto, QtdeAtual FROM CadProdutos")).rows)
        stocks.insert(SaleLedger::product(trimmed(row[0]), trimmed(row[1])), row[2].toDouble());
    // Only products with a recorded starting stock are checked. One whose row has vanished reads
    // as 0 and is reported unless 0 is what is expected.
    for (auto it = ledger.startStock.begin(); it != ledger.startStock.end(); ++it) {
        const double stock = stocks.value(it.key());
        const double expected = it.value() - held.value(it.key());
        if (!same(stock, expected))
            faults << QStringLiteral(
                "(1) %1: product %2 has QtdeAtual %3, expected %4 (starting stock %5 less "
                "%6 held by live sales)")
                          .arg(at, it.key(), number(stock), number(expected), number(it.value()),
                              number(held.value(it.key())));
    }

    // 2 and 3. Documents and pre-sales.
    QMap<int, QString> liveDocuments;
    QMap<int, double> totals;
    for (const QVariantList& row :
        c.query(QStringLiteral("SELECT NumeroVenda, Situacao, TotalGeral FROM Vendas WHERE "
                               "NumeroVenda >= :Par0 ORDER BY NumeroVenda"),
             { ledger.firstDocument })
            .rows) {
        liveDocuments.insert(row[0].toInt(), trimmed(row[1]));
        totals.insert(row[0].toInt(), row[2].toDouble());
    }
    QSet<int> livePreSales;
    for (const QVariantList& row :
        c.query(QStringLiteral("SELECT NumeroVenda FROM PreVendas WHERE NumeroVenda >= :Par0"),
             { ledger.firstPreSale })
            .rows)
        livePreSales.insert(row[0].toInt());

    const QMap<int, QMap<QString, double>> preSaleItems = byProduct(c,
        QStringLiteral("SELECT NumeroVenda, CodGrupo, CodProduto, Quantidade FROM PreVendasItens WHERE "
                       "NumeroVenda >= :Par0"),
        ledger.firstPreSale);
    const QMap<int, QMap<QString, double>> documentItems = byProduct(c,
        QStringLiteral("SELECT NumeroVenda, CodGrupo, CodProduto, Quantidade FROM VendasItens WHERE "
                       "NumeroVenda >= :Par0"),
        ledger.firstDocument);
    const Lines itemLines = lines(c, QStringLiteral("VendasItens"), ledger.firstDocument);
    const Lines compLines = lines(c, QStringLiteral("VendasItensComp"), ledger.firstDocument);
    QMap<int, double> lineTotals;
    for (const QVariantList& row :
        c.query(QStringLiteral("SELECT NumeroVenda, sum(ValorTotalItem) FROM VendasItens "
                               "WHERE NumeroVenda >= :Par0 GROUP BY NumeroVenda"),
             { ledger.firstDocument })
            .rows)
        lineTotals.insert(row[0].toInt(), row[1].toDouble());
    // A mark has no product, so that field stays empty; lineUp compares the marks by line number
    // alone.
    Lines markLines;
    for (const QVariantList& row :
        c.query(QStringLiteral("SELECT NumeroVenda, NumeroLanc FROM "
                               "VendasItensPreVendasVale WHERE NumeroVenda >= :Par0"),
             { ledger.firstDocument })
            .rows)
        markLines[row[0].toInt()].push_back({ row[1].toInt(), QString() });

    // The live sales behind each document. The pointers lead into the ledger, which is const here
    // and does not change during the call.
    QMap<int, std::vector<const SaleLedger::Sale*>> holders;
    for (const SaleLedger::Sale& s : ledger.sales) {
        // Stands before the test for live sales, so a repeated recording is reported even when
        // that sale is no longer live.
        if (s.recordedAgainOf > 0)
            faults << QStringLiteral(
                "(4) %1: pre-sale %2 recorded again the sale already recorded as pre-sale %3")
                          .arg(at)
                          .arg(s.preSale)
                          .arg(s.recordedAgainOf);
        if (!s.live)
            continue;
        // Contents are compared only when the pre-sale exists; otherwise each of its products
        // would be reported as well.
        if (!livePreSales.contains(s.preSale))
            faults << QStringLiteral("(2) %1: pre-sale %2 of a live sale is gone").arg(at).arg(s.preSale);
        else if (const QStringList d = differences(preSaleItems.value(s.preSale), s.items); !d.isEmpty())
            faults << QStringLiteral("(3) %1: pre-sale %2 holds %3")
                          .arg(at)
                          .arg(s.preSale)
                          .arg(d.join(QStringLiteral("; ")));
        // A document number of 0 means that the sale has no document, so its pre-sale is all there
        // is to check.
        if (s.document == 0)
            continue;
        if (!liveDocuments.contains(s.document))
            faults << QStringLiteral("(2) %1: document %2 of the live sale of pre-sale %3 is gone")
                          .arg(at)
                          .arg(s.document)
                          .arg(s.preSale);
        holders[s.document].push_back(&s);
    }
    // Walks the tables' documents, not the ledger's, so that a document no live sale accounts for
    // is found too.
    for (auto it = liveDocuments.begin(); it != liveDocuments.end(); ++it) {
        const int document = it.key();
        const bool voucher = it.value() == QLatin1String("VL");
        const std::vector<const SaleLedger::Sale*>& of = holders.value(document);
        QStringList preSales;
        // A voucher may gather several pre-sales, so its expected quantities are the sum over its
        // holders: 1 and 2 of a product make 3.
        QMap<QString, double> expected;
        for (const SaleLedger::Sale* s : of) {
            preSales << QString::number(s->preSale);
            for (auto i = s->items.begin(); i != s->items.end(); ++i)
                expected[i.key()] += i.value();
        }
        if (of.empty()) {
            faults << QStringLiteral(
                "(2) %1: document %2 (%3) is live but no live sale holds it: it was left "
                "beside what replaced or redid it")
                          .arg(at)
                          .arg(document)
                          .arg(it.value());
            // Without a holder there is nothing to compare with, and each product would only
            // repeat the same fault.
            continue;
        }
        // Several holders are right for a voucher only; any other document belongs to a single
        // live sale.
        if (!voucher && of.size() > 1)
            faults << QStringLiteral("(2) %1: document %2 is the document of the live sales of pre-sales %3")
                          .arg(at)
                          .arg(document)
                          .arg(preSales.join(QStringLiteral(", ")));
        const QStringList d = differences(documentItems.value(document), expected);
        if (!d.isEmpty())
            faults << QStringLiteral("(3) %1: document %2 (live sales of pre-sales %3) holds %4")
                          .arg(at)
                          .arg(document)
                          .arg(preSales.join(QStringLiteral(", ")), d.join(QStringLiteral("; ")));
        // Each conclusion's running total is its lines' sum to the cent.
        const std::vector<Line> documentLines = itemLines.value(document);
        // An aggregate without GROUP BY returns one row even when nothing matches, and coalesce
        // turns its null into 0, so front() has a row to read.
        const FbResult sum = c.query(
            QStringLiteral(
                "SELECT coalesce(sum(ValorTotalItem), 0) FROM VendasItens WHERE NumeroVenda = :Par0"),
            { document });
        const double linesTotal = sum.rows.front().front().toDouble();
        // Allows half a cent of rounding for each line: with three lines the total may be off by
        // 0.015. The tiny extra absorbs binary noise, also when there are no lines.
        if (std::abs(totals.value(document) - linesTotal) > 0.005 * double(documentLines.size()) + 1e-6)
            faults << QStringLiteral("(3) %1: document %2's TotalGeral is %3, its lines add up to %4")
                          .arg(at)
                          .arg(document)
                          .arg(number(totals.value(document)), number(linesTotal));
        // value() gives an empty list for a document without rows, so missing complement rows or
        // marks are reported like any other mismatch.
        lineUp(itemLines.value(document), compLines.value(document), markLines.value(document), document,
            voucher, faults, at);
    }
    return faults;
}
