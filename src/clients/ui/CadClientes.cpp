/*
 * Builds the client registration dialog and runs its checks, postal-code lookup and saving. A
 * table of address cells drives the three address tabs: it creates and places their fields and
 * maps them to an entry. Leaving a document field queues its check through the event filter; a
 * save first runs the check of the field still in focus, then tests the texts, collects an entry
 * and hands it to the recorder with the tab on view. The lookup also works on the tab on view. Tab
 * index, enum value and position in m_tabs must agree, because the code converts freely between
 * them.
 */
#include "clients/ui/CadClientes.h"

#include "clients/CadClientesCepLookup.h"
#include "clients/CadClientesChecks.h"
#include "clients/ui/MaskEdit.h"
#include "clients/ui/MensagemEspera.h"
#include "clients/ui/MensagemEsperaScope.h"
#include "station/ColumnWidths.h"
#include "station/Interaction.h"
#include "station/Station.h"
#include "station/StorableText.h"
#include "widgets/Colors.h"
#include "widgets/UpperCaseValidator.h"
#include "widgets/WidgetLook.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kClients = QStringLiteral("CadClientes");

// The table each address tab writes to.
QString tableOf(CadClientesEntry::Tab tab)
{
    switch (tab) {
    case CadClientesEntry::Cobranca:
        return QStringLiteral("CadClientesCob");
    case CadClientesEntry::Entrega:
        return QStringLiteral("CadClientesEnt");
    // The invoice address has no table of its own: it shares the client's table, where
    // buildAddressTab looks its columns up with the suffix _NF.
    case CadClientesEntry::NotaFiscal:
        break;
    }
    return kClients;
}

QIcon magnifier()
{
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(30, 60, 110), 2.5));
    p.drawEllipse(QRectF(3, 3, 12, 12));
    p.setPen(QPen(QColor(30, 60, 110), 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(14, 14), QPointF(21, 21));
    return QIcon(pm);
}

QComboBox* comboBox(const QString& name, const QStringList& items, QWidget* parent)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    // This has to come before the validator and before callers use lineEdit(): a combo box has no
    // line edit until it is editable. NoInsert then lets typed text stand as the current text
    // without adding it to the list.
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->addItems(items);
    c->setValidator(new UpperCaseValidator(c));
    return c;
}

}

