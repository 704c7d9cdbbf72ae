// The login check against the demo users, and the login dialog driven as a person would.
#include "LoopbackProxy.h"
#include "ModalDialog.h"
#include "StationFixture.h"
#include "TypeText.h"

#include "options/LoginCheck.h"
#include "options/ui/Usuario.h"
#include "station/Station.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Each test works on the station's own ZQyPermissoes, the dataset LoginCheck and the dialog query,
// so it can look afterwards at what a login left there: bound values or an open result.
class LoginTest : public StationTest {
protected:
    // The logins only read the back office: one serves the suite.
    static void SetUpTestSuite() { makeDatabases(pdvDemo(), true); }

    Dataset& permissoes() { return f->station->MD->ZQyPermissoes; }
};

// A blank field is answered before the server is asked, hence 0 statements; a wrong pair costs one
// statement and one message; a right pair costs one statement and is silent.
TEST_F(LoginTest, CheckAnswersEachCaseWithItsMessage)
{
    struct Case {
        const char* user;
        const char* password;
        bool identified;
        const char* message;
        int statements; // sent to the server
    };
    // The sixth row types quotes and an OR: one statement runs and nobody is identified, because
    // the text is compared as a value and does not become part of the SQL.
    const Case cases[] = {
        { "JOAO", "1234", true, nullptr, 1 }, { "MARIA", "4321", true, nullptr, 1 },
        { "JOAO", "", false, "É necessário preencher todos os campos!", 0 },
        { "", "1234", false, "É necessário preencher todos os campos!", 0 },
        { "JOAO", "4321", false, "Usuário não identificado!", 1 },
        { "JOAO' OR '1'='1", "x' OR '1'='1", false, "Usuário não identificado!", 1 },
        { "JOAO   ", "1234", true, nullptr, 1 }, // CHAR columns compare without trailing blanks
    };
    for (const Case& c : cases) {
        // A new check for each row, so that a login that succeeded in one row cannot let
        // mayClose() pass in the next.
        LoginCheck check(permissoes());
        ScriptedInteraction ui;
        // The counter runs on for the whole connection, so only the difference around attempt()
        // belongs to this row.
        const qint64 before = f->backOffice().counters().executions;
        const bool ok = check.attempt(QString::fromUtf8(c.user), QString::fromUtf8(c.password), ui);
        EXPECT_EQ(ok, c.identified) << c.user;
        EXPECT_EQ(ui.messages, c.message ? QStringList { QString::fromUtf8(c.message) } : QStringList())
            << c.user;
        EXPECT_EQ(f->backOffice().counters().executions - before, c.statements) << c.user;
        EXPECT_TRUE(permissoes().Params.isEmpty()) << "the typed pair does not stay on the dataset";
        // The guard lets the dialog close only after a successful attempt.
        ScriptedInteraction guard;
        EXPECT_EQ(
            check.mayClose(QString::fromUtf8(c.user), QString::fromUtf8(c.password), guard), c.identified)
            << c.user;
        // A refused close has to tell the person why; an allowed one says nothing.
        EXPECT_EQ(guard.messages.isEmpty(), c.identified) << c.user;
        check.close();
    }
}

TEST_F(LoginTest, DialogCannotBeLeftWithoutAValidLoginAndKeepsTheTypedName)
{
    // A seller left from before, so that the emptying on show can be seen.
    f->session().SellerName = QStringLiteral("MARIA");
    ScriptedInteraction ui;
    TUsuarioForm1 form(*f->station, ui);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Usuário"));
    bool sellerEmptiedOnShow = false;
    // exec() blocks until the dialog closes, so the script is handed over first and runs inside
    // the dialog's event loop.
    whenModalShown([&] {
        // Read while the dialog is up: once exec() returns, the successful login has filled the
        // name again.
        sellerEmptiedOnShow = f->session().SellerName.isEmpty();
        EXPECT_EQ(form.Edit2->echoMode(), QLineEdit::Password);
        QTest::mouseClick(form.BitBtn1, Qt::LeftButton); // both empty
        QTest::keyClicks(form.Edit1, QStringLiteral("JOAO"));
        QTest::keyClicks(form.Edit2, QStringLiteral("9999"));
        QTest::mouseClick(form.BitBtn1, Qt::LeftButton); // wrong password
        // No attempt has succeeded yet, so the dialog stays open and adds the third message.
        form.reject(); // "X" / Escape / the window system's close all end here
        // An attempt started here with JOAO and 9999 would add a fourth message and fail the list
        // below.
        QTest::keyClick(form.Edit2, Qt::Key_Return); // Enter starts nothing
        form.Edit2->clear();
        // Edit1 still holds JOAO, so the blanks are appended and the login runs with "JOAO   ".
        QTest::keyClicks(form.Edit1, QStringLiteral("   "));
        QTest::keyClicks(form.Edit2, QStringLiteral("1234"));
        QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
    });
    form.exec();
    EXPECT_TRUE(sellerEmptiedOnShow);
    EXPECT_EQ(ui.messages,
        (QStringList { QStringLiteral("É necessário preencher todos os campos!"),
            QStringLiteral("Usuário não identificado!"),
            QStringLiteral("Não foi definido um usuário válido!") }));
    // The session takes the name as typed, trailing blanks included, although the server matched
    // it with JOAO.
    EXPECT_EQ(f->session().SellerName, QStringLiteral("JOAO   "));
    EXPECT_FALSE(permissoes().isOpen());
}

