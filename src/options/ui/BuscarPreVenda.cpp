/*
 * Builds a dialog with two stacked grids over the models of one search object and turns its own
 * events into calls on that object. Showing the window starts a timer; when it fires, the search
 * logs in and lists, and the row it reports as selected becomes the current row of the upper grid.
 * From then on the change travels the other way: a new current row in the grid is passed to the
 * search. Printing leaves the dialog open, while a redo that succeeds closes it as accepted.
 */
#include "options/ui/BuscarPreVenda.h"

#include "conclusion/ui/ConclusionInputBlocker.h"
#include "options/DatasetGridModel.h"
#include "options/PreSaleSearch.h"
#include "widgets/Colors.h"
#include "widgets/FittingHeaderView.h"
#include "widgets/HoverPanel.h"
#include "widgets/ShrinkingColumn.h"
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
    // Widths come after setModel, because the header has no columns to size before that. A width
    // of 0 or less in the model leaves the column as the header sized it.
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
    , m_search(std::make_unique<PreSaleSearch>(station, services))
{
    setObjectName(QStringLiteral("BuscarPreVendaForm1"));
    closePanel()->setObjectName(QStringLiteral("PanelRed"));

    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    m_grid1 = grid(QStringLiteral("DBGrid1"), &m_search->preSales(), 180, body());
    m_grid2 = grid(QStringLiteral("DBGrid2"), &m_search->items(), 370, body());
    // The items' description gives up what a screen narrower than the window lacks.
    ShrinkingColumn::install(m_grid2, 1, 1178);
    layout->addWidget(m_grid1);
    layout->addWidget(m_grid2);
    // Both grids have fixed heights, so this stretch takes the spare height and keeps the button
    // bar at the lower edge.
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
    // Read once here: a later change of loginDelayMs does not reach this form.
    m_timer->setInterval(services.loginDelayMs);
    connect(m_timer, &QTimer::timeout, this, &TBuscarPreVendaForm1::Timer1Timer);
    // The view makes a new selection model whenever setModel is called, which would silently drop
    // this connection, so the grid has to keep the model it was built with.
    connect(m_grid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        &TBuscarPreVendaForm1::DataSource1DataChange);
    connect(m_print, &QPushButton::clicked, this, &TBuscarPreVendaForm1::SpeedButton1Click);
    connect(m_redo, &QPushButton::clicked, this, &TBuscarPreVendaForm1::SpeedButton2Click);
}

// The views go before the search whose models they show.
TBuscarPreVendaForm1::~TBuscarPreVendaForm1()
{
    // Members go after this body and child widgets later still, so without these deletes m_search
    // would take its models away under living views. A deleted child leaves its parent's list, so
    // it is not deleted twice.
    delete m_grid1;
    delete m_grid2;
}

void TBuscarPreVendaForm1::showEvent(QShowEvent* event)
{
    ChromeDialog::showEvent(event);
    // The login runs from the event loop, not inside the show event, and runs again each time the
    // form is shown.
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
        // The button still gets the event, so its own hover handling goes on.
        return false;
    }
    return ChromeDialog::eventFilter(watched, event);
}

void TBuscarPreVendaForm1::Timer1Timer()
{
    m_timer->stop();
    m_search->loginAndList();
    // A negative value means no selection, and the grid is left alone. Otherwise setting the
    // current row fires DataSource1DataChange, which finds both sides equal and stops there.
    if (m_search->selected() >= 0)
        m_grid1->setCurrentIndex(m_search->preSales().index(m_search->selected(), 0));
}

void TBuscarPreVendaForm1::DataSource1DataChange()
{
    // With the search at row 0, a click on row 2 calls select(2); no current row counts as -1.
    const QModelIndex current = m_grid1->currentIndex();
    const int row = current.isValid() ? current.row() : -1;
    // The list selects its first pre-sale itself: the grid only follows it there.
    if (row != m_search->selected())
        m_search->select(row);
}

void TBuscarPreVendaForm1::SpeedButton1Click() { m_search->print(); }

void TBuscarPreVendaForm1::SpeedButton2Click()
{
    bool redone = false;
    {
        // The redo lets events through: no other pre-sale is selected, no second redo started.
        ConclusionInputBlocker blocker(this);
        blocker.setBlocking(true);
        redone = m_search->redo();
    }
    // The blocker is destroyed by now, so it does not last into the closing. After a failed redo
    // the dialog stays open.
    if (redone)
        accept();
}