TCadClientesForm1::TCadClientesForm1(
    Station& station, Interaction& ui, QNetworkAccessManager& network, QWidget* parent)
    : ChromeDialog(QStringLiteral("Cadastro de Clientes"), QSize(755, 538), Drag::OnPress, parent)
    , m_station(station)
    , m_ui(ui)
    , m_network(network)
    , m_recorder(station, ui)
{
    setObjectName(QStringLiteral("CadClientesForm1"));
    QWidget* b = body();
    QFont small = b->font();
    small.setPixelSize(11);
    b->setFont(small);
    auto* layout = new QVBoxLayout(b);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(3);
    layout->addWidget(buildStrip(b));
    layout->addWidget(buildIdentity(b));

    PageControl1 = new QTabWidget(b);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // The numbers are where each tab starts naming its fields. The first tab has 17 cells, Edit4
    // to Edit20; billing lacks the municipality code and so takes 16, Edit21 to Edit36; delivery
    // takes Edit37 to Edit53. Adding a cell to the table shifts these ranges, and the start
    // numbers must move with them or two fields will share a name.
    PageControl1->addTab(buildAddressTab(CadClientesEntry::NotaFiscal, 4, PageControl1),
        QStringLiteral("Endereço para Nota Fsical"));
    PageControl1->addTab(buildAddressTab(CadClientesEntry::Cobranca, 21, PageControl1),
        QStringLiteral("Endereço de Cobrança"));
    PageControl1->addTab(
        buildAddressTab(CadClientesEntry::Entrega, 37, PageControl1), QStringLiteral("Endereço de Entrega"));
    layout->addWidget(PageControl1, 1);

    auto* bar = new QHBoxLayout;
    SpeedButton11 = new QToolButton(b);
    SpeedButton11->setObjectName(QStringLiteral("SpeedButton11"));
    SpeedButton11->setIcon(magnifier());
    SpeedButton11->setIconSize(QSize(24, 24));
    SpeedButton11->setToolTip(QStringLiteral("Buscar o endereço pelo CEP"));
    SpeedButton11->setAutoRaise(true);
    SpeedButton11->setFocusPolicy(Qt::NoFocus);
    // Picture buttons show the pointer by shrinking their margins.
    SpeedButton11->setStyleSheet(
        QStringLiteral("QToolButton { padding: 2px; } QToolButton:hover { padding: 1px; }"));
    BitBtn1 = new QPushButton(QStringLiteral("Gravar"), b);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setMinimumSize(130, 30);
    // A click leaves the focus where it is (the field's exit check runs as part of the
    // write); Tab reaches the button, and Space or Enter on it writes.
    BitBtn1->setFocusPolicy(Qt::TabFocus);
    BitBtn1->setAutoDefault(true);
    bar->addWidget(SpeedButton11);
    bar->addStretch(1);
    bar->addWidget(BitBtn1);
    layout->addLayout(bar);

    // The connections wait until the tabs are built, since buildAddressTab creates the delivery
    // tab's document fields and both clear buttons.
    connect(MaskEdit2, &QLineEdit::textChanged, this, &TCadClientesForm1::MaskEdit2Change);
    connect(MaskEdit3, &QLineEdit::textChanged, this, &TCadClientesForm1::MaskEdit3Change);
    connect(m_tabs[2].cpf, &QLineEdit::textChanged, this, &TCadClientesForm1::MaskEdit5Change);
    connect(m_tabs[2].cnpj, &QLineEdit::textChanged, this, &TCadClientesForm1::MaskEdit6Change);
    connect(BitBtn1, &QPushButton::clicked, this, &TCadClientesForm1::BitBtn1Click);
    connect(SpeedButton11, &QToolButton::clicked, this, &TCadClientesForm1::SpeedButton11Click);
    connect(SpeedButton12, &QToolButton::clicked, this, &TCadClientesForm1::SpeedButton12Click);
    connect(SpeedButton13, &QToolButton::clicked, this, &TCadClientesForm1::SpeedButton13Click);
    // These are the five fields that exitCheckOf knows. A field needs both entries: without the
    // filter its leaving goes unseen, and without the lookup entry no check is found for it.
    for (QWidget* w : { static_cast<QWidget*>(MaskEdit2), static_cast<QWidget*>(MaskEdit3),
             static_cast<QWidget*>(m_tabs[0].uf), static_cast<QWidget*>(m_tabs[2].cpf),
             static_cast<QWidget*>(m_tabs[2].cnpj) })
        w->installEventFilter(this);

    // Entry order: the strip, the identity block as the salesperson fills it, then each tab
    // top to bottom.
    QList<QWidget*> order { ComboBox4, MaskEdit7, Edit1, MaskEdit1, ComboBox1, MaskEdit3, Edit2, MaskEdit2,
        Edit69, Edit3 };
    for (const AddressFields& t : m_tabs)
        for (QLineEdit* w : tabFields(t))
            order << w;
    order << BitBtn1;
    // Each call links one widget to its predecessor, so the pairs must be set from first to last
    // to form a single chain. The lookup and clear buttons take no focus and are left out.
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    FormCreate();
}

