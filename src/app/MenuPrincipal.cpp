/*
 * Builds the frameless main screen in code and connects its buttons, keys and item grid to the
 * station. The constructor lays out the widgets and then sizes the window; the first show starts
 * the local store, opens the item list and starts a timer for the printer choice, which also waits
 * until the shared services are handed over. The total, user and printer texts follow the
 * station's labels through signals. The total, remove and conclude actions first commit a price
 * still being typed, and database errors are caught here and shown through the Interaction object.
 */
#include "app/MenuPrincipal.h"

#include "app/ModuloDados_Comum.h"
#include "data/DatabaseError.h"
#include "entry/ItemRemoval.h"
#include "entry/ListaProdutosModel.h"
#include "entry/RunningTotal.h"
#include "entry/ui/ListaProdutosDelegate.h"
#include "entry/ui/TabPrecos.h"
#include "station/Interaction.h"
#include "station/Station.h"
#include "widgets/Colors.h"
#include "widgets/FittingHeaderView.h"
#include "widgets/HoverPanel.h"
#include "widgets/PictureButton.h"
#include "widgets/ShrinkingColumn.h"
#include "widgets/Transparencia.h"
#include "widgets/WidgetLook.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QShortcut>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Sizes at the design scale.
constexpr int kGridDesignWidth = 1143;
// One width per model column, in the model's column order; they add up to 1106 of the grid's 1143
// pixels. A new column needs its width here, or it gets 0.
constexpr int kColumnWidths[ListaProdutosModel::ColumnCount] = { 144, 625, 31, 56, 125, 125 };
constexpr int kTopStrip = 32; // Panel12
constexpr int kBottomStrip = 62; // Panel11
constexpr int kPrinterChoiceDelay = 1500;

