#include "options/DocumentRescue.h"

#include "data/FbConnection.h"
#include "data/SqlText.h"
#include "options/FixedText.h"
#include "station/Interaction.h"
#include "station/Numbers.h"
#include "station/Station.h"

#include <algorithm>
#include <vector>

DocumentRescue::DocumentRescue(Station& station)
    : m_station(station)
{
}

DocumentRescue::Result DocumentRescue::run()
{
    SessionState& session = m_station.session;
    Interaction& ui = m_station.ui();
    if (session.SellerName.isEmpty()) {
        ui.message(QStringLiteral("É necessário logar um usuário!"));
        return Result::NeedsLogin;
    }
    // A second rescue would end the first without a word: the first document would stay
    // beside the new one and its items, still on the list, be sold and deducted again.
    if (session.RescueActive) {
        ui.message(activeRescueText(session.RescuedNumber));
        return Result::AlreadyRescuing;
    }
    bool whole = false;
    int number = ui.prompt(QStringLiteral("Número do OR, PD, VL ou Pré-NF"), QStringLiteral("Número: "))
                     .trimmed()
                     .toInt(&whole);
    if (!whole)
        number = 0;

    Dataset& ZQyVendas = m_station.MD->ZQyVendas;
    Dataset& ZQyVendasItens = m_station.MD->ZQyVendasItens;
    ZQyVendas.openWith({ QStringLiteral("SELECT *"), QStringLiteral("FROM Vendas"), QStringLiteral("WHERE"),
                           QStringLiteral("NumeroVenda = :Par0 and"),
                           QStringLiteral("(Situacao   = :Par1 or"), QStringLiteral("Situacao    = :Par2 or"),
                           QStringLiteral("Situacao    = :Par3 or"), QStringLiteral("Situacao    = :Par4)") },
        { number, QStringLiteral("PD"), QStringLiteral("OS"), QStringLiteral("VL"), QStringLiteral("PNF") });
    if (ZQyVendas.isEmpty()) {
        // The list may still hold an earlier rescue's items: that rescue stays as it was, or
        // concluding them would deduct their stock again and keep the earlier document.
        ZQyVendas.close();
        ui.message(QStringLiteral("Número não encontrado!"));
        return Result::NotFound;
    }
    session.RescuedNumber = number;
    session.RescuedDocumentState
        = stateOf(m_station.MD->ZConnection1.query(SqlText::join(stateLines()), { number }));
    // A quote stays in the back office: the conclusion only reuses its items.
    session.RescueActive
        = withoutPadding(ZQyVendas.asString(QStringLiteral("Situacao"))) != QLatin1String("OS");

    ZQyVendasItens.openWith({ QStringLiteral("SELECT *"), QStringLiteral("FROM VendasItens"),
                                QStringLiteral("WHERE"), QStringLiteral("NumeroVenda = :Par0") },
        { ZQyVendas.asInteger(QStringLiteral("NumeroVenda")) });
    // Read whole first: the loop below lets events through.
    std::vector<LocalItem> items;
    auto text
        = [&](const char* column) { return withoutPadding(ZQyVendasItens.asString(QLatin1String(column))); };
    auto value = [&](const char* column) {
        return Numbers::round(ZQyVendasItens.asFloat(QLatin1String(column)), 2);
    };
    for (ZQyVendasItens.first(); !ZQyVendasItens.eof(); ZQyVendasItens.next()) {
        LocalItem item;
        item.CodGrupo = text("CodGrupo");
        item.CodProduto = text("CodProduto");
        item.Descricao = text("Descricao");
        item.Unidade = text("Unidade");
        item.SitTrib = text("SitTributaria");
        item.CFOP = text("CFOP");
        item.NCM = text("ClasFiscal");
        item.CEST = text("CEST");
        item.Quantidade = value("Quantidade");
        item.ValorUnitItem = value("ValorUnitItem");
        item.ValorTotalItem = value("ValorTotalItem");
        item.ValorICMS = value("ValorICMS");
        items.push_back(item);
    }
    if (!items.empty()) {
        m_station.labels.setTotal(Numbers::format2(ZQyVendas.asFloat(QStringLiteral("TotalGeral"))));
        LocalItemStore& list = m_station.MD_SQLite->QyListaProdutos();
        // Every line comes back, or concluding would replace the document without it. A
        // line of a product and price already listed adds to that row; at another price it
        // stays a row of its own.
        std::vector<LocalItem> listed = list.all();
        for (const LocalItem& item : items) {
            ui.processEvents();
            const auto same = std::find_if(listed.begin(), listed.end(), [&item](const LocalItem& row) {
                return row.CodGrupo == item.CodGrupo && row.CodProduto == item.CodProduto
                    && Numbers::round(row.ValorUnitItem, 2) == item.ValorUnitItem;
            });
            if (same == listed.end()) {
                LocalItem added = item;
                added.rowId = list.insert(item);
                listed.push_back(added);
                continue;
            }
            same->Quantidade = Numbers::round(same->Quantidade + item.Quantidade, 2);
            same->ValorTotalItem = Numbers::round(same->ValorTotalItem + item.ValorTotalItem, 2);
            same->ValorICMS = Numbers::round(same->ValorICMS + item.ValorICMS, 2);
            list.update(*same);
        }
    }
    ZQyVendas.close();
    ZQyVendasItens.close();
    return Result::Rescued;
}

QString DocumentRescue::activeRescueText(int rescuedNumber)
{
    return QStringLiteral("O documento nº %1 já está resgatado. Conclua a operação ou escolha \"Cancelar "
                          "Resgate\" antes de resgatar outro documento.")
        .arg(rescuedNumber);
}

void DocumentRescue::cancel()
{
    m_station.session.RescueActive = false;
    m_station.labels.setTotal(Numbers::emptyTotal());
    m_station.MD_SQLite->QyListaProdutos().deleteAll();
}

QStringList DocumentRescue::stateLines()
{
    return { QStringLiteral("SELECT v.Situacao, v.TotalGeral, i.NumeroLanc, i.CodGrupo, i.CodProduto,"),
        QStringLiteral("i.Quantidade, i.ValorUnitItem, i.ValorTotalItem"), QStringLiteral("FROM Vendas v"),
        QStringLiteral("LEFT JOIN VendasItens i ON i.NumeroVenda = v.NumeroVenda"), QStringLiteral("WHERE"),
        QStringLiteral("v.NumeroVenda = :Par0"),
        QStringLiteral("ORDER BY i.NumeroLanc, i.CodGrupo, i.CodProduto, i.Quantidade, i.ValorUnitItem") };
}

QString DocumentRescue::stateOf(const FbResult& rows)
{
    QStringList out;
    for (const QVariantList& row : rows.rows) {
        QStringList cells;
        for (const QVariant& v : row)
            cells << (v.isNull() ? QStringLiteral("-") : v.toString());
        out << cells.join(QLatin1Char('|'));
    }
    return out.join(QLatin1Char('\n'));
}
