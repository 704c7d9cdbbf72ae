// The login check against the demo users, and the two dialogs of the conclusion driven as a
// person would.
#include "StationFixture.h"

#include "conclusion/ui/TipoOP.h"
#include "options/LoginCheck.h"
#include "options/ui/Usuario.h"
#include "station/Station.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The databases are made once for the whole suite, so the tests share them and none may leave rows
// behind that another would trip over.
class LoginTest : public StationTest {
protected:
    // The logins only read the back office: one serves the suite.
    static void SetUpTestSuite() { makeDatabases(pdvDemo(), true); }

    // This is the dataset handed to LoginCheck and the one the dialog test inspects after the
    // dialog has closed, so both tests watch the same object for leftovers.
    Dataset& permissoes() { return f->station->MD->ZQyPermissoes; }
};

TEST_F(LoginTest, CheckAnswersEachCaseWithItsMessage)
{
    // A null message means that nothing may be shown.
    struct Case {
        const char* user;
        const char* password;
        bool identified;
        const char* message;
        // Zero marks input that must be refused locally: an empty user or password never costs a
        // round trip.
        int statements; // sent to the server
    };
    // The pair with quotes would match a user if the typed text were pasted into the SQL.
    // Expecting one statement and no identification shows that it is compared as plain text.
    const Case cases[] = {
        { "JOAO", "1234", true, nullptr, 1 }, { "MARIA", "4321", true, nullptr, 1 },
        { "JOAO", "", false, "É necessário preencher todos os campos!", 0 },
        { "", "1234", false, "É necessário preencher todos os campos!", 0 },
        { "JOAO", "4321", false, "Usuário não identificado!", 1 },
        { "JOAO' OR '1'='1", "x' OR '1'='1", false, "Usuário não identificado!", 1 },
        { "JOAO   ", "1234", true, nullptr, 1 }, // CHAR columns compare without trailing blanks
    };
    // Each case gets its own LoginCheck, so a success in one row cannot let the next row's dialog
    // close.
    for (const Case& c : cases) {
        LoginCheck check(permissoes());
        ScriptedInteraction ui;
        // The counter runs on over the life of the connection, so a case is judged by the
        // difference.
        const qint64 before = f->backOffice().counters().executions;
        const bool ok = check.attempt(QString::fromUtf8(c.user), QString::fromUtf8(c.password), ui);
        EXPECT_EQ(ok, c.identified) << c.user;
        EXPECT_EQ(ui.messages, c.message ? QStringList { QString::fromUtf8(c.message) } : QStringList())
            << c.user;
        EXPECT_EQ(f->backOffice().counters().executions - before, c.statements) << c.user;
        EXPECT_TRUE(permissoes().Params.isEmpty()) << "the typed pair does not stay on the dataset";
        // The guard lets the dialog close only after a successful attempt.
        ScriptedInteraction guard;
        // The same text is offered again, now to the closing rule. A separate recorder keeps its
        // message apart from the one attempt() gave.
        EXPECT_EQ(
            check.mayClose(QString::fromUtf8(c.user), QString::fromUtf8(c.password), guard), c.identified)
            << c.user;
        // A refused close has to say why, and an allowed one stays silent. The wording is checked
        // in the dialog test.
        EXPECT_EQ(guard.messages.isEmpty(), c.identified) << c.user;
        check.close();
    }
}

// Runs `drive` once the modal dialog is up.
void whenShown(const std::function<void()>& drive)
{
    // The timer fires only when an event loop runs, which is the one inside exec(), so whenShown
    // must be called before exec(). The lambda holds its own copy of `drive`, but whatever `drive`
    // captures by reference has to live until exec() returns.
    QTimer::singleShot(0, [drive] {
        QTRY_VERIFY(QApplication::activeModalWidget() != nullptr);
        drive();
    });
}

