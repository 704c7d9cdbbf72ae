#include "options/ui/BuscarPreVenda.h"

#include "conclusion/ui/ConclusionInputBlocker.h"
#include "data/DatabaseError.h"
#include "options/DatasetGridModel.h"
#include "options/OptionsServices.h"
#include "options/PreSaleRedo.h"
#include "options/PreSaleReprint.h"
#include "station/Clock.h"
#include "station/ErrorText.h"
#include "station/Interaction.h"
#include "station/Station.h"
#include "widgets/Colors.h"
#include "widgets/FittingHeaderView.h"
#include "widgets/HoverPanel.h"
#include "widgets/WidgetLook.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QTableView* grid(const QString& name, DatasetGridModel* model, int height, QWidget* parent)
{
    auto* view = new QTableView(parent);
    FittingHeaderView::install(view);
    view->setObjectName(name);
    view->setModel(model);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->verticalHeader()->hide();
    view->setFixedHeight(height);
    for (int i = 0; i < model->columns().size(); ++i)
        if (model->columns()[i].width > 0)
            view->setColumnWidth(i, model->columns()[i].width);
    return view;
}

QPushButton* button(const QString& name, const QString& caption, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setFixedSize(170, 50);
    b->setFlat(true);
    b->setStyleSheet(QStringLiteral("color: white;"));
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(14);
    b->setFont(f);
    return b;
}

}

TBuscarPreVendaForm1::TBuscarPreVendaForm1(Station& station, OptionsServices& services, QWidget* parent)
    : ChromeDialog(QStringLiteral("Buscar Pré-Venda"), QSize(1180, 675), Drag::OnPress, parent)
    , m_station(station)
    , m_services(services)
{
    setObjectName(QStringLiteral("BuscarPreVendaForm1"));
    closePanel()->setObjectName(QStringLiteral("PanelRed"));

    m_preSales
        = new DatasetGridModel({ { QStringLiteral("NUMEROVENDA"), QStringLiteral("Nº Pré-Venda"), 100 },
                                   { QStringLiteral("DATAEMISSAO"), QStringLiteral("Data Emissão"), 113 },
                                   { QStringLiteral("HORAEMISSAO"), QStringLiteral("Hora Emissão"), 113 },
                                   { QStringLiteral("TOTALICMS"), QStringLiteral("Total ICMS"), 113 },
                                   { QStringLiteral("TOTALGERAL"), QStringLiteral("Total Geral"), 113 } },
            this);
    m_items = new DatasetGridModel({ { QStringLiteral("CODPRODUTO"), QStringLiteral("Cód. Produto"), 188 },
                                       { QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 375 },
                                       { QStringLiteral("UNIDADE"), QStringLiteral("UN"), 0 },
                                       { QStringLiteral("SITTRIB"), QStringLiteral("Sit Trib"), 56 },
                                       { QStringLiteral("CFOP"), QStringLiteral("CFOP"), 0 },
                                       { QStringLiteral("NCM"), QStringLiteral("NCM"), 64 },
                                       { QStringLiteral("CEST"), QStringLiteral("CEST"), 64 },
                                       { QStringLiteral("QUANTIDADE"), QStringLiteral("Qtde"), 94 },
                                       { QStringLiteral("VALORUNITITEM"), QStringLiteral("Vl Unit"), 94 },
                                       { QStringLiteral("VALORTOTALITEM"), QStringLiteral("Vl Total"), 94 } },
        this);

    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    m_grid1 = grid(QStringLiteral("DBGrid1"), m_preSales, 180, body());
    m_grid2 = grid(QStringLiteral("DBGrid2"), m_items, 370, body());
    layout->addWidget(m_grid1);
    layout->addWidget(m_grid2);
    layout->addStretch(1);

    auto* bottom = new QFrame(body());
    bottom->setObjectName(QStringLiteral("PanelBottom"));
    fillBackground(bottom, Colors::TitleBar);
    auto* bar = new QHBoxLayout(bottom);
    bar->setContentsMargins(8, 4, 8, 4);
    m_redo = button(QStringLiteral("SpeedButton2"), QStringLiteral("Refazer Pré-Venda"), bottom);
    m_print = button(QStringLiteral("SpeedButton1"), QStringLiteral("Imprimir"), bottom);
    bar->addWidget(m_redo);
    bar->addStretch(1);
    bar->addWidget(m_print);
    layout->addWidget(bottom);
    m_redo->installEventFilter(this);
    m_print->installEventFilter(this);

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setSingleShot(true);
    m_timer->setInterval(m_services.loginDelayMs);
    connect(m_timer, &QTimer::timeout, this, &TBuscarPreVendaForm1::Timer1Timer);
    connect(m_grid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        &TBuscarPreVendaForm1::DataSource1DataChange);
    connect(m_print, &QPushButton::clicked, this, &TBuscarPreVendaForm1::SpeedButton1Click);
    connect(m_redo, &QPushButton::clicked, this, &TBuscarPreVendaForm1::SpeedButton2Click);
}