// The size is in pixels, not points, because the strips around the texts have fixed pixel heights
// that must not depend on the screen's resolution setting.
QFont tahoma(int pixels, bool bold = false)
{
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

QFrame* panel(const QString& name, QColor colour, QWidget* parent)
{
    auto* f = new QFrame(parent);
    f->setObjectName(name);
    fillBackground(f, colour);
    return f;
}

// The screen's pictures, drawn here so the station carries no image files.
enum class Picture { Options, PriceTable, Total, Remove, Conclude };

// Paints at twice the size and marks the pixmap with a ratio of 2, so it stays sharp on dense
// screens: a 24 by 30 picture holds 48 by 60 pixels. The shapes are given in the undoubled
// coordinates.
QPixmap drawPicture(Picture kind, QSize size)
{
    QPixmap pm(size * 2);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(2, 2);
    const QRectF r(QPointF(0, 0), QSizeF(size));
    switch (kind) {
    case Picture::Options: {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(30, 60, 110));
        // Three bars and the four gaps around them share the height in sevenths, so the bars start
        // at 1, 3 and 5 sevenths.
        const qreal h = r.height() / 7;
        for (int i = 0; i < 3; ++i)
            p.drawRoundedRect(QRectF(r.width() * 0.1, h * (1 + 2 * i), r.width() * 0.8, h), 2, 2);
        break;
    }
    case Picture::PriceTable: {
        p.setPen(QPen(QColor(30, 60, 110), 2.5));
        p.setBrush(QColor(255, 255, 255, 160));
        // The lens takes 62% of the shorter side, about 14.9 pixels in a 24 by 30 picture, which
        // leaves the lower right corner for the handle.
        const qreal d = std::min(r.width(), r.height()) * 0.62;
        p.drawEllipse(QRectF(1.5, 2, d, d));
        p.drawLine(QPointF(d * 0.85, d * 0.9 + 2), QPointF(r.width() - 2, r.height() - 3));
        break;
    }
    case Picture::Total: {
        p.setPen(QPen(QColor(30, 60, 110), 1.5));
        p.setBrush(QColor(240, 240, 240));
        const QRectF body = r.adjusted(4, 3, -4, -3);
        p.drawRoundedRect(body, 3, 3);
        p.setBrush(QColor(200, 230, 200));
        p.drawRect(QRectF(body.left() + 3, body.top() + 3, body.width() - 6, body.height() * 0.25));
        p.setBrush(QColor(30, 60, 110));
        p.setPen(Qt::NoPen);
        // The nine keys fill 60% of the body's height starting at 35%, so they end at 95%. At 30
        // by 32 the body is 22 by 26 and a cell 5.3 by 5.2, less 2 pixels each way for the gaps.
        const qreal cw = (body.width() - 6) / 3, ch = (body.height() * 0.6) / 3;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                p.drawRect(QRectF(body.left() + 3 + j * cw + 1,
                    body.top() + body.height() * 0.35 + i * ch + 1, cw - 2, ch - 2));
        break;
    }
    case Picture::Remove: {
        // The disc is 60% of the shorter side, centred; at 63 by 62 that is 37.2 pixels. The cross
        // keeps 30% of it free at each end of its strokes.
        const qreal s = std::min(r.width(), r.height()) * 0.6;
        const QRectF c(r.center().x() - s / 2, r.center().y() - s / 2, s, s);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(200, 30, 30));
        p.drawEllipse(c);
        p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(c.topLeft() + QPointF(s * 0.3, s * 0.3), c.bottomRight() - QPointF(s * 0.3, s * 0.3));
        p.drawLine(c.topRight() + QPointF(-s * 0.3, s * 0.3), c.bottomLeft() + QPointF(s * 0.3, -s * 0.3));
        break;
    }
    case Picture::Conclude: {
        const qreal s = std::min(r.width(), r.height()) * 0.6;
        const QRectF c(r.center().x() - s / 2, r.center().y() - s / 2, s, s);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(20, 140, 60));
        p.drawEllipse(c);
        p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // The tick's corners are fractions of the disc, so it scales along with the picture; with
        // no brush set, the open path is drawn as a stroke only.
        QPainterPath tick;
        tick.moveTo(c.left() + s * 0.25, c.top() + s * 0.52);
        tick.lineTo(c.left() + s * 0.44, c.top() + s * 0.7);
        tick.lineTo(c.left() + s * 0.76, c.top() + s * 0.32);
        p.setBrush(Qt::NoBrush);
        p.drawPath(tick);
        break;
    }
    }
    // The ratio is set only after painting has ended. Set beforehand, it would make the painter
    // scale by 2 on its own, and together with p.scale(2, 2) the shapes would come out four times
    // too large.
    p.end();
    pm.setDevicePixelRatio(2);
    return pm;
}

// One of the screen's pictures as a button of the picture's size.
PictureButton* pictureButton(const QString& name, Picture picture, QSize size, QWidget* parent)
{
    return new PictureButton(name, drawPicture(picture, size), size, parent);
}

// Lays out a strip across the screen, `height` pixels high, from left to right.
QHBoxLayout* rowOf(QFrame* strip, int height, const QMargins& margins)
{
    strip->setFixedHeight(height);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(margins);
    return row;
}

// A fixed-width filler of the title bar.
QFrame* withWidth(QFrame* frame, int width)
{
    frame->setFixedWidth(width);
    return frame;
}

// "_" and "X" at the title bar's right.
HoverPanel* titleButton(const QString& name, const QString& text, QColor hover, QWidget* parent)
{
    auto* button = new HoverPanel(name, text, Colors::TitleBar, hover, parent);
    button->setFont(tahoma(19, true));
    button->setStyleSheet(QStringLiteral("color: white;"));
    button->setFixedWidth(50);
    return button;
}

// A bold caption with its picture at the left, one hover target together: "Excluir Item"
// and "Concluir".
struct PictureCaption {
    QString name;
    QString caption;
    QColor background;
    QString textColour;
    QString pictureName;
    Picture picture;
    int height;
};