// Each row gives the field in AddressFields, the value in CadClientesAddress, caption, column
// name, own length limit, then line, column and span in the grid. Row order matters: it sets the
// numbering of the field names, the Tab order and the order in which storable tests the texts. The
// last row must also lie on the lowest grid line, because buildAddressTab takes the position of
// the clear button from it.
const std::array<TCadClientesForm1::AddressCell, 17> TCadClientesForm1::kAddressCells { {
    { &AddressFields::uf, &CadClientesAddress::uf, "UF", "UF", 0, 0, 0, 1 },
    { &AddressFields::cep, &CadClientesAddress::cep, "Cep", "CEP", 8, 0, 1, 1 },
    { &AddressFields::endereco, &CadClientesAddress::endereco, "Endereço", "ENDERECO", 50, 0, 2, 3 },
    { &AddressFields::numero, &CadClientesAddress::numero, "Número", "NUMERO", 0, 0, 5, 1 },
    { &AddressFields::complemento, &CadClientesAddress::complemento, "Complemento", "COMPLEMENTO", 20, 1, 0,
        2 },
    { &AddressFields::bairro, &CadClientesAddress::bairro, "Bairro", "BAIRRO", 0, 1, 2, 2 },
    { &AddressFields::cidade, &CadClientesAddress::cidade, "Município", "CIDADE", 0, 1, 4, 1 },
    { &AddressFields::codMunicipio, &CadClientesAddress::codMunicipio, "Código Município", "CODMUNICIPIO", 0,
        1, 5, 1 },
    { &AddressFields::ddd1, &CadClientesAddress::ddd1, "DDD (1)", "DDD1", 0, 2, 0, 1 },
    { &AddressFields::fone1, &CadClientesAddress::fone1, "Telefone (1)", "FONE1", 0, 2, 1, 1 },
    { &AddressFields::ramal1, &CadClientesAddress::ramal1, "Ramal (1)", "RAMAL1", 0, 2, 2, 1 },
    { &AddressFields::ddd2, &CadClientesAddress::ddd2, "DDD (2)", "DDD2", 0, 2, 3, 1 },
    { &AddressFields::fone2, &CadClientesAddress::fone2, "Telefone (2)", "FONE2", 0, 2, 4, 1 },
    { &AddressFields::ramal2, &CadClientesAddress::ramal2, "Ramal (2)", "RAMAL2", 0, 2, 5, 1 },
    { &AddressFields::dddFax, &CadClientesAddress::dddFax, "DDD Fax", "DDDFAX", 0, 3, 0, 1 },
    { &AddressFields::fax, &CadClientesAddress::fax, "Fax", "FAX", 0, 3, 1, 1 },
    { &AddressFields::ramalFax, &CadClientesAddress::ramalFax, "Ramal Fax", "RAMALFAX", 0, 3, 2, 1 },
} };

QList<QLineEdit*> TCadClientesForm1::tabFields(const AddressFields& f)
{
    QList<QLineEdit*> fields { f.nome, f.cpf, f.cnpj, f.inscEstadual };
    for (const AddressCell& cell : kAddressCells)
        fields << f.*cell.field;
    // Not every tab has every field: the name and document fields exist on the delivery tab only,
    // and billing has no municipality code. Those pointers are expected to be null and are dropped
    // here, so callers can use each returned field without a test.
    fields.removeAll(nullptr);
    return fields;
}

QLineEdit* TCadClientesForm1::textField(const QString& name, int maxLength, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    UpperCaseValidator::install(e);
    // A limit of zero or less leaves the line edit at Qt's own default length.
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    return e;
}

void TCadClientesForm1::place(
    QGridLayout* grid, int row, int column, int span, const QString& label, QWidget* field)
{
    auto* cell = new QVBoxLayout;
    cell->setSpacing(1);
    cell->addWidget(boldCaption(label, field->parentWidget()));
    cell->addWidget(field);
    grid->addLayout(cell, row, column, 1, span);
    // storable looks the caption up here to name the field in its refusal message, so a field that
    // it tests has to be registered.
    m_captions.insert(field, label);
}

QWidget* TCadClientesForm1::buildStrip(QWidget* parent)
{
    auto* strip = new QWidget(parent);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(boldCaption(QStringLiteral("Status do Cliente"), strip));
    ComboBox4 = comboBox(
        QStringLiteral("ComboBox4"), { QStringLiteral("ATIVO"), QStringLiteral("INATIVO") }, strip);
    ComboBox4->setMinimumWidth(140);
    ComboBox4->lineEdit()->setMaxLength(
        ColumnWidths::of(QStringLiteral("CadClientesStatus"), QStringLiteral("STATUS")));
    // This combo box sits in a plain row and does not go through place, so its caption is
    // registered by hand for storable.
    m_captions.insert(ComboBox4, QStringLiteral("Status do Cliente"));
    row->addWidget(ComboBox4);
    row->addSpacing(20);
    row->addWidget(boldCaption(QStringLiteral("Data do Cadastro"), strip));
    MaskEdit7 = new MaskEdit(MaskEdit::Layout::Date, strip);
    MaskEdit7->setObjectName(QStringLiteral("MaskEdit7"));
    MaskEdit7->setFixedWidth(90);
    row->addWidget(MaskEdit7);
    row->addStretch(1);
    return strip;
}

