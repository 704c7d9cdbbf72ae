/*
 * Shows a column of radio buttons and one button that carries out the checked option. Login,
 * logout and the choice of printer are handled in the click handler, through service callbacks and
 * the shared station; the other options each go to a helper that builds the object doing the work
 * for that one run. Whether the menu closes depends on the outcome: a cancelled printer choice or
 * a database error during a rescue leaves it open for another try. With nothing checked, the
 * button does nothing.
 */
#include "options/ui/MenuOpcoes.h"

#include "conclusion/ui/ConclusionInputBlocker.h"
#include "data/DatabaseError.h"
#include "options/DocumentRescue.h"
#include "options/OptionsServices.h"
#include "options/Updater.h"
#include "options/ui/BuscarPreVenda.h"
#include "station/ErrorText.h"
#include "station/Interaction.h"
#include "station/Settings.h"
#include "station/Station.h"
#include "widgets/Colors.h"
#include "widgets/WidgetLook.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

TMenuOpcoesForm1::TMenuOpcoesForm1(Station& station, OptionsServices& services, QWidget* parent)
    : ChromeDialog(QStringLiteral("Opções"), QSize(370, 380), Drag::OnMove, parent)
    , m_station(station)
    , m_services(services)
{
    setObjectName(QStringLiteral("MenuOpcoesForm1"));
    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* column = new QVBoxLayout;
    column->setContentsMargins(24, 16, 24, 16);
    // The order is the numbering: captions[0] becomes RadioButton1 and is reached as
    // RadioButton(1). A caption inserted in the middle shifts those after it, and the branches of
    // BitBtn1Click have to move with them.
    const QStringList captions = { QStringLiteral("Login de Usuário"), QStringLiteral("Fechar Usuário"),
        QStringLiteral("Selecionar Impressora"), QStringLiteral("Resgatar OR / PD / VL / Pré-NF (MIRO)"),
        QStringLiteral("Cancelar Resgate"), QStringLiteral("Reimprimir Pré-Venda"),
        QStringLiteral("Atualizar Sistema") };
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(14);
    for (int i = 0; i < captions.size(); ++i) {
        // Radio buttons under one parent exclude each other, so at most one is checked without a
        // button group.
        auto* option = new QRadioButton(captions[i], body());
        option->setObjectName(QStringLiteral("RadioButton%1").arg(i + 1));
        option->setFont(f);
        column->addWidget(option);
        m_options << option;
    }
    layout->addLayout(column, 1);

    auto* bottom = new QFrame(body());
    bottom->setObjectName(QStringLiteral("PanelBottom"));
    bottom->setFixedHeight(50);
    fillBackground(bottom, Colors::TitleBar);
    auto* bar = new QHBoxLayout(bottom);
    bar->setContentsMargins(8, 8, 8, 8);
    bar->addStretch(1);
    m_ok = new QPushButton(QStringLiteral("OK"), bottom);
    m_ok->setObjectName(QStringLiteral("BitBtn1"));
    m_ok->setFixedWidth(100);
    bar->addWidget(m_ok);
    layout->addWidget(bottom);

    connect(m_ok, &QPushButton::clicked, this, &TMenuOpcoesForm1::BitBtn1Click);
}

// QList::value gives null outside the list, so positions 0 and 8 return null instead of failing.
QRadioButton* TMenuOpcoesForm1::RadioButton(int position) const { return m_options.value(position - 1); }

