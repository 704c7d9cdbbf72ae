/*
 * Presses OK on the options menu with one of its seven options selected and checks what that does
 * to the session, the labels, the item list and the messages. The login window, the choice of a
 * printer and the start of the updater are replaced in SetUp by lambdas that record the call or
 * return a prepared answer. Whether the menu closed is part of the expected result: login, logout,
 * a chosen printer, a rescue and its cancelling close it, while a refusal, a cancelled choice, the
 * reprint and the update leave it open. After an option that closes the menu, the next step builds
 * a new one.
 */
#include "StationFixture.h"

#include "options/DocumentRescue.h"
#include "options/OptionsServices.h"
#include "options/ui/BuscarPreVenda.h"
#include "options/ui/MenuOpcoes.h"
#include "station/Clock.h"

#include <QApplication>
#include <QFile>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class MenuOpcoesTest : public StationTest {
protected:
    // The station starts without a printer: the menu's choice of one is under test.
    MenuOpcoesTest() { options.slipPrinter.clear(); }

    void SetUp() override
    {
        StationTest::SetUp();
        services.clock = &clock;
        services.loginDelayMs = 10;
        services.network = &network;
        services.showLogin = [this] { ++loginsShown; };
        services.choosePrinter = [this] { return printerAnswer; };
        // Starts no program: the path is recorded and the menu is told that the launch worked.
        services.launchUpdater = [this](const QString& path) {
            launched << path;
            return true;
        };
    }

    // Selects option `position` and presses "OK"; whether the menu closed.
    bool choose(TMenuOpcoesForm1& menu, int position)
    {
        // Position 0 selects nothing, so on a new menu OK is pressed without a choice.
        if (position > 0)
            menu.RadioButton(position)->setChecked(true);
        QTest::mouseClick(menu.BitBtn1(), Qt::LeftButton);
        // The click is delivered before mouseClick() returns, so a menu that closes in its handler
        // is already hidden here.
        return !menu.isVisible();
    }

    // services holds the addresses of clock and network, so both are declared before it and
    // outlive it.
    Clock clock;
    QNetworkAccessManager network;
    OptionsServices services;
    int loginsShown = 0;
    std::optional<QString> printerAnswer;
    QStringList launched;
};

TEST_F(MenuOpcoesTest, LooksAsDesignedAndOkWithoutAChoiceDoesNothing)
{
    TMenuOpcoesForm1 menu(*f->station, services);
    menu.show();
    EXPECT_EQ(menu.windowTitle(), QStringLiteral("Opções"));
    EXPECT_EQ(menu.size(), QSize(370, 380));
    const QStringList captions = { QStringLiteral("Login de Usuário"), QStringLiteral("Fechar Usuário"),
        QStringLiteral("Selecionar Impressora"), QStringLiteral("Resgatar OR / PD / VL / Pré-NF (MIRO)"),
        QStringLiteral("Cancelar Resgate"), QStringLiteral("Reimprimir Pré-Venda"),
        QStringLiteral("Atualizar Sistema") };
    // The buttons are numbered from 1 and the captions from 0: RadioButton1 carries captions[0].
    for (int i = 1; i <= 7; ++i) {
        auto* option = menu.findChild<QRadioButton*>(QStringLiteral("RadioButton%1").arg(i));
        // findChild() gives null for an unknown name, so the test stops here before the pointer is
        // used.
        ASSERT_NE(option, nullptr);
        EXPECT_EQ(option->text(), captions[i - 1]);
        EXPECT_FALSE(option->isChecked());
    }
    EXPECT_EQ(menu.findChild<QPushButton*>(QStringLiteral("BitBtn1"))->text(), QStringLiteral("OK"));
    EXPECT_FALSE(choose(menu, 0));
    EXPECT_EQ(loginsShown, 0);
}

TEST_F(MenuOpcoesTest, LoginLogoutAndPrinter)
{
    Station& st = *f->station;
    st.session.SellerName = QStringLiteral("JOAO");
    st.labels.setUser(QStringLiteral("Usuário: JOAO"));
    {
        TMenuOpcoesForm1 menu(st, services);
        menu.show();
        EXPECT_TRUE(choose(menu, 1));
        EXPECT_EQ(loginsShown, 1);
    }
    {
        TMenuOpcoesForm1 menu(st, services);
        menu.show();
        EXPECT_TRUE(choose(menu, 2));
        EXPECT_EQ(st.labels.user(), QString());
        // Option 2 empties the user label and leaves the session's seller in place.
        EXPECT_EQ(st.session.SellerName, QStringLiteral("JOAO"));
    }
    {
        TMenuOpcoesForm1 menu(st, services);
        menu.show();
        printerAnswer.reset(); // the print dialog was cancelled
        EXPECT_FALSE(choose(menu, 3));
        // A cancelled choice writes neither the session nor the label, and the same menu serves
        // for the second try.
        EXPECT_EQ(st.session.PrinterName, QString());
        EXPECT_EQ(st.labels.printer(), QString());
        printerAnswer = QStringLiteral("EPSON TM-T20 (Balcão)");
        EXPECT_TRUE(choose(menu, 3));
        EXPECT_EQ(st.session.PrinterName, QStringLiteral("EPSON TM-T20 (Balcão)"));
        EXPECT_EQ(st.labels.printer(), QStringLiteral("Impressora: EPSON TM-T20 (Balcão)"));
    }
}