// The picture is a child laid over the left 63 of the 221 pixels, so a caption has to begin with
// enough spaces to clear it, as "Excluir Item" and "Concluir" do.
HoverPanel* pictureCaption(const PictureCaption& c, QWidget* parent)
{
    auto* button = new HoverPanel(c.name, c.caption, c.background, Colors::Hover, parent);
    button->setFont(tahoma(20, true));
    button->setStyleSheet(QStringLiteral("color: %1;").arg(c.textColour));
    button->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    button->setFixedSize(221, c.height);
    PictureButton* image = pictureButton(c.pictureName, c.picture, { 63, c.height }, button);
    image->move(0, 0);
    button->shareHoverWith(image);
    return button;
}

}

// buildLayout has to come before FormCreate, which reads the width of the grid made there.
TMenuPrincipalForm1::TMenuPrincipalForm1(Station& station, Interaction& ui, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
    , m_station(station)
    , m_ui(ui)
{
    setObjectName(QStringLiteral("MenuPrincipalForm1"));
    setWindowTitle(QStringLiteral("Menu Principal"));
    // exit() ends the event loop without closing the windows, so closeEvent, which empties the
    // item list, does not run on this way out.
    terminateApplication = [] { QCoreApplication::exit(0); };
    buildLayout();
    FormCreate();
}

TMenuPrincipalForm1::~TMenuPrincipalForm1() = default;

QString TMenuPrincipalForm1::concluirPlaceholderText()
{
    return QStringLiteral("Conclusão ainda não disponível nesta versão.");
}

QString TMenuPrincipalForm1::opcoesPlaceholderText()
{
    return QStringLiteral("Menu de opções ainda não disponível nesta versão.");
}

// The strips are stacked in the order they are added. Only the list area has a stretch factor, so
// it takes the height the fixed strips leave: 38 + 44 + 81 + 125 = 288, which on a 1080-pixel work
// area gives it 792.
void TMenuPrincipalForm1::buildLayout()
{
    fillBackground(this, Colors::Body);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(buildTitleBar());
    outer->addWidget(buildTotalPanel());
    outer->addWidget(buildRunningTotal());
    outer->addWidget(buildListArea(), 1);
    outer->addWidget(buildBottomBar());

    // The window context makes F10 work wherever the focus is in this window, including the grid.
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), this);
    f10->setContext(Qt::WindowShortcut);
    connect(f10, &QShortcut::activated, this, &TMenuPrincipalForm1::Image1Click);

    // Only prepared here; FormShow starts it once the local store is up.
    m_timer1 = new QTimer(this);
    m_timer1->setObjectName(QStringLiteral("Timer1"));
    m_timer1->setSingleShot(true);
    m_timer1->setInterval(kPrinterChoiceDelay);
    connect(m_timer1, &QTimer::timeout, this, &TMenuPrincipalForm1::Timer1Timer);
}

// The title bar. Dragging it does not move the window: the screen keeps the whole work area.
QFrame* TMenuPrincipalForm1::buildTitleBar()
{
    QFrame* titleBar = panel(QStringLiteral("PanelBlue"), Colors::TitleBar, this);
    QHBoxLayout* bar = rowOf(titleBar, 38, { 0, 0, 0, 0 });
    bar->setSpacing(0);
    auto* title = new QLabel(QStringLiteral("   PRÉ-VENDAS"), titleBar);
    title->setObjectName(QStringLiteral("PanelBlueCaption"));
    title->setFont(tahoma(14, true));
    title->setStyleSheet(QStringLiteral("color: white;"));
    // The stretch on the caption takes the spare width and so pushes the two buttons to the right
    // edge.
    bar->addWidget(title, 1);
    bar->addWidget(withWidth(panel(QStringLiteral("PanelEdge"), Colors::TitleBar, titleBar), 25));
    HoverPanel* minimize
        = titleButton(QStringLiteral("PanelMinimize"), QStringLiteral("_"), Colors::Hover, titleBar);
    bar->addWidget(minimize);
    bar->addWidget(withWidth(panel(QStringLiteral("PanelSpace"), Colors::TitleBar, titleBar), 50));
    HoverPanel* close
        = titleButton(QStringLiteral("PanelClose"), QStringLiteral("X"), Colors::CloseHover, titleBar);
    bar->addWidget(close);
    connect(close, &HoverPanel::clicked, this, &TMenuPrincipalForm1::PanelCloseClick);
    connect(minimize, &HoverPanel::clicked, this, &TMenuPrincipalForm1::PanelMinimizeClick);
    return titleBar;
}

