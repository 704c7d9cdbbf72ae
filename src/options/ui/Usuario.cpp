#include "options/ui/Usuario.h"

#include "data/DatabaseError.h"
#include "station/ColumnWidths.h"
#include "station/Interaction.h"
#include "station/Station.h"
#include "widgets/Colors.h"
#include "widgets/UpperCaseValidator.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TUsuarioForm1* TUsuarioForm1::s_instance = nullptr;

TUsuarioForm1* TUsuarioForm1::openWithoutWaiting(Station& station, Interaction& ui, QWidget* parent)
{
    // One login at a time: a second "Login de Usuário" brings the open one forward.
    if (s_instance && s_instance->isVisible()) {
        s_instance->raise();
        s_instance->activateWindow();
        return s_instance;
    }
    auto* form = new TUsuarioForm1(station, ui, parent);
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->show();
    return form;
}

void TUsuarioForm1::openAndWait(Station& station, Interaction& ui, QWidget* parent)
{
    if (s_instance && s_instance->isVisible()) {
        // Shown again, now modal: a window already on screen does not take the modality of
        // exec(). It opens afresh (fields and seller emptied), as every login that is asked
        // for does; deleting itself on close is kept, so it is gone when exec() returns.
        TUsuarioForm1* open = s_instance;
        open->hide();
        open->exec();
        return;
    }
    TUsuarioForm1 form(station, ui, parent);
    form.exec();
}

TUsuarioForm1::TUsuarioForm1(Station& station, Interaction& ui, QWidget* parent)
    : ChromeDialog(QStringLiteral("Usuário"), QSize(485, 281), Drag::OnMove, parent)
    , m_station(station)
    , m_ui(ui)
    , m_check(station.MD->ZQyPermissoes)
{
    setObjectName(QStringLiteral("UsuarioForm1"));
    s_instance = this;

    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(24, 16, 24, 0);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(16);

    Label1 = new QLabel(QStringLiteral("Usuário"), body());
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(font);
    Edit1 = new QLineEdit(body());
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setFixedWidth(375);
    Edit1->setFont(font);
    UpperCaseValidator::install(Edit1);
    Edit1->setMaxLength(ColumnWidths::of(QStringLiteral("Permissoes"), QStringLiteral("USUARIO")));
    Label2 = new QLabel(QStringLiteral("Senha"), body());
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setFont(font);
    Edit2 = new QLineEdit(body());
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setFixedWidth(187);
    Edit2->setFont(font);
    Edit2->setEchoMode(QLineEdit::Password);
    Edit2->setMaxLength(ColumnWidths::of(QStringLiteral("Permissoes"), QStringLiteral("SENHA")));
    // Shown as "*" on every platform style.
    Edit2->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));

    layout->addWidget(Label1);
    layout->addWidget(Edit1);
    layout->addSpacing(8);
    layout->addWidget(Label2);
    layout->addWidget(Edit2);
    layout->addStretch(1);

    auto* bottom = new QFrame(body());
    bottom->setObjectName(QStringLiteral("PanelBottom"));
    bottom->setFixedHeight(56);
    auto* bar = new QHBoxLayout(bottom);
    bar->addStretch(1);
    BitBtn1 = new QPushButton(QStringLiteral("OK"), bottom);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setFixedSize(100, 36);
    // Enter has no binding of its own here: only the button starts a login attempt.
    BitBtn1->setAutoDefault(false);
    BitBtn1->setDefault(false);
    bar->addWidget(BitBtn1);
    layout->addWidget(bottom);

    connect(BitBtn1, &QPushButton::clicked, this, &TUsuarioForm1::BitBtn1Click);
}

TUsuarioForm1::~TUsuarioForm1()
{
    if (s_instance == this)
        s_instance = nullptr;
}

void TUsuarioForm1::showEvent(QShowEvent* event)
{
    ChromeDialog::showEvent(event);
    FormShow();
}

void TUsuarioForm1::FormShow()
{
    m_station.session.SellerName.clear();
    Edit1->clear();
    Edit2->clear();
    Edit1->setFocus();
}

void TUsuarioForm1::BitBtn1Click()
{
    try {
        if (!m_check.attempt(Edit1->text(), Edit2->text(), m_ui))
            return;
    } catch (const DatabaseError& e) {
        m_ui.error(e.message());
        return;
    }
    m_station.session.SellerName = Edit1->text();
    accept();
}

bool TUsuarioForm1::FormCloseQuery() { return m_check.mayClose(Edit1->text(), Edit2->text(), m_ui); }

void TUsuarioForm1::FormClose()
{
    m_check.close();
    if (s_instance == this)
        s_instance = nullptr;
}

// Every way out of the dialog ("X", Escape, the window system's close, a successful login)
// comes through here, so the guard cannot be passed by.
void TUsuarioForm1::done(int result)
{
    if (!FormCloseQuery())
        return;
    FormClose();
    ChromeDialog::done(result);
}