TEST_F(LoginTest, DialogCannotBeLeftWithoutAValidLoginAndKeepsTheTypedName)
{
    // A seller is set beforehand so that the emptying on show can be seen.
    f->session().SellerName = QStringLiteral("MARIA");
    ScriptedInteraction ui;
    TUsuarioForm1 form(*f->station, ui);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Usuário"));
    // Filled in while the dialog is up and checked after exec(), since by then the login has set a
    // new seller name.
    bool sellerEmptiedOnShow = false;
    whenShown([&] {
        sellerEmptiedOnShow = f->session().SellerName.isEmpty();
        EXPECT_EQ(form.Edit2->echoMode(), QLineEdit::Password);
        QTest::mouseClick(form.BitBtn1, Qt::LeftButton); // both empty
        QTest::keyClicks(form.Edit1, QStringLiteral("JOAO"));
        QTest::keyClicks(form.Edit2, QStringLiteral("9999"));
        QTest::mouseClick(form.BitBtn1, Qt::LeftButton); // wrong password
        // The refused close adds the third message and leaves the dialog open. The steps below
        // depend on that.
        form.reject(); // "X" / Escape / the window system's close all end here
        // The fields still hold JOAO and 9999 here, so an Enter that started a login would add a
        // fourth message and break the list compared below.
        QTest::keyClick(form.Edit2, Qt::Key_Return); // Enter starts nothing
        // The password is typed afresh, but the name is kept: three blanks after JOAO give "JOAO
        // ", which still matches the stored user.
        form.Edit2->clear();
        QTest::keyClicks(form.Edit1, QStringLiteral("   "));
        QTest::keyClicks(form.Edit2, QStringLiteral("1234"));
        QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
    });
    // Returns once the last click in the lambda has logged in and closed the dialog.
    form.exec();
    EXPECT_TRUE(sellerEmptiedOnShow);
    EXPECT_EQ(ui.messages,
        (QStringList { QStringLiteral("É necessário preencher todos os campos!"),
            QStringLiteral("Usuário não identificado!"),
            QStringLiteral("Não foi definido um usuário válido!") }));
    // The session takes the name as typed, trailing blanks included, not the trimmed one.
    EXPECT_EQ(f->session().SellerName, QStringLiteral("JOAO   "));
    EXPECT_FALSE(permissoes().isOpen());
}

TEST_F(LoginTest, OperationDialogChoices)
{
    struct Case {
        const char* name;
        int select; // -1 none
        bool tick;
        const char* button; // "OK", "Cancelar", "X", "Esc"
        // The position read after the dialog has closed, with -1 for no operation.
        int position;
    };
    // "X" and "Cancelar" differ: closing with "X" keeps position 2 and the tick, while "Cancelar"
    // turns the selected 3 into -1.
    const Case cases[] = {
        { "OK with Vale", 1, false, "OK", 1 },
        { "X keeps Pedido", 2, true, "X", 2 },
        { "Cancelar clears", 3, false, "Cancelar", -1 },
        { "OK without a choice", -1, false, "OK", -1 },
        { "Finaliza", 5, false, "OK", 5 },
        { "Esc backs out like Cancelar", 4, false, "Esc", -1 },
    };
    for (const Case& c : cases) {
        // A new dialog for each case, so the untouched state checked first does not depend on the
        // row before.
        TTipoOPForm1 form;
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Tipo da Operação"));
        whenShown([&] {
            EXPECT_EQ(form.itemIndex(), -1);
            EXPECT_FALSE(form.CheckBox1->isChecked());
            // On the indicator: the rest of a wide button's cell does not take the click.
            auto onIndicator
                = [](QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(6, w->height() / 2)); };
            // The radio buttons are found by object name, which ends in the zero-based position,
            // so position 5 is RadioGroup1_5.
            if (c.select >= 0)
                onIndicator(form.findChild<QRadioButton*>(QStringLiteral("RadioGroup1_%1").arg(c.select)));
            if (c.tick)
                onIndicator(form.CheckBox1);
            const QString button = QString::fromLatin1(c.button);
            if (button == QLatin1String("OK"))
                QTest::mouseClick(form.SpeedButton1, Qt::LeftButton);
            else if (button == QLatin1String("Cancelar"))
                QTest::mouseClick(form.SpeedButton2, Qt::LeftButton);
            else if (button == QLatin1String("Esc"))
                QTest::keyClick(
                    QApplication::focusWidget() ? QApplication::focusWidget() : &form, Qt::Key_Escape);
            else
                QTest::mouseClick(reinterpret_cast<QWidget*>(form.closePanel()), Qt::LeftButton);
        });
        form.exec();
        // The choice is read after exec(), so the form must still hold it once closed.
        EXPECT_EQ(form.choice().position, c.position) << c.name;
        EXPECT_EQ(form.choice().changeCfop, c.tick) << c.name;
    }
    // Two columns, in order: Orçamento, Vale, Pedido down the first.
    TTipoOPForm1 form;
    const QStringList texts = TTipoOPForm1::itemTexts();
    ASSERT_EQ(texts.size(), 6);
    EXPECT_EQ(texts.last(), QStringLiteral("Finaliza Operação"));
    // The positions compared below exist only after the layout has run, which showing the form
    // brings about.
    form.show();
    auto* first = form.findChild<QRadioButton*>(QStringLiteral("RadioGroup1_0"));
    auto* fourth = form.findChild<QRadioButton*>(QStringLiteral("RadioGroup1_3"));
    auto* third = form.findChild<QRadioButton*>(QStringLiteral("RadioGroup1_2"));
    // Six items in two columns put 0, 1 and 2 on the left and 3, 4 and 5 on the right. Item 3 is
    // therefore beside item 0, and item 2 is below it. Filling by rows would put item 1 beside
    // item 0 instead.
    EXPECT_LT(first->x(), fourth->x());
    EXPECT_EQ(first->y(), fourth->y());
    EXPECT_GT(third->y(), first->y());
    EXPECT_EQ(third->x(), first->x());
}

}