// The options picture at the left and the "Total" panel at the right.
QFrame* TMenuPrincipalForm1::buildTotalPanel()
{
    QFrame* totalStrip = panel(QStringLiteral("Panel3"), Colors::Body, this);
    QHBoxLayout* ts = rowOf(totalStrip, 44, { 6, 5, 10, 5 });
    PictureButton* image5 = pictureButton(QStringLiteral("Image5"), Picture::Options, { 38, 34 }, totalStrip);
    image5->setHoverMargins(true);
    image5->setCursor(Qt::PointingHandCursor);
    ts->addWidget(image5);
    ts->addStretch(1);
    auto* panelTotal = new HoverPanel(
        QStringLiteral("PanelTotal"), QStringLiteral("Total "), Colors::Body, Colors::HoverLight, totalStrip);
    panelTotal->setFont(tahoma(26));
    panelTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    panelTotal->setFixedSize(112, 34);
    PictureButton* image2 = pictureButton(QStringLiteral("Image2"), Picture::Total, { 30, 32 }, panelTotal);
    image2->move(1, 1);
    image2->setCursor(Qt::PointingHandCursor);
    panelTotal->shareHoverWith(image2);
    ts->addWidget(panelTotal);
    connect(image5, &PictureButton::clicked, this, &TMenuPrincipalForm1::Image5Click);
    connect(panelTotal, &HoverPanel::clicked, this, &TMenuPrincipalForm1::Image2Click);
    connect(image2, &PictureButton::clicked, this, &TMenuPrincipalForm1::Image2Click);
    return totalStrip;
}

// The running total in large figures, kept up to date by the station's labels.
QFrame* TMenuPrincipalForm1::buildRunningTotal()
{
    QFrame* labelStrip = panel(QStringLiteral("Panel4"), Colors::Body, this);
    QHBoxLayout* ls = rowOf(labelStrip, 81, { 10, 0, 20, 0 });
    // Starts from the current total, since totalChanged reports only later changes.
    m_label2 = new QLabel(m_station.labels.total(), labelStrip);
    m_label2->setObjectName(QStringLiteral("Label2"));
    m_label2->setFont(tahoma(60));
    m_label2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // A text wider than the screen is cut, never the window widened past it.
    m_label2->setMinimumWidth(1);
    ls->addStretch(1);
    ls->addWidget(m_label2);
    connect(&m_station.labels, &MainLabels::totalChanged, m_label2, &QLabel::setText);
    return labelStrip;
}

// The list area: the price-table picture above the item grid, "Excluir Item" below it.
// No layout: its children are placed by Panel10Resize.
QFrame* TMenuPrincipalForm1::buildListArea()
{
    m_panel10 = panel(QStringLiteral("Panel10"), Colors::Body, this);
    m_panel12 = panel(QStringLiteral("Panel12"), Colors::Body, m_panel10);
    PictureButton* image1
        = pictureButton(QStringLiteral("Image1"), Picture::PriceTable, { 24, 30 }, m_panel12);
    image1->setHoverMargins(true);
    image1->setCursor(Qt::PointingHandCursor);
    image1->setToolTip(QStringLiteral("Tabela de Preços (F10)"));
    connect(image1, &PictureButton::clicked, this, &TMenuPrincipalForm1::Image1Click);

    buildItemGrid();

    m_panel11 = panel(QStringLiteral("Panel11"), Colors::Body, m_panel10);
    HoverPanel* panel14 = pictureCaption({ .name = QStringLiteral("Panel14"),
                                             .caption = QStringLiteral("          Excluir Item"),
                                             .background = Colors::Body,
                                             .textColour = QStringLiteral("red"),
                                             .pictureName = QStringLiteral("Image3"),
                                             .picture = Picture::Remove,
                                             .height = kBottomStrip },
        m_panel11);
    connect(panel14, &HoverPanel::clicked, this, &TMenuPrincipalForm1::Panel14Click);
    // Installed last because a resize leads to Panel10Resize, which uses Panel12, the grid and
    // Panel11.
    m_panel10->installEventFilter(this);
    return m_panel10;
}

