/*
 * Searches the client list while the user types and ends with either a picked client or a request
 * to register one. Key releases in the two boxes start searches through m_search; its list model
 * fills the grid and signals back when a result is shown or has failed. The boxes are
 * alternatives, so typing in one clears the other. An OK pressed during a running search is kept
 * in m_okPending and replayed from the result signal.
 */
#include "clients/ui/LocalizarClientes.h"

#include "clients/LocalizarClientesModel.h"
#include "clients/ui/MaskEdit.h"
#include "station/Station.h"
#include "widgets/Colors.h"
#include "widgets/FittingHeaderView.h"
#include "widgets/ShrinkingColumn.h"
#include "widgets/UpperCaseValidator.h"
#include "widgets/WidgetLook.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

TLocalizarClientesForm1::TLocalizarClientesForm1(Station& station, Interaction& ui, QWidget* parent)
    : ChromeDialog(QStringLiteral("Localiza um Cliente"), QSize(1238, 494), Drag::OnMove, parent)
    , m_station(station)
    , m_search(station, ui)
{
    setObjectName(QStringLiteral("LocalizarClientesForm1"));
    QWidget* b = body();
    auto* layout = new QVBoxLayout(b);
    layout->setContentsMargins(10, 8, 10, 8);

    auto* fields = new QGridLayout;
    fields->addWidget(boldCaption(QStringLiteral("Nome / Razão Social"), b), 0, 0);
    fields->addWidget(boldCaption(QStringLiteral("CNPJ"), b), 0, 1);
    Edit1 = new QLineEdit(b);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    UpperCaseValidator::install(Edit1);
    fields->addWidget(Edit1, 1, 0);
    MaskEdit1 = new MaskEdit(MaskEdit::Layout::Cnpj, b);
    MaskEdit1->setObjectName(QStringLiteral("MaskEdit1"));
    MaskEdit1->setFixedWidth(180);
    fields->addWidget(MaskEdit1, 1, 1);
    fields->setColumnStretch(0, 1);
    layout->addLayout(fields);

    m_model = &m_search.list();
    DBGrid1 = new QTableView(b);
    FittingHeaderView::install(DBGrid1);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // The model must be set before the widths below, because the header has no sections to size
    // until the model supplies its columns.
    DBGrid1->setModel(m_model);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setHighlightSections(false);
    const auto& columns = LocalizarClientesModel::columns();
    for (int i = 0; i < columns.size(); ++i)
        DBGrid1->setColumnWidth(i, columns[i].width);
    // The window's body less its frame and margins; the name gives up what a narrower screen
    // lacks.
    ShrinkingColumn::install(DBGrid1, 2, 1216);
    layout->addWidget(DBGrid1, 1);

    auto* bar = new QHBoxLayout;
    SpeedButton1 = new QPushButton(QStringLiteral("Cadastrar"), b);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    // Without focus, a click here leaves the cursor in the box being typed in.
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    // Dialog buttons are auto-default unless told otherwise, and Enter in an edit box would then
    // click one of them.
    SpeedButton1->setAutoDefault(false);
    SpeedButton1->setMinimumSize(150, 34);
    BitBtn2 = new QPushButton(QStringLiteral("OK"), b);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setAutoDefault(false);
    BitBtn2->setMinimumSize(150, 34);
    bar->addWidget(SpeedButton1);
    bar->addStretch(1);
    bar->addWidget(BitBtn2);
    layout->addLayout(bar);

    connect(Edit1, &QLineEdit::textChanged, this, &TLocalizarClientesForm1::Edit1Change);
    connect(MaskEdit1, &QLineEdit::textChanged, this, &TLocalizarClientesForm1::MaskEdit1Change);
    connect(BitBtn2, &QPushButton::clicked, this, &TLocalizarClientesForm1::BitBtn2Click);
    connect(SpeedButton1, &QPushButton::clicked, this, &TLocalizarClientesForm1::SpeedButton1Click);
    // A result arrives positioned on its first row.
    connect(m_model, &LocalizarClientesModel::resultShown, this, [this] {
        // The row is selected before a pending OK runs, since BitBtn2Click reads the grid's
        // current row.
        if (m_model->rowCount() > 0)
            DBGrid1->setCurrentIndex(m_model->index(0, 0));
        // A result that is not current leaves the OK pending for a later one.
        if (m_okPending && m_search.listIsCurrent()) {
            // Cleared before the call because BitBtn2Click may set it again.
            m_okPending = false;
            BitBtn2Click();
        }
    });
    // Dropping the pending OK here keeps a later, unrelated result from closing the screen by
    // itself.
    connect(m_model, &LocalizarClientesModel::searchFailed, this, [this] { m_okPending = false; });
    Edit1->installEventFilter(this);
    MaskEdit1->installEventFilter(this);
    setTabOrder(Edit1, MaskEdit1);
}