void TMenuOpcoesForm1::BitBtn1Click()
{
    if (RadioButton(1)->isChecked()) {
        // An unset callback is skipped, and the menu closes all the same.
        if (m_services.showLogin)
            m_services.showLogin();
        accept();
    } else if (RadioButton(2)->isChecked()) {
        // Only the label: the seller stays known until the next login asks again.
        m_station.labels.setUser(QString());
        accept();
    } else if (RadioButton(3)->isChecked()) {
        // An unset callback counts as a cancelled choice: both give nullopt, and the printer stays
        // as it was.
        const std::optional<QString> printer
            = m_services.choosePrinter ? m_services.choosePrinter() : std::nullopt;
        if (!printer)
            return;
        // Session and label change together, so the screen names the printer that is in the
        // session.
        m_station.session.PrinterName = *printer;
        m_station.labels.setPrinter(QStringLiteral("Impressora: ") + *printer);
        accept();
    } else if (RadioButton(4)->isChecked()) {
        rescue();
    } else if (RadioButton(5)->isChecked()) {
        cancelRescue();
    } else if (RadioButton(6)->isChecked()) {
        reprint();
    } else if (RadioButton(7)->isChecked()) {
        update();
    }
}

void TMenuOpcoesForm1::rescue()
{
    try {
        // The copy lets events through: the menu must not start another rescue meanwhile.
        DocumentRescue::Result result;
        {
            ConclusionInputBlocker blocker(this);
            blocker.setBlocking(true);
            result = DocumentRescue(m_station).run();
        }
        // Any other result keeps the menu open.
        if (result == DocumentRescue::Result::Rescued)
            accept();
    } catch (const DatabaseError& e) {
        // The exception has already left the inner block, so the blocker is gone before this
        // message needs an answer.
        m_station.ui().error(withFullStop(e.message()));
    }
}

void TMenuOpcoesForm1::cancelRescue()
{
    try {
        // This is a new DocumentRescue, so nothing held in the object that ran rescue() reaches
        // it. If cancel() throws, accept() is skipped and the menu stays.
        DocumentRescue(m_station).cancel();
        accept();
    } catch (const DatabaseError& e) {
        m_station.ui().error(withFullStop(e.message()));
    }
}

void TMenuOpcoesForm1::reprint()
{
    TBuscarPreVendaForm1 search(m_station, m_services, this);
    // The result is not used: the menu is still open after the search closes, whether or not a
    // pre-sale was redone.
    search.exec();
}

void TMenuOpcoesForm1::update()
{
    if (!m_services.network) {
        m_station.ui().message(QStringLiteral("Não foi possível fazer a atualização!"));
        return;
    }
    // Declared before the progress window so that it outlives it: the handler for "Cancelar" holds
    // a reference to the updater.
    Updater updater(
        *m_services.network, m_station.ui(), m_station.paths().root(), updaterSettings(m_station.config()));
    if (m_services.launchUpdater)
        updater.setLauncher(m_services.launchUpdater);
    // The download waits in a local event loop: the menu keeps painting but takes no input;
    // the progress window (modal) tells how far it is and takes "Cancelar".
    QProgressDialog progress;
    progress.setWindowTitle(QStringLiteral("Atualizar Sistema"));
    progress.setCancelButtonText(QStringLiteral("Cancelar"));
    progress.setWindowModality(Qt::ApplicationModal);
    // Otherwise the window would reset and hide itself on reaching its maximum; here the busy
    // handler decides when it is visible.
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    // An empty range shows a moving bar with no percentage, until the total size is known.
    progress.setRange(0, 0);
    progress.setLabelText(Updater::progressText(0, -1, 0));
    connect(&progress, &QProgressDialog::canceled, &progress, [&updater] { updater.cancel(); });
    updater.setBusyHandler([this, &progress](bool busy) {
        setEnabled(!busy);
        progress.setVisible(busy);
    });
    updater.setProgressHandler([&progress](qint64 received, qint64 total, qint64 bytesPerSecond) {
        progress.setLabelText(Updater::progressText(received, total, bytesPerSecond));
        // A total of 0 or less leaves the bar without a percentage. Progress is in thousandths,
        // because setValue takes an int and byte counts are 64-bit: 750000 of 3000000 gives 250.
        // The min keeps an overshoot at 1000. On a visible modal dialog setValue also processes
        // events, so "Cancelar" can arrive inside the call.
        if (total > 0) {
            progress.setRange(0, 1000);
            progress.setValue(int(std::min(received, total) * 1000 / total));
        }
    });
    updater.run();
}