// The item list's grid over the local item list, with the columns' design widths.
void TMenuPrincipalForm1::buildItemGrid()
{
    m_grid = new QTableView(m_panel10);
    FittingHeaderView::install(m_grid);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setFont(tahoma(19));
    // FormCreate reads this width back as the grid's wished width, so it must be set before that
    // call.
    m_grid->resize(kGridDesignWidth, 400);
    QPalette gp = m_grid->palette();
    gp.setColor(QPalette::Base, Colors::GridSilver);
    gp.setColor(QPalette::Text, Qt::black);
    m_grid->setPalette(gp);
    fillHeaderStrips(m_grid, Colors::Body);
    m_grid->setShowGrid(false);
    m_grid->setTextElideMode(Qt::ElideNone); // narrow columns clip their text
    // A view does not take ownership of its delegate, so the grid is also made its parent and
    // deletes it.
    auto* delegate = new ListaProdutosDelegate(m_grid);
    m_grid->setItemDelegate(delegate);
    // Queued: the box must not open inside the grid's own commit of the editor.
    connect(
        delegate, &ListaProdutosDelegate::refused, this, [this](const QString& text) { m_ui.message(text); },
        Qt::QueuedConnection);
    m_grid->verticalHeader()->setVisible(false);
    m_grid->verticalHeader()->setDefaultSectionSize(28);
    m_grid->horizontalHeader()->setFont(tahoma(20));
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_grid->horizontalHeader()->setHighlightSections(false);
    m_grid->horizontalHeader()->setMinimumSectionSize(20);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // With AnyKeyPressed a typed character opens the editor at once; the keys with a meaning of
    // their own are therefore caught earlier, in gridKey.
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
        | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    m_listModel = new ListaProdutosModel(this);
    // Has to come before the column widths and the selection connection below: without a model
    // there are no columns to size, and setModel gives the view a new selection model.
    m_grid->setModel(m_listModel);
    // Queued, so the error box opens only after the model has finished the step that failed.
    connect(m_listModel, &ListaProdutosModel::storeFailed, this, &TMenuPrincipalForm1::showError,
        Qt::QueuedConnection);
    for (int c = 0; c < ListaProdutosModel::ColumnCount; ++c)
        m_grid->setColumnWidth(c, kColumnWidths[c]);
    m_grid->installEventFilter(this);
    // The row is cancelled from the event loop, not here, because taking a row out of the model
    // while the selection is still changing would alter the rows under it. Moving between columns
    // of the new row does not cancel it.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this](const QModelIndex& current, const QModelIndex& previous) {
            // Leaving a row started from the keyboard without typing drops it.
            if (previous.isValid() && m_listModel->isNewRow(previous.row())
                && current.row() != previous.row())
                QTimer::singleShot(0, m_listModel, &ListaProdutosModel::cancelNewRow);
        });
    // A reset clears the view's current cell, so the first row is made current again. With an
    // empty list there is none, and currentRowId and gridKey allow for that.
    connect(m_listModel, &QAbstractItemModel::modelReset, this, [this] {
        if (m_listModel->rowCount() > 0)
            m_grid->setCurrentIndex(m_listModel->index(0, 0));
    });
}