QWidget* TCadClientesForm1::buildIdentity(QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(2);
    auto limit = [](const char* column) { return ColumnWidths::of(kClients, QLatin1String(column)); };
    Edit1 = textField(QStringLiteral("Edit1"), limit("NOME"), box);
    Edit2 = textField(QStringLiteral("Edit2"), limit("FANTASIA"), box);
    MaskEdit2 = new MaskEdit(MaskEdit::Layout::Cpf, box);
    MaskEdit2->setObjectName(QStringLiteral("MaskEdit2"));
    MaskEdit3 = new MaskEdit(MaskEdit::Layout::Cnpj, box);
    MaskEdit3->setObjectName(QStringLiteral("MaskEdit3"));
    MaskEdit1 = textField(QStringLiteral("MaskEdit1"), limit("INSCESTADUAL"), box);
    ComboBox1 = comboBox(QStringLiteral("ComboBox1"),
        { QStringLiteral("1-CONTRIBUINTE DE ICMS"), QStringLiteral("2-CONTRIBUINTE ISENTO"),
            QStringLiteral("9-NÃO CONTRIBUINTE") },
        box);
    ComboBox1->lineEdit()->setMaxLength(limit("INDINSCESTADUAL"));
    Edit3 = textField(QStringLiteral("Edit3"), limit("INSCSUFRAMA"), box);
    Edit69 = textField(QStringLiteral("Edit69"), limit("INSCMUNICIPAL"), box);
    place(grid, 0, 0, 2, QStringLiteral("Nome / Razão Social"), Edit1);
    place(grid, 0, 2, 1, QStringLiteral("Insc. Estadual"), MaskEdit1);
    place(grid, 0, 3, 1, QStringLiteral("Indicador da I.E."), ComboBox1);
    place(grid, 1, 0, 1, QStringLiteral("CNPJ"), MaskEdit3);
    place(grid, 1, 1, 2, QStringLiteral("Nome de Fantasia"), Edit2);
    place(grid, 1, 3, 1, QStringLiteral("CPF"), MaskEdit2);
    place(grid, 2, 0, 1, QStringLiteral("Insc. Municipal"), Edit69);
    place(grid, 2, 1, 1, QStringLiteral("Insc. Suframa"), Edit3);
    for (int c = 0; c < 4; ++c)
        grid->setColumnStretch(c, 1);
    return box;
}

