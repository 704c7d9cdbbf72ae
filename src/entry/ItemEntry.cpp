/*
 * Takes a price-table product onto the local item list in a fixed order: stock check, size limits,
 * then the write, so that either refusal leaves the list as it was. The quantity comes in through
 * the session's RequestedQuantity, which the stock check reads as well. A product already listed
 * has its line enlarged and repriced; otherwise a new line is built from the product, its fiscal
 * row and the tax table. After a write the running total is shown and the quantity goes back to 1.
 */
#include "entry/ItemEntry.h"

#include "entry/RunningTotal.h"
#include "station/Interaction.h"
#include "station/Numbers.h"
#include "station/Station.h"

#include <cmath>

namespace {

// The local table holds 54 characters of description (the back office holds 120).
constexpr int kDescricaoLength = 54;

QString withoutPadding(const QString& text)
{
    // Trailing spaces go, leading ones stay: "060  " becomes "060", and a text of nothing but
    // spaces ends up empty.
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.left(end);
}

}

ItemEntry::ItemEntry(Station& station)
    : m_station(station)
{
}

// Both sides of a stock comparison must pass through here; with only one rounded, float residue
// could still decide the result.
double ItemEntry::stockValue(double value) { return Numbers::roundHalfEven(value, kStockDecimals); }

QString ItemEntry::lackOfStockText()
{
    return QStringLiteral("Não existe quantidade suficiente em estoque para negociar este produto!");
}

QString ItemEntry::tooLargeText(double quantity)
{
    return QStringLiteral(
        "A quantidade %1 não é aceita: um item vai até %2 unidades, e o total do item e o da "
        "operação até %3.")
        .arg(Numbers::general(quantity), Numbers::general(kMaxQuantity), Numbers::format2(kMaxTotal));
}

// Expects ZQyCadProdutosComp to be open on the product being entered; enter() opens it just before
// the call.
bool ItemEntry::stockCheckApplies()
{
    ModuloDados& md = *m_station.MD;
    Dataset& comp = md.ZQyCadProdutosComp;
    if (comp.isEmpty() || comp.asString(QStringLiteral("BAIXAR")) != QLatin1String("S"))
        return false;
    // Written as a negation so that a quantity that is not a number skips the check like zero or
    // less does.
    if (!(m_station.session.RequestedQuantity > 0))
        return false;
    // The settings table may already be open while the price table is shown, so it is opened only
    // when needed and is left open.
    Dataset& custom = md.ZTbCustomizacao;
    if (!custom.isOpen())
        custom.open();
    custom.first();
    // Only the exact text "Não" forbids negative stock; with another value the sale goes through
    // unchecked.
    return custom.asString(QStringLiteral("PERMESTNEGATIVO")) == QStringLiteral("Não");
}