void TLocalizarClientesForm1::showEvent(QShowEvent* event)
{
    ChromeDialog::showEvent(event);
    FormShow();
}

void TLocalizarClientesForm1::FormShow()
{
    // The old list goes first, then the texts. Both clears fire the change handlers, which ignore
    // an empty box, and no search starts because searches hang on key releases.
    m_search.closeList();
    Edit1->clear();
    MaskEdit1->clear();
    Edit1->setFocus();
}

void TLocalizarClientesForm1::Edit1Change()
{
    // textChanged also fires for changes made by code, so the focus test limits this to the user's
    // typing. With "12" in the CNPJ box, typing "A" here empties the CNPJ.
    if (Edit1->hasFocus() && !Edit1->text().isEmpty())
        MaskEdit1->clear();
}

void TLocalizarClientesForm1::MaskEdit1Change()
{
    // An emptiness test would not do here: a masked field's text keeps its separators even when
    // nothing is filled in.
    if (MaskEdit1->hasFocus() && MaskEdit1->holdsDigit())
        Edit1->clear();
}

// Any key released in the box ends up here, arrows and Shift included, so the same text can be
// handed to the search again. An emptied box starts no search.
void TLocalizarClientesForm1::Edit1KeyUp()
{
    if (Edit1->text().isEmpty())
        return;
    m_search.searchByName(Edit1->text());
}

void TLocalizarClientesForm1::MaskEdit1KeyUp()
{
    if (!MaskEdit1->holdsDigit())
        return;
    // The search gets separators and blanks in place: typing 12 passes "12.   .   /    -  ".
    m_search.searchByCnpj(MaskEdit1->maskedText());
}

void TLocalizarClientesForm1::BitBtn2Click()
{
    const QModelIndex current = DBGrid1->currentIndex();
    // With no current row, row 0 is offered, even when the list is empty; choose() decides what
    // that means. Only Chosen closes the screen, while Searching leaves it open and defers the OK.
    switch (m_search.choose(current.isValid() ? current.row() : 0)) {
    case LocalizarClientesSearch::Choice::Chosen:
        accept();
        break;
    case LocalizarClientesSearch::Choice::Searching:
        m_okPending = true;
        break;
    case LocalizarClientesSearch::Choice::Nothing:
    case LocalizarClientesSearch::Choice::Deleted:
        break;
    }
}

void TLocalizarClientesForm1::SpeedButton1Click()
{
    // Recorded before closing, because accept() also ends a normal pick and the dialog result
    // alone cannot tell the two apart.
    m_search.chooseRegister();
    accept();
}

bool TLocalizarClientesForm1::eventFilter(QObject* watched, QEvent* event)
{
    // Only keys pressed in the two boxes cancel a waiting OK; one pressed on the OK button itself
    // does not.
    if (event->type() == QEvent::KeyPress && (watched == Edit1 || watched == MaskEdit1))
        m_okPending = false;
    if (event->type() == QEvent::KeyRelease) {
        if (watched == Edit1)
            Edit1KeyUp();
        else if (watched == MaskEdit1)
            MaskEdit1KeyUp();
    }
    return ChromeDialog::eventFilter(watched, event);
}

void TLocalizarClientesForm1::keyPressEvent(QKeyEvent* event)
{
    // Escape does not close the screen; "X" does.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    ChromeDialog::keyPressEvent(event);
}
