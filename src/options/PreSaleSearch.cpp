/*
 * Lists one seller's pre-sales of a day and keeps a selected row, on which reprinting and redoing
 * act. loginAndList() fills the list and selects row 0, select() loads that row's items, and
 * print() and redo() go through onSelected(), which moves the dataset back to the selected row
 * before they read it. The datasets sit in the station's MD while the grid models hold the rows
 * shown; m_selected is the row number in both. Back-office work runs through attempt(), which
 * turns a DatabaseError into false.
 */
#include "options/PreSaleSearch.h"

#include "data/DatabaseError.h"
#include "data/FbConnection.h"
#include "data/Log.h"
#include "options/DatasetGridModel.h"
#include "options/PreSaleRedo.h"
#include "options/PreSaleReprint.h"
#include "station/Clock.h"
#include "station/ErrorText.h"
#include "station/Interaction.h"
#include "station/Station.h"

PreSaleSearch::PreSaleSearch(Station& station, const OptionsServices& services)
    : m_station(station)
    , m_services(services)
    , m_preSales(std::make_unique<DatasetGridModel>(QList<DatasetGridModel::Column> {
          { QStringLiteral("NUMEROVENDA"), QStringLiteral("Nº Pré-Venda"), 100 },
          { QStringLiteral("DATAEMISSAO"), QStringLiteral("Data Emissão"), 113 },
          { QStringLiteral("HORAEMISSAO"), QStringLiteral("Hora Emissão"), 113 },
          { QStringLiteral("TOTALICMS"), QStringLiteral("Total ICMS"), 113 },
          { QStringLiteral("TOTALGERAL"), QStringLiteral("Total Geral"), 113 } }))
    , m_items(std::make_unique<DatasetGridModel>(QList<DatasetGridModel::Column> {
          { QStringLiteral("CODPRODUTO"), QStringLiteral("Cód. Produto"), 188 },
          { QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 375 },
          { QStringLiteral("UNIDADE"), QStringLiteral("UN"), 0 },
          { QStringLiteral("SITTRIB"), QStringLiteral("Sit Trib"), 56 },
          { QStringLiteral("CFOP"), QStringLiteral("CFOP"), 0 },
          { QStringLiteral("NCM"), QStringLiteral("NCM"), 64 },
          { QStringLiteral("CEST"), QStringLiteral("CEST"), 64 },
          { QStringLiteral("QUANTIDADE"), QStringLiteral("Qtde"), 94 },
          { QStringLiteral("VALORUNITITEM"), QStringLiteral("Vl Unit"), 94 },
          { QStringLiteral("VALORTOTALITEM"), QStringLiteral("Vl Total"), 94 } }))
{
}

PreSaleSearch::~PreSaleSearch()
{
    if (m_station.MD) {
        m_station.MD->ZQyPreVendas.close();
        m_station.MD->ZQyPreVendasItens.close();
    }
}

// The parameters are bound by position: today at 00:00, then the seller's name. The date is tested
// for equality, so a DataEmissao carrying a later time of day would not match.
QStringList PreSaleSearch::listStatement()
{
    return { QStringLiteral("SELECT *"), QStringLiteral("FROM PreVendas"), QStringLiteral("WHERE"),
        QStringLiteral("DataEmissao = :Par0 and"), QStringLiteral("Vendedor    = :Par1"),
        QStringLiteral("Order by DataEmissao, HoraEmissao") };
}

QStringList PreSaleSearch::itemsStatement()
{
    return { QStringLiteral("SELECT *"), QStringLiteral("FROM PreVendasItens"), QStringLiteral("WHERE"),
        QStringLiteral("NumeroVenda = :Par0") };
}

void PreSaleSearch::showError(const QString& text) { m_station.ui().error(withFullStop(text)); }

// Only DatabaseError is caught; another exception passes through to the caller. Steps hand their
// results out through captured references, which keep their earlier value when the step throws.
bool PreSaleSearch::attempt(const std::function<void()>& step)
{
    try {
        step();
        return true;
    } catch (const DatabaseError& e) {
        qCWarning(lcDb) << "pre-sale search:" << e.message();
        showError(e.message());
        return false;
    }
}