TBuscarPreVendaForm1::~TBuscarPreVendaForm1()
{
    if (m_station.MD) {
        m_station.MD->ZQyPreVendas.close();
        m_station.MD->ZQyPreVendasItens.close();
    }
}

void TBuscarPreVendaForm1::showEvent(QShowEvent* event)
{
    ChromeDialog::showEvent(event);
    m_timer->start();
}

bool TBuscarPreVendaForm1::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_redo || watched == m_print) {
        if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
            auto* b = static_cast<QPushButton*>(watched);
            QFont f = b->font();
            f.setBold(event->type() == QEvent::Enter);
            b->setFont(f);
        }
        return false;
    }
    return ChromeDialog::eventFilter(watched, event);
}

void TBuscarPreVendaForm1::showError(const QString& text) { m_station.ui().error(withFullStop(text)); }

void TBuscarPreVendaForm1::Timer1Timer()
{
    m_timer->stop();
    m_station.ui().login();
    const QString seller = m_station.session.SellerName;
    if (seller.isEmpty())
        return;
    const QDate today = m_services.clock ? m_services.clock->today() : QDate::currentDate();
    Dataset& ZQyPreVendas = m_station.MD->ZQyPreVendas;
    try {
        ZQyPreVendas.openWith(
            { QStringLiteral("SELECT *"), QStringLiteral("FROM PreVendas"), QStringLiteral("WHERE"),
                QStringLiteral("DataEmissao = :Par0 and"), QStringLiteral("Vendedor    = :Par1"),
                QStringLiteral("Order by DataEmissao, HoraEmissao") },
            { QDateTime(today, QTime(0, 0)), seller });
    } catch (const DatabaseError& e) {
        showError(e.message());
        return;
    }
    m_preSales->setRows(ZQyPreVendas.result());
    m_items->clear();
    if (m_preSales->rowCount() > 0)
        m_grid1->setCurrentIndex(m_preSales->index(0, 0));
}

bool TBuscarPreVendaForm1::selectCurrent()
{
    Dataset& ZQyPreVendas = m_station.MD->ZQyPreVendas;
    const int row = m_grid1->currentIndex().isValid() ? m_grid1->currentIndex().row() : 0;
    if (!ZQyPreVendas.isOpen() || ZQyPreVendas.isEmpty() || row >= ZQyPreVendas.recordCount())
        return false;
    ZQyPreVendas.setRecNo(row);
    return true;
}

void TBuscarPreVendaForm1::DataSource1DataChange()
{
    if (!selectCurrent()) {
        m_items->clear();
        return;
    }
    Dataset& ZQyPreVendasItens = m_station.MD->ZQyPreVendasItens;
    try {
        ZQyPreVendasItens.openWith({ QStringLiteral("SELECT *"), QStringLiteral("FROM PreVendasItens"),
                                       QStringLiteral("WHERE"), QStringLiteral("NumeroVenda = :Par0") },
            { m_station.MD->ZQyPreVendas.asInteger(QStringLiteral("NumeroVenda")) });
        m_items->setRows(ZQyPreVendasItens.result());
    } catch (const DatabaseError& e) {
        m_items->clear();
        showError(e.message());
    }
}

void TBuscarPreVendaForm1::SpeedButton1Click()
{
    if (!selectCurrent())
        return;
    try {
        const PreSaleSlip slip = PreSaleReprint(m_station.MD->ZConnection1)
                                     .slipFor(m_station.session,
                                         m_station.MD->ZQyPreVendas.asInteger(QStringLiteral("NumeroVenda")));
        if (m_services.printSlip)
            m_services.printSlip(slip.session, slip.records);
    } catch (const DatabaseError& e) {
        showError(e.message());
    }
}

void TBuscarPreVendaForm1::SpeedButton2Click()
{
    if (!selectCurrent())
        return;
    const Dataset& ZQyPreVendas = m_station.MD->ZQyPreVendas;
    try {
        // The redo lets events through: no other pre-sale is selected, no second redo started.
        bool redone = false;
        {
            ConclusionInputBlocker blocker(this);
            blocker.setBlocking(true);
            redone = PreSaleRedo(m_station).run(ZQyPreVendas.asInteger(QStringLiteral("NumeroVenda")),
                ZQyPreVendas.asString(QStringLiteral("TipoOP")));
        }
        if (redone)
            accept();
    } catch (const DatabaseError& e) {
        showError(e.message());
    }
}