// The bottom bar: who is logged in and the chosen printer at the left, "Concluir" at the right.
QFrame* TMenuPrincipalForm1::buildBottomBar()
{
    QFrame* panel2 = panel(QStringLiteral("Panel2"), Colors::TitleBar, this);
    // "Concluir" stands 25 pixels from the bar's top.
    QHBoxLayout* pb = rowOf(panel2, 125, { 8, 25, 10, 6 });
    pb->setSpacing(12);
    m_label3 = new QLabel(panel2);
    m_label3->setObjectName(QStringLiteral("Label3"));
    m_label4 = new QLabel(panel2);
    m_label4->setObjectName(QStringLiteral("Label4"));
    for (QLabel* l : { m_label3, m_label4 }) {
        l->setFont(tahoma(14, true));
        l->setStyleSheet(QStringLiteral("color: white;"));
        l->setMinimumWidth(1); // a long printer name does not widen the window
        l->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
        pb->addWidget(l, 0, Qt::AlignBottom);
    }
    pb->addStretch(1);
    HoverPanel* panel15 = pictureCaption({ .name = QStringLiteral("Panel15"),
                                             .caption = QStringLiteral("          Concluir"),
                                             .background = Colors::TitleBar,
                                             .textColour = QStringLiteral("black"),
                                             .pictureName = QStringLiteral("Image4"),
                                             .picture = Picture::Conclude,
                                             .height = 75 },
        panel2);
    pb->addWidget(panel15, 0, Qt::AlignTop);
    pb->setAlignment(panel15, Qt::AlignTop);
    connect(panel15, &HoverPanel::clicked, this, &TMenuPrincipalForm1::Panel15Click);
    // Unlike Label2, these two start empty and get their text from the signals alone, so the user
    // and the printer have to be set after this screen exists.
    connect(&m_station.labels, &MainLabels::userChanged, m_label3, &QLabel::setText);
    connect(&m_station.labels, &MainLabels::printerChanged, m_label4, &QLabel::setText);
    return panel2;
}

void TMenuPrincipalForm1::FormCreate()
{
    // The whole screen but the taskbar: the platform's available area.
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        setGeometry(area);
    }
    // Taken once, as 1143 + 10 = 1153. Panel10Resize may later make the grid narrower, and this
    // member keeps the width it returns to when there is room.
    m_gridWidth = m_grid->width() + 10;
    ShrinkingColumn::install(m_grid, ListaProdutosModel::Descricao, m_gridWidth);
}

// Places the children of the list area by hand at each resize. For an area of 1920 by 792 the grid
// gets left 960 - 576 = 384, width 1153 and height 792 - 62 - 32 - 15 = 683, so it ends at 720, 10
// pixels above the bottom strip at 730. At a width of 1024 it gets left 0 and width 1024.
void TMenuPrincipalForm1::Panel10Resize()
{
    const int w = m_panel10->width();
    const int h = m_panel10->height();
    m_panel12->setGeometry(0, 0, w, kTopStrip);
    m_panel11->setGeometry(0, h - kBottomStrip, w, kBottomStrip);
    // The grid keeps its width and its centre in the middle of the list area. On a screen
    // narrower than the grid it fits the area instead (its description column gives up the
    // difference).
    const int gridWidth = std::min(m_gridWidth, w);
    const int left = w / 2 - gridWidth / 2;
    m_grid->setGeometry(left, 37, gridWidth, h - kBottomStrip - kTopStrip - 15);
    // The picture sits above the grid's right edge.
    if (auto* image1 = m_panel12->findChild<QWidget*>(QStringLiteral("Image1")))
        image1->move(std::min(left + gridWidth, w) - image1->width(), 1);
    if (auto* panel14 = m_panel11->findChild<QWidget*>(QStringLiteral("Panel14")))
        panel14->move(std::max(0, left), 0);
}

// A window is shown again after being hidden, and the store must be started only once, so the flag
// lets the first show alone through.
void TMenuPrincipalForm1::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

// When the local store fails to start, the list stays unopened and the timer is not started;
// m_startedOk keeps the outcome for the caller that showed the window.
void TMenuPrincipalForm1::FormShow()
{
    m_startedOk = m_station.startLocalStore();
    if (!m_startedOk)
        return;
    // A work file of another version (a column missing, a table without row ids) cannot be
    // listed: say why, and let start-up go on; every later use of the list says so again.
    try {
        m_listModel->open(&m_station.MD_SQLite->QyListaProdutos());
    } catch (const DatabaseError& e) {
        showError(e.message());
    }
    m_timer1->start();
}

