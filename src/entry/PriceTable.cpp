/*
 * Connects the price table window to the product search and to item entry. The constructor creates
 * a search only when the back office connection is open; the product model works on that search,
 * or on none. A search fills the model in, and entering a row hands its product to ItemEntry, with
 * the quantity passed through the session. Database errors from entry and from opening the
 * settings end here as messages.
 */
#include "entry/PriceTable.h"

#include "data/DatabaseError.h"
#include "data/FbConnection.h"
#include "entry/ItemEntry.h"
#include "entry/ProdutosModel.h"
#include "station/Interaction.h"
#include "station/Numbers.h"
#include "station/Station.h"

PriceTable::PriceTable(Station& station)
    : m_station(station)
{
    m_station.session.RequestedQuantity = 1;
    ModuloDados* MD = m_station.MD.get();
    if (MD && MD->ZConnection1.isOpen()) {
        // An open connection has its client library loaded: the searches use the same.
        const std::shared_ptr<FbClient>& client = MD->ZConnection1.client();
        const FbConnectParams params = MD->backOfficeParams();
        m_search = std::make_unique<ProductSearch>(client, params, nullptr, MD->productCodes);
        // The code map is read while the salesperson looks at the window.
        MD->productCodes->refreshIfStale(client, params);
    }
    // The model is given a plain pointer to the search, so the search is created first; declared
    // after it, the model is also destroyed before it.
    m_products = std::make_unique<ProdutosModel>(m_search.get());
    QObject::connect(m_products.get(), &ProdutosModel::searchFailed, m_products.get(),
        [this](const QString& message) { m_station.ui().error(message); });
}

PriceTable::~PriceTable() { close(); }

QString PriceTable::notConnectedText() { return FbConnection::notOpenText(QStringLiteral("do MIRO42")); }

void PriceTable::show()
{
    m_products->clear();
    if (!m_station.MD)
        return;
    m_station.MD->ZQyCadProdutos.close();
    try {
        // A failure here does not keep the window from showing; the stock check opens the settings
        // table itself when it finds it closed.
        m_station.MD->ZTbCustomizacao.open();
    } catch (const DatabaseError& e) {
        m_station.ui().error(e.message());
    }
}

void PriceTable::close()
{
    // The destructor calls this too, so a window closed earlier does not close the datasets a
    // second time.
    if (m_closed)
        return;
    m_closed = true;
    if (m_station.MD) {
        m_station.MD->ZTbCustomizacao.close();
        m_station.MD->ZQyCadProdutos.close();
    }
}

bool PriceTable::search(ProductSearch::Field field, const QString& text)
{
    if (text.isEmpty())
        return false;
    if (!m_search) {
        m_station.ui().error(notConnectedText());
        return false;
    }
    m_products->search(field, text);
    return true;
}

void PriceTable::enter(int row)
{
    if (!m_products->isOpen() || m_products->rowCount() == 0)
        return;
    // A grid without a current row may pass -1, which enters the first product.
    if (row < 0 || row >= m_products->rowCount())
        row = 0;
    try {
        ItemEntry(m_station).enter(m_products->product(row));
    } catch (const DatabaseError& e) {
        m_station.ui().error(e.message());
    }
}

void PriceTable::enterWithQuantity(int row)
{
    bool ok = false;
    const double quantity = Numbers::parse(
        m_station.ui().prompt(QStringLiteral("Quantidade Desejada"), QStringLiteral("Qtde: ")), &ok);
    // Has to be set before enter(), since ItemEntry takes the quantity from the session and not as
    // an argument.
    m_station.session.RequestedQuantity = ok ? quantity : 1;
    enter(row);
}
