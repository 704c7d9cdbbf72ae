#include "FbTestServer.h"
#include "ScriptedInteraction.h"
#include "SilentServer.h"
#include "TestHome.h"

#include "app/BackgroundWait.h"
#include "clients/ui/MensagemEspera.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

TMensagemEsperaForm1* visibleWaitWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* form = qobject_cast<TMensagemEsperaForm1*>(w); form && form->isVisible())
            return form;
    return nullptr;
}

// Start-up against a back office that never answers: the screen keeps running its
// events behind the wait window while the connection waits, then shows the message.
TEST(BackgroundWait, SilentBackOfficeKeepsTheScreenAliveAndEndsInItsMessage)
{
    TestDatabase pdv(QStringLiteral("bgwait-pdv"));
    SilentServer silent(SilentServer::Accepting);
    ASSERT_TRUE(silent.isListening());
    TestHome home;
    home.writeConfig(TestHome::unansweredBackOfficeConfig(silent.hostName(), pdv.params(), 2));

    QWidget screen;
    screen.resize(400, 300);
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    ScriptedInteraction ui;
    Station station(home.paths(), ui);
    ASSERT_TRUE(station.startLocalStore());

    int turns = 0;
    int turnsWithWaitWindow = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        ++turns;
        if (TMensagemEsperaForm1* form = visibleWaitWindow()) {
            ++turnsWithWaitWindow;
            EXPECT_EQ(QApplication::activeModalWidget(), form);
        }
    });
    watch.start(50);
    QElapsedTimer clock;
    clock.start();
    station.startBackOffice(waitInBackground(&screen));
    watch.stop();

    EXPECT_LT(clock.elapsed(), 6000);
    EXPECT_EQ(ui.errors, QStringList { QStringLiteral("Erro de conexão com o banco de dados do MIRO42!") });
    // About two seconds of waiting, with the event loop turning all along.
    EXPECT_GE(turns, 20);
    EXPECT_EQ(turnsWithWaitWindow, turns);
    EXPECT_EQ(visibleWaitWindow(), nullptr);
    EXPECT_FALSE(station.MD->ZConnection1.isOpen());
}

}