// Covers both orders of start-up. If the timer has already fired without the services, the choice
// is made up for now, from the event loop, so that the dialog does not open inside the caller's
// own start-up code.
void TMenuPrincipalForm1::setComum(ModuloDados_Comum* comum)
{
    m_comum = comum;
    if (m_comum && m_printerChoicePending)
        QTimer::singleShot(0, this, &TMenuPrincipalForm1::Timer1Timer);
}

// Asks for the printer at most once. It may also be called directly before the timer fires, so the
// timer is stopped first.
void TMenuPrincipalForm1::Timer1Timer()
{
    m_timer1->stop();
    if (m_printerChoiceDone)
        return;
    // The dialog belongs to the shared services, which start-up makes after this screen.
    if (!m_comum) {
        m_printerChoicePending = true;
        return;
    }
    m_printerChoicePending = false;
    // Set before the dialog opens, so a call that arrives while it is up returns at once. An empty
    // name, too, counts as asked and leaves the session's printer unchanged.
    m_printerChoiceDone = true;
    const QString name = m_comum->choosePrinter(this, m_station.ui());
    if (name.isEmpty())
        return;
    m_station.session.PrinterName = name;
    m_station.labels.setPrinter(QStringLiteral("Impressora: ") + name);
}

// Shows the price table as a modal form over an overlay that covers this window, and returns when
// it is closed.
void TMenuPrincipalForm1::Image1Click()
{
    // m_tabPrecos is set only after the overlay is up and the form constructed; m_opening closes
    // that gap, so a second F10 or click cannot open another table.
    if (m_tabPrecos || m_opening)
        return;
    m_opening = true;
    auto* overlay = new TTransparenciaForm1(this);
    overlay->setGeometry(geometry());
    overlay->show();
    auto* form = new TTabPrecosForm1(m_station, this);
    m_tabPrecos = form;
    form->exec();
    // Cleared before the form is deleted, so nobody can pick up a pointer to a form that is gone.
    m_tabPrecos = nullptr;
    delete form;
    delete overlay;
    m_opening = false;
}

// Recomputes the total and moves the cursor to the row whose id recompute returns, keeping the
// current column, or column 0 when no cell is current. An id that is not in the list leaves the
// cursor where it is.
void TMenuPrincipalForm1::Image2Click()
{
    commitPendingEdit();
    try {
        const qint64 last = RunningTotal::recompute(m_station, m_ui);
        const int row = m_listModel->rowOf(last);
        if (row >= 0)
            m_grid->setCurrentIndex(m_listModel->index(
                row, m_grid->currentIndex().column() < 0 ? 0 : m_grid->currentIndex().column()));
    } catch (const DatabaseError& e) {
        showError(e.message());
    }
}