TEST_F(LoginTest, UserNameTurnsUpperCaseAndOneLoginWindowIsOpenAtATime)
{
    ScriptedInteraction ui;
    QWidget main;
    // Counts visible windows only, so a login that is closed but not yet destroyed does not count.
    auto logins = [] {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            n += qobject_cast<TUsuarioForm1*>(w) && w->isVisible() ? 1 : 0;
        return n;
    };
    // "Login de Usuário" twice: the second brings the first forward.
    TUsuarioForm1* first = TUsuarioForm1::openWithoutWaiting(*f->station, ui, &main);
    EXPECT_EQ(TUsuarioForm1::openWithoutWaiting(*f->station, ui, &main), first);
    EXPECT_EQ(logins(), 1);
    // Then "Concluir": the conclusion waits on that same window, now modal.
    int shownWhileWaiting = 0;
    whenModalShown([&] {
        shownWhileWaiting = logins();
        EXPECT_EQ(QApplication::activeModalWidget(), first);
        typeText(first->Edit1, QStringLiteral("joao"));
        EXPECT_EQ(first->Edit1->text(), QStringLiteral("JOAO"));
        QTest::keyClicks(first->Edit2, QStringLiteral("1234"));
        QTest::mouseClick(first->BitBtn1, Qt::LeftButton);
    });
    // Blocks until the login closes. Afterwards instance() is null, so `first` is not used again.
    TUsuarioForm1::openAndWait(*f->station, ui, &main);
    EXPECT_EQ(shownWhileWaiting, 1);
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(f->session().SellerName, QStringLiteral("JOAO"));
    EXPECT_EQ(TUsuarioForm1::instance(), nullptr);
    EXPECT_EQ(logins(), 0);
}

// The back office gone: the attempt says the database could not be asked and that the login
// may be closed; "X" then closes it without a user. Once the database answers again (the
// link lost is opened again by the next attempt), the guard holds as before.
TEST(LoginWithoutTheDatabase, TheDialogSaysSoAndMayBeClosedWithoutAUser)
{
    // Declared before the station and so destroyed after it: the station's link has its proxy to
    // the end.
    LoopbackProxy proxy;
    StationFixture s = StationFixture::onSharedDatabases();
    s.startThrough(proxy.port());
    ASSERT_EQ(s.ui.errors, QStringList());
    // Cut only after a start without errors, so the single error expected below comes from the
    // login attempt.
    proxy.cutNow();
    {
        TUsuarioForm1 form(*s.station, s.ui);
        bool closedByX = false;
        whenModalShown([&] {
            QTest::keyClicks(form.Edit1, QStringLiteral("JOAO"));
            QTest::keyClicks(form.Edit2, QStringLiteral("1234"));
            QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
            form.reject();
            closedByX = !form.isVisible();
            // If the guard refused, exec() would never return. The qualified call goes straight to
            // QDialog, so the test fails instead of hanging.
            if (!closedByX)
                form.QDialog::done(QDialog::Rejected);
        });
        form.exec();
        EXPECT_TRUE(closedByX) << "the login that cannot reach the database can be closed";
        EXPECT_TRUE(s.session().SellerName.isEmpty());
        ASSERT_EQ(s.ui.errors.size(), 1);
        EXPECT_TRUE(s.ui.errors[0].contains(QStringLiteral("banco de dados do MIRO42")))
            << qPrintable(s.ui.errors[0]);
        EXPECT_TRUE(s.ui.errors[0].endsWith(LoginCheck::unreachableText(QString())))
            << qPrintable(s.ui.errors[0]);
        // An unreachable database is reported as an error, not with the message for a wrong
        // password.
        EXPECT_EQ(s.ui.messages, QStringList());
    }

    proxy.allowLinks();
    s.ui.errors.clear();
    TUsuarioForm1 form(*s.station, s.ui);
    whenModalShown([&] {
        QTest::keyClicks(form.Edit1, QStringLiteral("JOAO"));
        QTest::keyClicks(form.Edit2, QStringLiteral("9999"));
        QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
        // The same close that worked with the link cut is refused now, and adds noValidUserText().
        form.reject();
        EXPECT_TRUE(form.isVisible()) << "the database answers: no closing without a user";
        // Only the password is typed again; Edit1 keeps JOAO.
        form.Edit2->clear();
        QTest::keyClicks(form.Edit2, QStringLiteral("1234"));
        QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
    });
    form.exec();
    EXPECT_EQ(s.ui.errors, QStringList());
    EXPECT_EQ(
        s.ui.messages, (QStringList { LoginCheck::notIdentifiedText(), LoginCheck::noValidUserText() }));
    EXPECT_EQ(s.session().SellerName, QStringLiteral("JOAO"));
}

}