QWidget* TCadClientesForm1::buildAddressTab(CadClientesEntry::Tab tab, int firstEdit, QWidget* parent)
{
    auto* page = new QWidget(parent);
    page->setObjectName(QStringLiteral("TabSheet%1").arg(int(tab) + 1));
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setVerticalSpacing(2);
    AddressFields& f = m_tabs[size_t(tab)];
    const QString table = tableOf(tab);
    // Finds the length limit for a column of this tab's table. For the postal code, the first tab
    // asks for CEP_NF of CadClientes and the billing tab for CEP of CadClientesCob, both with the
    // table row's own limit of 8.
    auto limit = [&](const char* column, int ownLimit = 0) {
        const QString suffix = tab == CadClientesEntry::NotaFiscal ? QStringLiteral("_NF") : QString();
        return ColumnWidths::fieldLimit(table, QLatin1String(column) + suffix, ownLimit);
    };
    int n = firstEdit;
    int row = 0;
    // Only the delivery address carries a name and documents of its own. They take the first grid
    // line, which moves the address cells down by one.
    if (tab == CadClientesEntry::Entrega) {
        f.nome = textField(QStringLiteral("Edit67"), limit("NOME"), page);
        f.cpf = new MaskEdit(MaskEdit::Layout::Cpf, page);
        f.cpf->setObjectName(QStringLiteral("MaskEdit5"));
        f.cnpj = new MaskEdit(MaskEdit::Layout::Cnpj, page);
        f.cnpj->setObjectName(QStringLiteral("MaskEdit6"));
        f.inscEstadual = textField(QStringLiteral("MaskEdit8"), limit("INSCESTADUAL"), page);
        place(grid, row, 0, 3, QStringLiteral("Nome / Razão Social"), f.nome);
        place(grid, row, 3, 1, QStringLiteral("CPF"), f.cpf);
        place(grid, row, 4, 1, QStringLiteral("CNPJ"), f.cnpj);
        place(grid, row, 5, 1, QStringLiteral("Insc. Estadual"), f.inscEstadual);
        ++row;
    }
    // The fields are numbered in entry order; the billing address has no municipality code.
    for (const AddressCell& cell : kAddressCells) {
        // The skipped pointer stays null on the billing tab, and the number is not used up either,
        // since n advances only when a field is created. The placing loop, tabFields, entry and
        // the lookup all rely on that null.
        if (cell.field != &AddressFields::codMunicipio || tab != CadClientesEntry::Cobranca)
            f.*cell.field
                = textField(QStringLiteral("Edit%1").arg(n++), limit(cell.dbColumn, cell.maxLength), page);
    }
    for (const AddressCell& cell : kAddressCells) {
        if (QLineEdit* field = f.*cell.field)
            place(grid, row + cell.line, cell.column, cell.span, QString::fromUtf8(cell.caption), field);
    }
    // Moves to the line of the last cells: 0 + 3 = 3 on the first two tabs, 1 + 3 = 4 on delivery.
    // The fax cells fill only columns 0 to 2 there, which leaves column 5 free for the clear
    // button. The stretch goes to the line below, so spare height gathers under the fields.
    row += kAddressCells.back().line;
    for (int c = 0; c < 6; ++c)
        grid->setColumnStretch(c, 1);
    grid->setRowStretch(row + 1, 1);

    if (tab != CadClientesEntry::NotaFiscal) {
        auto* clear = new QToolButton(page);
        clear->setObjectName(tab == CadClientesEntry::Cobranca ? QStringLiteral("SpeedButton12")
                                                               : QStringLiteral("SpeedButton13"));
        clear->setText(QStringLiteral("Limpar"));
        clear->setAutoRaise(true);
        clear->setFocusPolicy(Qt::NoFocus);
        clear->setToolTip(tab == CadClientesEntry::Cobranca
                ? QStringLiteral("Limpa todos os campos do endereço de cobrança")
                : QStringLiteral("Limpa todos os campos do endereço de entrega"));
        grid->addWidget(clear, row, 5, Qt::AlignRight | Qt::AlignBottom);
        (tab == CadClientesEntry::Cobranca ? SpeedButton12 : SpeedButton13) = clear;
    }
    return page;
}

void TCadClientesForm1::FormCreate()
{
    PageControl1->setCurrentIndex(0);
    SpeedButton11->setEnabled(true);
}

void TCadClientesForm1::showEvent(QShowEvent* event)
{
    ChromeDialog::showEvent(event);
    FormShow();
}

void TCadClientesForm1::FormShow() { Reset(); }

void TCadClientesForm1::clearTab(CadClientesEntry::Tab tab)
{
    for (QLineEdit* w : tabFields(m_tabs[size_t(tab)]))
        w->clear();
}

void TCadClientesForm1::Reset()
{
    // An editable combo box holds its typed text apart from the selected item, so both are reset.
    ComboBox1->setCurrentIndex(-1);
    ComboBox1->setEditText(QString());
    ComboBox4->setEditText(QStringLiteral("ATIVO"));
    for (QLineEdit* w : { Edit1, Edit2, static_cast<QLineEdit*>(MaskEdit2),
             static_cast<QLineEdit*>(MaskEdit3), MaskEdit1, Edit3, Edit69 })
        w->clear();
    for (int t = 0; t < 3; ++t)
        clearTab(CadClientesEntry::Tab(t));
    // The date field is not among those cleared above because it gets a new value here: today's
    // date as the recorder gives it.
    MaskEdit7->setText(CadClientesRecorder::dateText(m_recorder.today()));
    PageControl1->setCurrentIndex(0);
    Edit1->setFocus();
}