void PreSaleSearch::loginAndList()
{
    // Cleared before the login opens, so the previous seller's rows are gone even when the login
    // is given up. With -1, print() and redo() do nothing although the old dataset may still be
    // open.
    m_selected = -1;
    m_preSales->clear();
    m_items->clear();
    m_station.ui().login();
    const QString seller = m_station.session.SellerName;
    if (seller.isEmpty())
        return;
    if (!m_station.MD) {
        showError(FbConnection::notOpenText());
        return;
    }
    const QDate today = m_services.clock ? m_services.clock->today() : QDate::currentDate();
    Dataset& ZQyPreVendas = m_station.MD->ZQyPreVendas;
    if (!attempt([&] {
            ZQyPreVendas.openWith(listStatement(), { QDateTime(today, QTime(0, 0)), seller });
        })) {
        // Closed so that select() and onSelected(), which test isOpen(), treat the list as absent.
        ZQyPreVendas.close();
        return;
    }
    m_preSales->setRows(ZQyPreVendas.result());
    // On an empty list row 0 is already outside (0 >= 0), so this leaves nothing selected.
    select(0);
}

void PreSaleSearch::select(int row)
{
    Dataset* ZQyPreVendas = m_station.MD ? &m_station.MD->ZQyPreVendas : nullptr;
    if (!ZQyPreVendas || !ZQyPreVendas->isOpen() || row < 0 || row >= ZQyPreVendas->recordCount()) {
        m_selected = -1;
        m_items->clear();
        return;
    }
    // Set before the items are read: when that read fails the pre-sale stays selected with an
    // empty item grid, and can still be printed or redone.
    m_selected = row;
    ZQyPreVendas->setRecNo(row);
    Dataset& ZQyPreVendasItens = m_station.MD->ZQyPreVendasItens;
    const int number = ZQyPreVendas->asInteger(QStringLiteral("NumeroVenda"));
    if (attempt([&] { ZQyPreVendasItens.openWith(itemsStatement(), { number }); })) {
        m_items->setRows(ZQyPreVendasItens.result());
    } else {
        ZQyPreVendasItens.close();
        m_items->clear();
    }
}

bool PreSaleSearch::onSelected()
{
    Dataset* ZQyPreVendas = m_station.MD ? &m_station.MD->ZQyPreVendas : nullptr;
    if (m_selected < 0 || !ZQyPreVendas || !ZQyPreVendas->isOpen()
        || m_selected >= ZQyPreVendas->recordCount())
        return false;
    // The dataset is reachable by others through the station, so its current record is not relied
    // on.
    ZQyPreVendas->setRecNo(m_selected);
    return true;
}

void PreSaleSearch::print()
{
    if (!onSelected())
        return;
    const int number = m_station.MD->ZQyPreVendas.asInteger(QStringLiteral("NumeroVenda"));
    PreSaleSlip slip;
    if (!attempt(
            [&] { slip = PreSaleReprint(m_station.MD->ZConnection1).slipFor(m_station.session, number); }))
        return;
    // A pre-sale without a document is an answer, not a database error, so it gets a plain message
    // instead of the error box.
    if (!slip.withoutDocument.isEmpty()) {
        m_station.ui().message(slip.withoutDocument);
        return;
    }
    if (m_services.printSlip)
        m_services.printSlip(slip.session, slip.records);
}

bool PreSaleSearch::redo()
{
    if (!onSelected())
        return false;
    const Dataset& ZQyPreVendas = m_station.MD->ZQyPreVendas;
    // Both values are taken out before run(), which closes the list they come from.
    const int number = ZQyPreVendas.asInteger(QStringLiteral("NumeroVenda"));
    const QString tipoOp = ZQyPreVendas.asString(QStringLiteral("TipoOP"));
    bool redone = false;
    // False from attempt() means a database error already shown; `redone` still false means the
    // redo was declined or refused. Either way the selection and both grids stay as they were.
    if (!attempt([&] { redone = PreSaleRedo(m_station).run(number, tipoOp); }) || !redone)
        return false;
    // The redo closed the list: the pre-sale is gone from the back office.
    m_selected = -1;
    m_preSales->clear();
    m_items->clear();
    return true;
}
