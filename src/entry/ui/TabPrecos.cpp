#include "entry/ui/TabPrecos.h"

#include "entry/PriceTable.h"
#include "entry/ProdutosModel.h"
#include "station/ColumnWidths.h"
#include "widgets/Colors.h"
#include "widgets/FittingHeaderView.h"
#include "widgets/ShrinkingColumn.h"
#include "widgets/UpperCaseValidator.h"
#include "widgets/WidgetLook.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace {

QFont tahoma(int pixels, bool bold = false)
{
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

// The look of the product grid's columns: the stock column red and bold, its title too.
class ProdutosLook : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (index.column() == ProdutosModel::QtdeAtual) {
            if (role == Qt::ForegroundRole)
                return QColor(Qt::red);
            if (role == Qt::FontRole)
                return tahoma(14, true);
        }
        if (role == Qt::ForegroundRole && index.column() != ProdutosModel::QtdeAtual)
            return QColor(Qt::black);
        return QIdentityProxyModel::data(index, role);
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && section == ProdutosModel::QtdeAtual) {
            if (role == Qt::ForegroundRole)
                return QColor(Qt::red);
            if (role == Qt::FontRole)
                return tahoma(14, true);
        }
        return QIdentityProxyModel::headerData(section, orientation, role);
    }
};

// The selection stays visible, in the colours of a focused grid, while the focus is in a
// search field. Drawn so rather than by a palette of the grid's own: the style's pixmap
// cache keys on the palette, and each window's new palette would add entries of its own
// at every opening of the price table, all day long.
class SelectionAlwaysActive : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem active(option);
        active.state |= QStyle::State_Active;
        QStyledItemDelegate::paint(painter, active, index);
    }
};

}

TTabPrecosForm1::TTabPrecosForm1(Station& station, QWidget* parent)
    : ChromeDialog(QStringLiteral("Tabela de Preços"), QSize(988, 750), Drag::None, parent, 16)
    , m_table(std::make_unique<PriceTable>(station))
{
    setObjectName(QStringLiteral("TabPrecosForm1"));
    m_model = &m_table->products();

    auto* body = new QVBoxLayout(this->body());
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);

    auto* strip = new QFrame(this->body());
    strip->setObjectName(QStringLiteral("PanelPesquisa"));
    strip->setFixedHeight(75);
    auto* stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(12, 8, 12, 10);
    stripLayout->setSpacing(16);
    // Each field takes at most what the product column it searches holds (the description
    // field less): a longer text can match nothing, and the database would refuse it.
    struct SearchField {
        const char* label;
        const char* name;
        int width;
        const char* column;
        int maxLength;
    };
    const SearchField searchFields[3] = { { "Código do Grupo", "Edit1", 119, "CODGRUPO", 0 },
        { "Código do Produto", "Edit2", 187, "CODPRODUTO", 0 },
        { "Descrição do Produto", "Edit3", 437, "DESCRICAO", 54 } };
    for (int i = 0; i < 3; ++i) {
        auto* column = new QVBoxLayout;
        column->setSpacing(3);
        auto* label = new QLabel(QString::fromUtf8(searchFields[i].label), strip);
        label->setObjectName(QStringLiteral("Label") + QString::number(i + 1));
        label->setFont(tahoma(14, true));
        auto* edit = new QLineEdit(strip);
        UpperCaseValidator::install(edit);
        edit->setObjectName(QString::fromLatin1(searchFields[i].name));
        // The description field narrows on a screen narrower than the window's design.
        if (i == 2)
            edit->setMinimumWidth(120);
        else
            edit->setFixedWidth(searchFields[i].width);
        edit->setMaximumWidth(searchFields[i].width);
        edit->setFont(tahoma(16));
        edit->setMaxLength(ColumnWidths::fieldLimit(
            QStringLiteral("CadProdutos"), QLatin1String(searchFields[i].column), searchFields[i].maxLength));
        edit->installEventFilter(this);
        m_edits[i] = edit;
        column->addWidget(label);
        column->addWidget(edit);
        stripLayout->addLayout(column, i == 2 ? 1 : 0);
    }
    stripLayout->addStretch(0);
    body->addWidget(strip);

    m_grid = new QTableView(this->body());
    FittingHeaderView::install(m_grid);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setFont(tahoma(14));
    auto* look = new ProdutosLook(m_grid);
    look->setSourceModel(m_model);
    m_grid->setModel(look);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setShowGrid(true);
    m_grid->verticalHeader()->setVisible(true);
    m_grid->verticalHeader()->setFixedWidth(12);
    m_grid->verticalHeader()->setDefaultSectionSize(22);
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->horizontalHeader()->setFont(tahoma(14));
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_grid->horizontalHeader()->setHighlightSections(false);
    const int widths[ProdutosModel::ColumnCount] = { 125, 488, 88, 133, 81 };
    for (int c = 0; c < ProdutosModel::ColumnCount; ++c)
        m_grid->setColumnWidth(c, widths[c]);
    // The window's body less its frame.
    ShrinkingColumn::install(m_grid, ProdutosModel::Descricao, 986);
    m_grid->setItemDelegate(new SelectionAlwaysActive(m_grid));
    fillHeaderStrips(m_grid, Colors::Body);
    m_grid->installEventFilter(this);
    connect(m_grid, &QTableView::doubleClicked, this, [this] { DBGrid1DblClick(); });
    connect(m_model, &ProdutosModel::resultShown, look, [this, look] {
        if (m_model->rowCount() > 0)
            m_grid->setCurrentIndex(look->index(0, 0));
    });
    body->addWidget(m_grid, 1);
}