void TCadClientesForm1::MaskEdit2Change()
{
    // Only a change made while the field has focus, such as typing, empties the other document.
    // The focus test also stops an echo: clearing MaskEdit3 fires MaskEdit3Change, which would
    // otherwise clear the CPF being typed. Values set by Reset while the focus is elsewhere pass
    // without effect.
    if (!MaskEdit2->hasFocus())
        return;
    MaskEdit3->clear();
    Edit3->clear();
}

void TCadClientesForm1::MaskEdit3Change()
{
    if (MaskEdit3->hasFocus())
        MaskEdit2->clear();
}

void TCadClientesForm1::MaskEdit5Change()
{
    // The delivery tab keeps its CPF and CNPJ exclusive in the same way, with the focus test again
    // preventing the two handlers from clearing each other in turn.
    if (m_tabs[2].cpf->hasFocus())
        m_tabs[2].cnpj->clear();
}

void TCadClientesForm1::MaskEdit6Change()
{
    if (m_tabs[2].cnpj->hasFocus())
        m_tabs[2].cpf->clear();
}

void TCadClientesForm1::focusOnFirstTab(QWidget* field)
{
    // The field lies on the first tab, which must be on view to take the focus.
    PageControl1->setCurrentIndex(0);
    field->setFocus(Qt::OtherFocusReason);
}

// Returns true when a save may go on: the number raises no doubt, or the user accepts it at the
// question. Accepting moves the entry on to the UF of the first tab; declining returns to the CPF
// and gives false, which makes BitBtn1Click stop. When the check runs because the field was left,
// the result is ignored and only the focus move counts.
bool TCadClientesForm1::MaskEdit2Exit()
{
    if (!CadClientesChecks::cpfIsDoubtful(MaskEdit2->maskedText()))
        return true;
    if (m_ui.confirm(CadClientesChecks::CpfQuestion)) {
        focusOnFirstTab(m_tabs[0].uf);
        return true;
    }
    MaskEdit2->setFocus(Qt::OtherFocusReason);
    return false;
}

bool TCadClientesForm1::MaskEdit3Exit()
{
    if (!CadClientesChecks::cnpjIsDoubtful(MaskEdit3->maskedText()))
        return true;
    if (m_ui.confirm(CadClientesChecks::CnpjQuestion)) {
        Edit3->setFocus(Qt::OtherFocusReason);
        return true;
    }
    MaskEdit3->setFocus(Qt::OtherFocusReason);
    return false;
}

// Hangs on the UF, which is Edit4 because the first tab's numbering starts at 4, and not on the
// registration itself: the rules depend on the state, which is entered later. For the same reason
// declining sends the focus back to MaskEdit1, the registration, and not to the UF just left.
bool TCadClientesForm1::Edit4Exit()
{
    if (!CadClientesChecks::ieIsDoubtful(MaskEdit1->text(), m_tabs[0].uf->text()))
        return true;
    if (m_ui.confirm(CadClientesChecks::IeQuestion)) {
        focusOnFirstTab(m_tabs[0].cep);
        return true;
    }
    MaskEdit1->setFocus(Qt::OtherFocusReason);
    return false;
}

// On the delivery tab a doubtful document only brings a message. The result is true in both cases,
// so this check never holds up a save.
bool TCadClientesForm1::MaskEdit5Exit()
{
    if (CadClientesChecks::cpfIsDoubtful(m_tabs[2].cpf->maskedText()))
        m_ui.message(CadClientesChecks::CpfMessage);
    return true;
}

bool TCadClientesForm1::MaskEdit6Exit()
{
    if (CadClientesChecks::cnpjIsDoubtful(m_tabs[2].cnpj->maskedText()))
        m_ui.message(CadClientesChecks::CnpjMessage);
    return true;
}