// Called at the start of actions that read or change the list, so that they work with the typed
// value. A refusal by the delegate is not shown before this returns, because that connection is
// queued.
void TMenuPrincipalForm1::commitPendingEdit()
{
    // The panels take no focus, so a price still being typed would stay in its editor and
    // be lost: it counts, as if Enter had been pressed.
    QWidget* editor = m_grid->indexWidget(m_grid->currentIndex());
    // indexWidget gives the editor open on the current cell, or null when nothing is being edited.
    if (!editor)
        return;
    QAbstractItemDelegate* delegate = m_grid->itemDelegate();
    // The delegate's own signals are sent, so the view stores the value and closes the editor just
    // as after a normal edit. The commit must come first, while the editor still holds the text;
    // NoHint keeps the cursor in its cell.
    Q_EMIT delegate->commitData(editor);
    Q_EMIT delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void TMenuPrincipalForm1::Image5Click()
{
    if (onOpcoes)
        onOpcoes();
    else
        m_ui.message(opcoesPlaceholderText());
}

// With no current cell it falls back to row 0, so "Excluir Item" then applies to the first row.
qint64 TMenuPrincipalForm1::currentRowId() const
{
    const QModelIndex current = m_grid->currentIndex();
    return m_listModel->rowId(current.isValid() ? current.row() : 0);
}

// Without a local store there is no list to remove from, and the click does nothing.
void TMenuPrincipalForm1::Panel14Click()
{
    commitPendingEdit();
    if (!m_station.MD_SQLite)
        return;
    try {
        ItemRemoval::removeItem(m_station, m_ui, currentRowId());
    } catch (const DatabaseError& e) {
        showError(e.message());
    }
}

// The pending price is committed before the handler runs, so whatever concludes the sale finds it
// in the list.
void TMenuPrincipalForm1::Panel15Click()
{
    commitPendingEdit();
    if (onConcluir)
        onConcluir();
    else
        m_ui.message(concluirPlaceholderText());
}

void TMenuPrincipalForm1::PanelCloseClick()
{
    // At once: the list is left as it is (the next start empties it).
    if (terminateApplication)
        terminateApplication();
}

void TMenuPrincipalForm1::PanelMinimizeClick() { showMinimized(); }

// Empties the item list and closes the product query and the list model. A failed delete is
// reported but does not keep the window open, and both data modules are tested for null because
// the store may not have started.
void TMenuPrincipalForm1::closeEvent(QCloseEvent* event)
{
    if (m_station.MD_SQLite) {
        try {
            m_station.MD_SQLite->QyListaProdutos().deleteAll();
        } catch (const DatabaseError& e) {
            showError(e.message());
        }
    }
    if (m_station.MD)
        m_station.MD->ZQyCadProdutos.close();
    m_listModel->close();
    event->accept();
}

void TMenuPrincipalForm1::showError(const QString& message) { m_ui.error(message); }

// Returns true when the key has been dealt with, and eventFilter then keeps it from the grid;
// false leaves it to the table's usual handling, such as moving the cursor or starting an edit.
bool TMenuPrincipalForm1::gridKey(QKeyEvent* key)
{
    const int row = m_grid->currentIndex().isValid() ? m_grid->currentIndex().row() : -1;
    const bool onNewRow = row >= 0 && m_listModel->isNewRow(row);
    if (key->key() == Qt::Key_Delete && (key->modifiers() & Qt::ControlModifier)) {
        if (row < 0)
            return true;
        // The row being added is dropped through the model without a question; the confirmation
        // and the delete by row id are for the other rows.
        if (onNewRow) {
            m_listModel->cancelNewRow();
            return true;
        }
        if (m_ui.confirm(QStringLiteral("Delete record?"))) {
            try {
                m_station.MD_SQLite->QyListaProdutos().remove(m_listModel->rowId(row));
            } catch (const DatabaseError& e) {
                showError(e.message());
            }
        }
        // Consumed also when the answer is no or the delete fails, so the grid does not act on the
        // key as well.
        return true;
    }
    // In an empty list row is -1 and the row count less 1 is also -1, so Down starts the first
    // item. With three rows it does so from row 2 only; from row 1 it just moves. On a row already
    // being added, Down goes to the grid.
    const bool lastRow = row == m_listModel->rowCount() - 1;
    if (key->key() == Qt::Key_Insert || (key->key() == Qt::Key_Down && (lastRow || row < 0) && !onNewRow)) {
        if (!m_listModel->isOpen())
            return true;
        const int newRow = m_listModel->startNewRow();
        // The cursor goes to the description column, where typing the new item begins.
        m_grid->setCurrentIndex(m_listModel->index(newRow, ListaProdutosModel::Descricao));
        return true;
    }
    if (key->key() == Qt::Key_Escape && onNewRow) {
        m_listModel->cancelNewRow();
        return true;
    }
    return false;
}

bool TMenuPrincipalForm1::eventFilter(QObject* watched, QEvent* event)
{
    // The resize is only observed, so the panel still receives it; a key press is held back when
    // gridKey has used it.
    if (watched == m_panel10 && event->type() == QEvent::Resize)
        Panel10Resize();
    if (watched == m_grid && event->type() == QEvent::KeyPress && gridKey(static_cast<QKeyEvent*>(event)))
        return true;
    return QWidget::eventFilter(watched, event);
}