// The grid and its look go before the models they show.
TTabPrecosForm1::~TTabPrecosForm1()
{
    delete m_grid;
    FormClose();
}

ProductSearch* TTabPrecosForm1::productSearch() const { return m_table->productSearch(); }

void TTabPrecosForm1::showEvent(QShowEvent* event)
{
    ChromeDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TTabPrecosForm1::FormShow()
{
    m_table->show();
    for (QLineEdit* edit : m_edits)
        edit->clear();
    m_edits[0]->setFocus();
}

void TTabPrecosForm1::FormClose() { m_table->close(); }

void TTabPrecosForm1::done(int result)
{
    FormClose();
    ChromeDialog::done(result);
}

void TTabPrecosForm1::EditKeyUp(ProductSearch::Field field)
{
    if (!m_table->search(field, m_edits[field]->text()))
        return;
    for (int i = 0; i < 3; ++i)
        if (i != field)
            m_edits[i]->clear();
}

int TTabPrecosForm1::currentRow() const
{
    const QModelIndex current = m_grid->currentIndex();
    return current.isValid() ? current.row() : 0;
}

void TTabPrecosForm1::DBGrid1DblClick() { m_table->enter(currentRow()); }

void TTabPrecosForm1::F9Pressed() { m_table->enterWithQuantity(currentRow()); }

bool TTabPrecosForm1::eventFilter(QObject* watched, QEvent* event)
{
    // The window sees Esc and F9 before its fields.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            reject();
            return true;
        }
        if (key->key() == Qt::Key_F9) {
            F9Pressed();
            return true;
        }
        for (int i = 0; i < 3; ++i)
            if (watched == m_edits[i])
                m_pressed[i].insert(key->key());
    }
    // A letter composed by an input method arrives without a key press of its own.
    if (event->type() == QEvent::InputMethod
        && !static_cast<QInputMethodEvent*>(event)->commitString().isEmpty()) {
        for (int i = 0; i < 3; ++i)
            if (watched == m_edits[i])
                m_composed[i] = true;
    }
    // Only a key typed in the field searches. The Enter that dismisses an error box is
    // pressed in the box and released here: searching on it would fail again and show
    // the box again, as often as the box is dismissed with Enter.
    if (event->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        for (int i = 0; i < 3; ++i) {
            if (watched != m_edits[i])
                continue;
            const bool typed = m_pressed[i].remove(key->key()) || m_composed[i];
            m_composed[i] = false;
            if (typed)
                EditKeyUp(ProductSearch::Field(i));
        }
    }
    return ChromeDialog::eventFilter(watched, event);
}