TCadClientesForm1::ExitCheck TCadClientesForm1::exitCheckOf(const QObject* field) const
{
    const std::pair<const QObject*, ExitCheck> checks[] = {
        { MaskEdit2, &TCadClientesForm1::MaskEdit2Exit },
        { MaskEdit3, &TCadClientesForm1::MaskEdit3Exit },
        { m_tabs[0].uf, &TCadClientesForm1::Edit4Exit },
        { m_tabs[2].cpf, &TCadClientesForm1::MaskEdit5Exit },
        { m_tabs[2].cnpj, &TCadClientesForm1::MaskEdit6Exit },
    };
    for (const auto& [watched, check] : checks)
        if (watched == field)
            return check;
    // Null stands for a field without a check. A null argument ends here too, so pendingExitCheck
    // can pass focusWidget() without testing it.
    return nullptr;
}

void TCadClientesForm1::afterExit(ExitCheck check)
{
    // The check may open a question or move the focus, so it waits until the current focus change
    // has been fully handled; doing so inside the FocusOut event would interfere with that change.
    // With this as the context object the call is dropped if the dialog is destroyed first, and
    // the visibility test drops it if the dialog was closed meanwhile.
    QTimer::singleShot(0, this, [this, check] {
        if (isVisible())
            (this->*check)();
    });
}

bool TCadClientesForm1::pendingExitCheck()
{
    // A click on the save button takes no focus, so the field being edited has not been left and
    // its check has not run yet. When the button was reached with Tab, it has the focus itself, no
    // check is found and the save goes on.
    const ExitCheck check = exitCheckOf(focusWidget());
    if (!check)
        return true;
    // The check moves the focus on (or back): that is no second leaving of the field.
    m_checkingOnSave = true;
    const bool goOn = (this->*check)();
    m_checkingOnSave = false;
    return goOn;
}

// Tests the texts that belong to the tab on view, the one that BitBtn1Click passes to the
// recorder. The client's own fields are added only on the first tab, so a refusable name does not
// hold up a save made from the billing or delivery tab. The first refusal ends the loop, and its
// field gets the focus after the message.
bool TCadClientesForm1::storable()
{
    const auto tab = CadClientesEntry::Tab(PageControl1->currentIndex());
    QList<QWidget*> fields;
    if (tab == CadClientesEntry::NotaFiscal)
        fields = { ComboBox4, Edit1, MaskEdit1, ComboBox1, Edit2, Edit69, Edit3 };
    for (QLineEdit* w : tabFields(m_tabs[size_t(tab)]))
        fields << w;
    for (QWidget* w : fields) {
        auto* combo = qobject_cast<QComboBox*>(w);
        // The cast holds because the list contains only combo boxes and line edits; another kind
        // of widget would need its own branch here.
        const QString text = combo ? combo->currentText() : static_cast<QLineEdit*>(w)->text();
        const QString refusal = StorableText::refusal(m_captions.value(w), text);
        if (!refusal.isEmpty()) {
            m_ui.message(refusal);
            w->setFocus(Qt::OtherFocusReason);
            return false;
        }
    }
    return true;
}

bool TCadClientesForm1::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        // Only a move to another field of this screen counts as leaving: a message box or
        // another window taking the focus does not.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && !m_checkingOnSave) {
            if (const ExitCheck check = exitCheckOf(watched))
                afterExit(check);
        }
    }
    // The filter only watches: the event still goes to the base class, and the field handles its
    // loss of focus as usual.
    return ChromeDialog::eventFilter(watched, event);
}

