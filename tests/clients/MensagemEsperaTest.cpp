/*
 * Checks that the waiting window looks right, keeps moving while the postal code service is asked,
 * and is gone afterwards whether the call succeeds or fails. MensagemEsperaScope puts the form up
 * and takes it away when it is destroyed, so the tests that call the service bound it with a block
 * and look for the form after that block. A local HTTP server answers the calls, and the sendWhen
 * condition of its response holds the answer back. The last test creates the form without the
 * scope and closes it directly.
 */
#include "clients/ui/MensagemEspera.h"
#include "clients/cepws.h"
#include "clients/cepwsError.h"
#include "clients/ui/MensagemEsperaIndicator.h"
#include "clients/ui/MensagemEsperaScope.h"

#include "LoopbackHttpServer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QScreen>

#include <gtest/gtest.h>

namespace {

// The text goes into the XML unescaped, so it must not contain characters such as < or &.
QByteArray Result(const QByteArray& text)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
           "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"><SOAP-ENV:Body>"
           "<r:obterLogradouroAuthResponse xmlns:r=\"urn:x\"><return>"
        + text + "</return></r:obterLogradouroAuthResponse></SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

class MensagemEsperaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running. The settings follow because their
        // address is taken from the started server.
        ASSERT_TRUE(server.start());
        settings = { server.url(QStringLiteral("/cep")).toString(), QStringLiteral("urn:CEPService"),
            QStringLiteral("balcao"), QStringLiteral("segredo") };
    }

    LoopbackHttpServer server;
    QNetworkAccessManager network;
    CepServiceSettings settings;
};

TEST_F(MensagemEsperaTest, IsASmallModalBorderlessWindowOnTopInTheMiddleOfTheScreen)
{
    MensagemEsperaScope wait;
    TMensagemEsperaForm1* form = wait.form();
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Mensagem em Espera"));
    EXPECT_EQ(form->size(), QSize(500, 80));
    EXPECT_TRUE(form->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(QApplication::activeModalWidget(), form);
    // availableGeometry leaves out taskbars and panels, so the centre expected is that of the
    // usable area.
    EXPECT_EQ(form->geometry().center(), QGuiApplication::primaryScreen()->availableGeometry().center());
    auto* label = form->findChild<QLabel*>(QStringLiteral("Label1"));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), QStringLiteral("Aguarde, realizando o processamento..."));
    EXPECT_TRUE(label->font().bold());
    EXPECT_TRUE(form->findChildren<QAbstractButton*>().isEmpty());
}

// The server answers only once the indicator has turned a few frames: if the call
// froze the event loop, the indicator could not move and the call would time out.
TEST_F(MensagemEsperaTest, IndicatorKeepsTurningWhileTheServiceIsAsked)
{
    // QPointer turns null when the form is destroyed, so it can be asked after the block without
    // touching freed memory.
    QPointer<TMensagemEsperaForm1> seen;
    {
        MensagemEsperaScope wait;
        seen = wait.form();
        MensagemEsperaIndicator* indicator = wait.form()->indicator();
        const int start = indicator->frame();
        QWidget* modalDuringCall = nullptr;
        server.setHandler([&](const LoopbackHttpRequest&) {
            LoopbackHttpResponse response;
            response.body = Result("Rua A, Centro");
            // This condition is asked after the handler has returned, while the call is still
            // waiting. It therefore uses only variables of the enclosing block, which outlive the
            // call.
            response.sendWhen = [&] {
                modalDuringCall = QApplication::activeModalWidget();
                return indicator->frame() >= start + 3;
            };
            return response;
        });
        CEPServicePort port(network, settings);
        port.setTimeoutMs(10000);
        EXPECT_EQ(port.obterLogradouroAuth(QStringLiteral("13010050")), QStringLiteral("Rua A, Centro"));
        EXPECT_GE(indicator->frame(), start + 3);
        EXPECT_EQ(modalDuringCall, wait.form());
    }
    EXPECT_TRUE(seen.isNull());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(MensagemEsperaTest, WindowIsGoneAfterAFailedCall)
{
    server.setHandler([](const LoopbackHttpRequest&) {
        LoopbackHttpResponse response;
        response.sendWhen = [] { return false; };
        return response;
    });
    QPointer<TMensagemEsperaForm1> seen;
    bool failed = false;
    // The scope lives inside the try, so unwinding destroys it before the catch runs.
    try {
        MensagemEsperaScope wait;
        seen = wait.form();
        CEPServicePort port(network, settings);
        port.setTimeoutMs(200);
        port.obterLogradouroAuth(QStringLiteral("13010050"));
    } catch (const CepServiceError&) {
        failed = true;
    }
    EXPECT_TRUE(failed);
    EXPECT_TRUE(seen.isNull());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(MensagemEsperaTest, ClosedByTheProgramItDestroysItself)
{
    QPointer<TMensagemEsperaForm1> form = new TMensagemEsperaForm1;
    form->show();
    form->close();
    // A deferred delete waits for an event loop, and none runs here, so it is delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
}

} // namespace