TEST_F(MenuOpcoesTest, RescueAndCancel)
{
    Station& st = *f->station;
    TMenuOpcoesForm1 menu(st, services);
    menu.show();
    // Refused before a number is asked for, so no prompt answer is prepared.
    EXPECT_FALSE(choose(menu, 4)); // nobody logged in
    EXPECT_EQ(f->ui.messages.last(), QStringLiteral("É necessário logar um usuário!"));
    st.session.SellerName = QStringLiteral("JOAO");
    f->ui.promptAnswers = { QStringLiteral("504") };
    EXPECT_FALSE(choose(menu, 4));
    EXPECT_EQ(f->ui.messages.last(), QStringLiteral("Número não encontrado!"));
    f->ui.promptAnswers = { QStringLiteral("500") };
    // Document 500 brings four items and its total to the station, and the menu closes.
    EXPECT_TRUE(choose(menu, 4));
    EXPECT_EQ(f->list().count(), 4);
    EXPECT_TRUE(st.session.RescueActive);
    EXPECT_EQ(st.labels.total(), QStringLiteral("3538,65"));

    TMenuOpcoesForm1 again(st, services);
    again.show();
    // A second rescue is refused and the menu stays open for "Cancelar Resgate".
    f->ui.promptAnswers = { QStringLiteral("503") };
    EXPECT_FALSE(choose(again, 4));
    // The message names 500, the rescue still active, and not the 503 just typed.
    EXPECT_EQ(f->ui.messages.last(), DocumentRescue::activeRescueText(500));
    EXPECT_EQ(f->list().count(), 4);
    // Option 5 runs with no prepared answer left over from the refused rescue.
    f->ui.promptAnswers.clear();
    EXPECT_TRUE(choose(again, 5));
    EXPECT_EQ(f->list().count(), 0);
    EXPECT_FALSE(st.session.RescueActive);
    EXPECT_EQ(st.labels.total(), QStringLiteral("0,00"));
    EXPECT_TRUE(f->ui.errors.isEmpty());
}

TEST_F(MenuOpcoesTest, ReprintOpensTheSearchAndTheMenuStaysOpen)
{
    TMenuOpcoesForm1 menu(*f->station, services);
    menu.show();
    bool searchSeen = false;
    // choose() blocks while the modal search is open, so the timer is set first and fires inside
    // an event loop. If the search does not appear in time, QTRY_VERIFY leaves the lambda and
    // searchSeen stays false.
    QTimer::singleShot(0, [&] {
        QTRY_VERIFY(qobject_cast<TBuscarPreVendaForm1*>(QApplication::activeModalWidget()) != nullptr);
        auto* search = qobject_cast<TBuscarPreVendaForm1*>(QApplication::activeModalWidget());
        searchSeen = true;
        // This click closes the search and so lets choose() return.
        QTest::mouseClick(search->findChild<QWidget*>(QStringLiteral("PanelRed")), Qt::LeftButton);
    });
    EXPECT_FALSE(choose(menu, 6));
    EXPECT_TRUE(searchSeen);
    EXPECT_TRUE(menu.isVisible());
}

TEST_F(MenuOpcoesTest, UpdaterPresentIsLaunchedAndAFailedDownloadLeavesTheMenuUsable)
{
    TMenuOpcoesForm1 menu(*f->station, services);
    menu.show();
    // No download address configured: the download fails, nothing is left behind.
    EXPECT_FALSE(choose(menu, 7));
    EXPECT_EQ(f->ui.messages.last(), QStringLiteral("Não foi possível fazer a atualização!"));
    // The menu has to be enabled again after the failure, or it would ignore the second press
    // below.
    EXPECT_TRUE(menu.isEnabled());
    EXPECT_FALSE(QFile::exists(f->home.paths().updaterProgram()));
    EXPECT_TRUE(launched.isEmpty());

    // Only the presence of this file differs from the first try: with it the menu launches the
    // updater. The script itself is not run, as launchUpdater only records the path.
    f->home.writeFile(QFileInfo(f->home.paths().updaterProgram()).fileName(), "#!/bin/sh\n");
    EXPECT_FALSE(choose(menu, 7));
    EXPECT_EQ(launched, QStringList { f->home.paths().updaterProgram() });
    EXPECT_TRUE(menu.isEnabled());
}

}