// Collects all three tabs, not just the one on view, and leaves it to the recorder's tab argument
// to say which is being saved. Document numbers and the date are taken through maskedText, the
// same form that the checks receive.
CadClientesEntry TCadClientesForm1::entry() const
{
    CadClientesEntry e;
    e.status = ComboBox4->currentText();
    e.dataCadastro = MaskEdit7->maskedText();
    e.nome = Edit1->text();
    e.fantasia = Edit2->text();
    e.cpf = MaskEdit2->maskedText();
    e.cnpj = MaskEdit3->maskedText();
    e.inscEstadual = MaskEdit1->text();
    e.indInscEstadual = ComboBox1->currentText();
    e.inscSuframa = Edit3->text();
    e.inscMunicipal = Edit69->text();
    for (size_t i = 0; i < m_tabs.size(); ++i) {
        const AddressFields& f = m_tabs[i];
        CadClientesAddress& a = e.tabs[i];
        // A field that the tab does not have gives an empty text, such as the municipality code of
        // the billing address.
        auto read = [](const QLineEdit* w) { return w ? w->text() : QString(); };
        a.nome = read(f.nome);
        a.cpf = f.cpf ? f.cpf->maskedText() : QString();
        a.cnpj = f.cnpj ? f.cnpj->maskedText() : QString();
        a.inscEstadual = read(f.inscEstadual);
        for (const AddressCell& cell : kAddressCells)
            a.*cell.value = read(f.*cell.field);
    }
    return e;
}

void TCadClientesForm1::BitBtn1Click()
{
    if (!pendingExitCheck() || !storable())
        return;
    CadClientesEntry e = entry();
    const QString dateBefore = e.dataCadastro;
    const auto outcome = m_recorder.gravar(CadClientesEntry::Tab(PageControl1->currentIndex()), e);
    // gravar can change the date in the entry it is given, and the field then shows the new one
    // whatever the outcome. This must stay ahead of the switch: after Reset it would overwrite the
    // fresh date of the next entry.
    if (e.dataCadastro != dateBefore)
        MaskEdit7->setText(e.dataCadastro);
    switch (outcome) {
    case CadClientesRecorder::Outcome::Written:
        // Clears the client's fields and all three tabs, then returns to the first tab for the
        // next client.
        Reset();
        break;
    case CadClientesRecorder::Outcome::NoClient:
        PageControl1->setCurrentIndex(0);
        break;
    // In these cases everything typed stays on screen, so the user can correct it or try again.
    case CadClientesRecorder::Outcome::Refused:
    case CadClientesRecorder::Outcome::Failed:
    case CadClientesRecorder::Outcome::Cancelled:
        break;
    }
}

void TCadClientesForm1::SpeedButton11Click()
{
    const auto tab = CadClientesEntry::Tab(PageControl1->currentIndex());
    AddressFields& f = m_tabs[size_t(tab)];
    const QString cep = f.cep->text();
    CadClientesCepLookup lookup(m_station, m_ui, m_network);
    // A refusal here ends the click before the wait window appears or a request is made.
    if (!lookup.begin(tab, cep))
        return;
    // Only a positive value replaces the time limit that the lookup already has.
    if (m_cepTimeoutMs > 0)
        lookup.setTimeoutMs(m_cepTimeoutMs);
    std::optional<CepAddress> address;
    {
        // The inner block limits the wait window to the duration of fetch: it is gone before the
        // fields are filled, and also when fetch gives no address.
        MensagemEsperaScope wait(this);
        address = lookup.fetch(cep);
    }
    if (!address)
        return;
    // The answer goes through a blank record, and only the fields named below are copied from it.
    // Number, complement and telephones keep what was typed, and without an address nothing on the
    // tab changes.
    CadClientesAddress fields;
    CadClientesCepLookup::apply(tab, *address, fields);
    f.endereco->setText(fields.endereco);
    f.bairro->setText(fields.bairro);
    f.cidade->setText(fields.cidade);
    // setText cuts the text at the field's maximum length and does not consult its validator.
    // Filling in the UF this way does not start the registration check either, since that depends
    // on the focus leaving the field.
    f.uf->setText(fields.uf);
    if (f.codMunicipio)
        f.codMunicipio->setText(fields.codMunicipio);
}

void TCadClientesForm1::SpeedButton12Click() { clearTab(CadClientesEntry::Cobranca); }

void TCadClientesForm1::SpeedButton13Click() { clearTab(CadClientesEntry::Entrega); }

void TCadClientesForm1::keyPressEvent(QKeyEvent* event)
{
    // Escape does not close the screen (what is typed would be lost); "X" does.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    ChromeDialog::keyPressEvent(event);
}