ItemEntry::Outcome ItemEntry::enter(const ProductRow& product)
{
    ModuloDados& md = *m_station.MD;
    LocalItemStore& list = m_station.MD_SQLite->QyListaProdutos();
    const double quantity = m_station.session.RequestedQuantity;

    md.ZQyCadProdutosComp.openWith(
        { QStringLiteral("SELECT *"), QStringLiteral("FROM CadProdutosComp"), QStringLiteral("WHERE"),
            QStringLiteral("CodGrupo   = :Par0 and"), QStringLiteral("CodProduto = :Par1") },
        { product.CODGRUPO, product.CODPRODUTO });
    if (stockCheckApplies() && stockValue(product.QTDEATUAL) < stockValue(quantity)) {
        md.ZQyCadProdutosComp.close();
        m_station.ui().message(lackOfStockText());
        return Outcome::LacksStock;
    }
    // stockCheckApplies() reads this dataset, so it cannot be closed before that check is done.
    md.ZQyCadProdutosComp.close();

    std::optional<LocalItem> row = list.findProduct(product.CODGRUPO, product.CODPRODUTO);
    {
        // Works out the figures as they would stand after the entry, before anything is written.
        // With a list total of 80.00 holding 2 of this product at 10.00, adding 3 gives a quantity
        // of 5, a line of 50.00 and a total of 80 - 20 + 50 = 110.00.
        const double itemQuantity = (row ? row->Quantidade : 0) + quantity;
        const double lineTotal = Numbers::round(itemQuantity * product.PRECOATACADO, 2);
        const double total = list.sumTotal() - (row ? row->ValorTotalItem : 0) + lineTotal;
        // The negated form also refuses a result that is not a number, which a plain "greater
        // than" test would let pass.
        if (!(std::abs(itemQuantity) <= kMaxQuantity && std::abs(lineTotal) <= kMaxTotal
                && std::abs(total) <= kMaxTotal)) {
            m_station.ui().message(tooLargeText(quantity));
            m_station.session.RequestedQuantity = 1;
            return Outcome::TooLarge;
        }
    }
    md.TbCadSitTrib.open();

    Outcome outcome;
    // The line total is the rounded product of quantity and the table's price, not the
    // quantity times the rounded unit price.
    if (row) {
        row->Quantidade += quantity;
        // The whole line takes the current price, including the units entered earlier. At 1.234
        // ten units show a unit price of 1.23 and a line total of 12.34, not 12.30.
        row->ValorUnitItem = Numbers::round(product.PRECOATACADO, 2);
        row->ValorTotalItem = Numbers::round(row->Quantidade * product.PRECOATACADO, 2);
        row->ValorICMS = 0;
        list.update(*row);
        outcome = Outcome::Increased;
    } else {
        LocalItem item;
        item.CodGrupo = product.CODGRUPO;
        item.CodProduto = product.CODPRODUTO;
        item.Descricao = product.DESCRICAO.left(kDescricaoLength);
        item.Unidade = product.UNIDADE;
        Dataset& fiscal = md.ZQyCadProdutosFiscal;
        fiscal.openWith(
            { QStringLiteral("SELECT *"), QStringLiteral("FROM CadProdutosFiscal"), QStringLiteral("WHERE"),
                QStringLiteral("CodGrupo = :Par0 AND CodProduto = :Par1") },
            { product.CODGRUPO, product.CODPRODUTO });
        const QString sitTrib = fiscal.asString(QStringLiteral("CODSITTRIB"));
        item.SitTrib = withoutPadding(sitTrib);
        item.NCM = withoutPadding(fiscal.asString(QStringLiteral("NCM")));
        if (!fiscal.isEmpty()) {
            // The two databases declare the code each in its own way (char(16) here, any
            // char or varchar in the PDV): the codes are compared without their padding.
            const QString code = sitTrib.trimmed();
            Dataset& sit = md.TbCadSitTrib;
            // The first row with the code gives the CFOP; without a match it stays null and is
            // stored as an empty text below.
            for (sit.first(); !sit.eof(); sit.next()) {
                if (sit.asString(QStringLiteral("CODSITTRIB")).trimmed() == code) {
                    item.CFOP = withoutPadding(sit.asString(QStringLiteral("CFOP")));
                    break;
                }
            }
        }
        // The local columns are text: a product without a fiscal row stores empty texts.
        if (item.SitTrib.isNull())
            item.SitTrib = QLatin1String("");
        if (item.NCM.isNull())
            item.NCM = QLatin1String("");
        if (item.CFOP.isNull())
            item.CFOP = QLatin1String("");
        item.Quantidade = quantity;
        item.ValorUnitItem = Numbers::round(product.PRECOATACADO, 2);
        item.ValorTotalItem = Numbers::round(quantity * product.PRECOATACADO, 2);
        item.ValorICMS = 0;
        list.insert(item);
        outcome = Outcome::Added;
    }
    md.TbCadSitTrib.close();
    md.ZQyCadProdutosFiscal.close();

    RunningTotal::show(m_station);
    m_station.session.RequestedQuantity = 1;
    return outcome;
}
