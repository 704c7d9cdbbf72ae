/*
 * Drives the client search and client registration dialogs with simulated keys and clicks, then
 * checks their widgets, what they told the user and what reached the database. A test builds a
 * form on the station in f and passes its steps to execDriven, which runs them while the dialog is
 * modal; checks on the result and the stored rows follow once it has closed. The fixtures build on
 * each other: the base one makes the databases, the next adds the registration form and shortcuts
 * to its fields, and the last puts a local HTTP server behind the postal-code lookup. Tests of a
 * suite share one database, so a client written by one stays for the next unless it is deleted.
 * The lists in f->ui keep growing within a test until a step clears them.
 */
#include "StationFixture.h"

#include "LoopbackHttpServer.h"

#include "clients/CadClientesCepLookup.h"
#include "clients/CadClientesChecks.h"
#include "clients/CadClientesRecorder.h"
#include "clients/LocalizarClientesModel.h"
#include "clients/LocalizarClientesSearch.h"
#include "clients/MaskedText.h"
#include "clients/ui/CadClientes.h"
#include "clients/ui/LocalizarClientes.h"
#include "clients/ui/MaskEdit.h"
#include "data/Dataset.h"
#include "station/StorableText.h"
#include "widgets/HoverPanel.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// Given to the form as its current date, so that the date field and the stored registration date
// can be compared with exact values.
const QDate Today(2025, 3, 14);

// Runs a modal dialog and drives it from inside its event loop; a dialog the steps
// leave open (also after a failed assertion) is closed so that the test goes on.
int execDriven(QDialog& dialog, const std::function<void()>& steps)
{
    // The timer fires only once exec() below is running its event loop, so the steps meet a dialog
    // that is already shown and modal. Capturing by reference works because exec() keeps this
    // frame alive meanwhile.
    QTimer::singleShot(0, &dialog, [&] {
        // A fatal assertion returns from the function it stands in, and that function must return
        // void. The inner lambda takes that return, so the closing code after it still runs.
        [&] {
            ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
            steps();
        }();
        // The value -1 is neither Accepted nor Rejected, so a test that compares the result also
        // notices a dialog its steps failed to close. A dialog that closed itself keeps its own
        // result.
        if (dialog.isVisible())
            dialog.done(-1);
    });
    return dialog.exec();
}

// Keeps handling events while it polls, for at most 5 seconds, and returns as soon as the
// condition holds. A timeout only gives false, so callers put the call inside an assertion.
bool waitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 5000); }

template <class W> W* child(QWidget& parent, const char* name)
{
    // Looks through the whole widget tree, and both the object name and the class must match. On a
    // miss the failure is recorded and null is returned.
    W* w = parent.findChild<W*>(QString::fromLatin1(name));
    EXPECT_TRUE(w) << name;
    return w;
}

// Waits until the list shows these clients (the search runs in the background).
bool listShows(QTableView* grid, QList<int> codes)
{
    // Both lists are sorted, so the order on screen does not matter, but the number of rows does:
    // a client shown twice does not match a code given once.
    std::sort(codes.begin(), codes.end());
    return waitFor([&] {
        // The cast holds only while the grid uses this model directly; a proxy model in between
        // would break it.
        auto* list = static_cast<LocalizarClientesModel*>(grid->model());
        QList<int> shown;
        for (int r = 0; r < list->rowCount(); ++r)
            shown << list->index(r, 0).data().toInt();
        std::sort(shown.begin(), shown.end());
        // Without isOpen(), an expected empty list would already match a model that has no search
        // result yet.
        return list->isOpen() && shown == codes;
    });
}

void clickPanel(QWidget* panel) { QTest::mouseClick(panel, Qt::LeftButton); }

void typeInto(QWidget* field, const QString& text)
{
    // Moving the focus for real makes the field left behind run its exit handling, as it would for
    // a user. With an empty text this is all the function does, and one test uses it just for
    // that.
    field->setFocus(Qt::MouseFocusReason);
    EXPECT_TRUE(waitFor([&] { return field->hasFocus(); }));
    // Typing starts at the first position of a mask. In a plain field that already has text, the
    // keys go in before that text.
    if (auto* line = qobject_cast<QLineEdit*>(field))
        line->setCursorPosition(0);
    QTest::keyClicks(field, text);
}

// The derived fixtures inherit the static set-up, so each of the three suites makes its databases
// once, and not once for each test.
class ClientScreensTest : public StationTest {
protected:
    // A demo back office for the suite (tests add their own clients), an empty PDV.
    static void SetUpTestSuite() { makeDatabases(pdvSchema(), true); }

    // The registration form works with this object by reference. As a member of the base class it
    // is destroyed after the form, which belongs to the derived fixture.
    QNetworkAccessManager network;
};

// ---------- client search ----------

TEST_F(ClientScreensTest, SearchScreenHasItsFieldsListAndButtons)
{
    TLocalizarClientesForm1 form(*f->station, f->ui);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Localiza um Cliente"));
    EXPECT_EQ(form.size(), QSize(1238, 494));
    auto* grid = child<QTableView>(form, "DBGrid1");
    ASSERT_TRUE(grid);
    const QStringList titles { QStringLiteral("Cód. Cliente"), QStringLiteral("CPF_CNPJ"),
        QStringLiteral("Nome / Razão Social"), QStringLiteral("UF"), QStringLiteral("Município"),
        QStringLiteral("Bairro") };
    // Pixel widths in the same order as the titles above; one loop checks both lists by column
    // number.
    const QList<int> widths { 80, 150, 500, 31, 194, 194 };
    // Fatal, because the loop below reads six titles and six widths by index.
    ASSERT_EQ(grid->model()->columnCount(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(grid->model()->headerData(i, Qt::Horizontal).toString(), titles[i]);
        EXPECT_EQ(grid->columnWidth(i), widths[i]);
    }
    EXPECT_EQ(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(grid->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(child<QPushButton>(form, "SpeedButton1")->text(), QStringLiteral("Cadastrar"));
    EXPECT_EQ(child<QPushButton>(form, "BitBtn2")->text(), QStringLiteral("OK"));
    EXPECT_EQ(child<MaskEdit>(form, "MaskEdit1")->maskedText(), MaskedText::EmptyCnpj);
}

TEST_F(ClientScreensTest, TypingANameListsClientsAndOkChoosesTheSelectedRow)
{
    // The dataset is already open on the whole table before the search, so the closing checks must
    // find it on the chosen client, and not merely open.
    f->station->MD->ZQyCadClientes.openWith({ QStringLiteral("SELECT * FROM CadClientes") });
    TLocalizarClientesForm1 form(*f->station, f->ui);
    int chosenCode = 0;
    const int result = execDriven(form, [&] {
        auto* edit = child<QLineEdit>(form, "Edit1");
        auto* grid = child<QTableView>(form, "DBGrid1");
        // The screen opens on an empty list, focus in the name field.
        EXPECT_EQ(grid->model()->rowCount(), 0);
        EXPECT_TRUE(edit->hasFocus());
        // "OK" on an empty list does nothing.
        QTest::mouseClick(child<QPushButton>(form, "BitBtn2"), Qt::LeftButton);
        EXPECT_TRUE(form.isVisible());

        QTest::keyClicks(edit, QStringLiteral("an"));
        EXPECT_EQ(edit->text(), QStringLiteral("AN"));
        ASSERT_TRUE(listShows(grid, { 3, 6 }));
        // The first row becomes current by itself when a result arrives. The steps therefore pick
        // the second row, which shows that the user's own selection counts.
        EXPECT_EQ(grid->currentIndex().row(), 0);
        // visualRect() gives coordinates of the viewport, so the click has to go to
        // grid->viewport() and not to the grid itself.
        const QRect second = grid->visualRect(grid->model()->index(1, 2));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, second.center());
        // Read from the row before "OK", since the test does not fix which of clients 3 and 6
        // comes second.
        chosenCode = grid->model()->index(1, 0).data().toInt();
        QTest::mouseClick(child<QPushButton>(form, "BitBtn2"), Qt::LeftButton);
    });
    EXPECT_EQ(result, QDialog::Accepted);
    // The session tells the caller how the screen was left: "S" for a client chosen here, "N" for
    // the button that registers a new one, and empty when the screen was just closed.
    EXPECT_EQ(f->station->session.ClientChoice, QStringLiteral("S"));
    Dataset& q = f->station->MD->ZQyCadClientes;
    ASSERT_TRUE(q.isOpen());
    // Zero is the starting value, so it would mean that the steps ended before a row was picked.
    EXPECT_NE(chosenCode, 0);
    EXPECT_EQ(q.asInteger(QStringLiteral("CODCLIENTE")), chosenCode);
}

// Every key of a 60-character name runs a search, past the 40 characters of the trade
// name and the 54 of the name: none shows an error box.
// "OK" right after the text changed, while its search still runs on a slow link: the
// client chosen is from the result of the text now typed, never from the list still shown.
TEST_F(ClientScreensTest, OkActsOnTheResultOfTheTextNowTyped)
{
    TLocalizarClientesForm1 form(*f->station, f->ui);
    int chosenCode = 0;
    const int result = execDriven(form, [&] {
        auto* edit = child<QLineEdit>(form, "Edit1");
        auto* grid = child<QTableView>(form, "DBGrid1");
        QTest::keyClicks(edit, QStringLiteral("an"));
        ASSERT_TRUE(listShows(grid, { 3, 6 }));
        // Selects a row of the "an" result on purpose: it is the outdated choice that "OK" must
        // not take later.
        const QRect second = grid->visualRect(grid->model()->index(1, 2));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, second.center());
        edit->setFocus();
        // With all the text selected, "maria" replaces "AN" and is not added to it.
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("maria"));
        // Clicked without waiting for the list, so the search for "maria" may still be running.
        QTest::mouseClick(child<QPushButton>(form, "BitBtn2"), Qt::LeftButton);
        // The dialog closes only when the new result is in. If the steps ended sooner, execDriven
        // would close it with -1 and the result check would fail.
        EXPECT_TRUE(waitFor([&] { return !form.isVisible(); }));
    });
    chosenCode = f->station->MD->ZQyCadClientes.asInteger(QStringLiteral("CODCLIENTE"));
    EXPECT_EQ(result, QDialog::Accepted);
    // Client 2 is not in the "an" result, so a choice taken from the old list would give 3 or 6
    // here.
    EXPECT_EQ(chosenCode, 2); // MARIA APARECIDA DE SOUZA
}

TEST_F(ClientScreensTest, ASixtyCharacterNameSearchShowsNoError)
{
    TLocalizarClientesForm1 form(*f->station, f->ui);
    execDriven(form, [&] {
        auto* edit = child<QLineEdit>(form, "Edit1");
        auto* grid = child<QTableView>(form, "DBGrid1");
        const QString name = QStringLiteral("silvana de souza e mello comercio de tintas e vernizes ltda");
        ASSERT_EQ(name.size(), 59);
        // 59 characters and the "x" make 60, one search for each key. The next check shows that
        // the field keeps all of them.
        typeInto(edit, name + QStringLiteral("x"));
        EXPECT_EQ(edit->text().size(), 60);
        EXPECT_TRUE(listShows(grid, {}));
        // Leaves time for an error of an earlier, slower search to turn up before the list of
        // errors is checked.
        QTest::qWait(300);
        EXPECT_TRUE(f->ui.errors.isEmpty()) << qPrintable(f->ui.errors.join(QLatin1Char('|')));
        clickPanel(child<HoverPanel>(form, "PanelClose"));
    });
    // Checked again after the dialog has closed, for an error raised while it was closing.
    EXPECT_TRUE(f->ui.errors.isEmpty()) << qPrintable(f->ui.errors.join(QLatin1Char('|')));
}

TEST_F(ClientScreensTest, NameAndCnpjFieldsClearEachOtherAndCodesThatAreNoNumbersAreExplained)
{
    // The demo clients are joined by one whose CNPJ contains letters; the search further down must
    // find it.
    db->admin().execute(
        QStringLiteral("INSERT INTO CadClientes (Nome, CPF_CNPJ, Tipo) VALUES (:Par0, :Par1, 'J')"),
        { QStringLiteral("ALFA NUMÉRICA LTDA"), QStringLiteral("12.ABC.345/01DE-35") });
    TLocalizarClientesForm1 form(*f->station, f->ui);
    const int result = execDriven(form, [&] {
        auto* edit = child<QLineEdit>(form, "Edit1");
        auto* cnpj = child<MaskEdit>(form, "MaskEdit1");
        auto* grid = child<QTableView>(form, "DBGrid1");

        typeInto(edit, QStringLiteral("SIL"));
        typeInto(cnpj, QStringLiteral("11222333000181"));
        // Typing in the CNPJ field has emptied the name "SIL", so only one of the two fields sets
        // the search.
        EXPECT_TRUE(edit->text().isEmpty());
        EXPECT_EQ(cnpj->maskedText(), QStringLiteral("11.222.333/0001-81"));
        ASSERT_TRUE(listShows(grid, { 7 }));

        // The alphanumeric CNPJ, typed in lower case.
        cnpj->clear();
        typeInto(cnpj, QStringLiteral("12abc34501de35"));
        EXPECT_EQ(cnpj->maskedText(), QStringLiteral("12.ABC.345/01DE-35"));
        // Waits for the name because the database gives this client its code. While the list is
        // empty the cell has no data, its text is empty and the polling goes on.
        ASSERT_TRUE(waitFor([&] {
            return grid->model()->index(0, 2).data().toString() == QStringLiteral("ALFA NUMÉRICA LTDA");
        }));
        EXPECT_EQ(grid->model()->rowCount(), 1);

        // A number in the name field is searched as a client code, so "7" finds client 7. It also
        // returns the CNPJ field to its bare mask.
        typeInto(edit, QStringLiteral("7"));
        EXPECT_EQ(cnpj->maskedText(), MaskedText::EmptyCnpj);
        ASSERT_TRUE(listShows(grid, { 7 }));

        // "7 5": the space and the 5 each give the message; the list is empty.
        QTest::keyClicks(edit, QStringLiteral(" 5"));
        // Compared without waiting: the refusal of a bad code is already recorded when the
        // keystrokes return, unlike a search result, which arrives later.
        EXPECT_EQ(f->ui.errors,
            QStringList({ LocalizarClientesSearch::invalidCodeMessage(QStringLiteral("7 ")),
                LocalizarClientesSearch::invalidCodeMessage(QStringLiteral("7 5")) }));
        EXPECT_EQ(grid->model()->rowCount(), 0);
        EXPECT_TRUE(form.isVisible());

        clickPanel(child<HoverPanel>(form, "PanelClose"));
    });
    // PanelClose rejects the dialog itself; a forced close by execDriven would have given -1.
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_TRUE(f->station->session.ClientChoice.isEmpty());
    // Removes the client added above so that later tests of the suite find the demo data as it
    // was. A fatal assertion in the steps ends only the steps, so this line is still reached.
    db->admin().execute(QStringLiteral("DELETE FROM CadClientes WHERE CPF_CNPJ = '12.ABC.345/01DE-35'"));

    // A second form on the same station shows that registering a new client needs no search and no
    // selected row.
    TLocalizarClientesForm1 again(*f->station, f->ui);
    EXPECT_EQ(execDriven(again,
                  [&] { QTest::mouseClick(child<QPushButton>(again, "SpeedButton1"), Qt::LeftButton); }),
        QDialog::Accepted);
    EXPECT_EQ(f->station->session.ClientChoice, QStringLiteral("N"));
}

// ---------- client registration ----------

class RegistrationScreenTest : public ClientScreensTest {
protected:
    // Called by the tests and not by a common set-up, so that the postal-code fixture can start
    // the station with its own settings before the form is built on it.
    void makeForm()
    {
        form = std::make_unique<TCadClientesForm1>(*f->station, f->ui, network);
        // Must come before the dialog is shown, as the date is already in MaskEdit7 when the steps
        // take their first look at the fields.
        form->setToday([] { return Today; });
        form->setCepTimeoutMs(5000);
    }
    // The object name does not tell how a field is reached: MaskEdit1 and MaskEdit8 of this screen
    // go through here, while the CPF and CNPJ fields go through mask().
    QLineEdit* edit(const char* name) { return child<QLineEdit>(*form, name); }
    MaskEdit* mask(const char* name) { return child<MaskEdit>(*form, name); }
    QTabWidget* tabs() { return child<QTabWidget>(*form, "PageControl1"); }
    // The write or refusal is finished when the click returns, so callers check messages and rows
    // at once.
    void gravar() { QTest::mouseClick(child<QPushButton>(*form, "BitBtn1"), Qt::LeftButton); }
    // Tabs away from field and lets the exit check run.
    void leave(QWidget* field)
    {
        // The field must have the focus first, otherwise the Tab key would not count as leaving
        // it.
        field->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(field, Qt::Key_Tab);
        QTest::qWait(20);
    }

    // Every entry field of the screen, by object name, with its text.
    QMap<QString, QString> texts()
    {
        QMap<QString, QString> out;
        for (QLineEdit* e : form->findChildren<QLineEdit*>()) {
            // An editable combo box has a line edit of its own inside. It is skipped here, and the
            // box is added below under its own name.
            if (e->objectName().isEmpty() || qobject_cast<QComboBox*>(e->parentWidget()))
                continue;
            auto* m = qobject_cast<MaskEdit*>(e);
            // Masked fields are read with their separators, so an empty one equals
            // MaskedText::EmptyCpf or EmptyCnpj and not an empty string.
            out[e->objectName()] = m ? m->maskedText() : e->text();
        }
        for (QComboBox* c : form->findChildren<QComboBox*>())
            out[c->objectName()] = c->currentText();
        return out;
    }

    // Null until makeForm() has run; the shortcuts above dereference it.
    std::unique_ptr<TCadClientesForm1> form;
};

TEST_F(RegistrationScreenTest, FieldsHaveTheirLimitsMasksAndTabs)
{
    makeForm();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Cadastro de Clientes"));
    EXPECT_EQ(form->size(), QSize(755, 538));
    EXPECT_EQ(tabs()->tabText(0), QStringLiteral("Endereço para Nota Fsical"));
    EXPECT_EQ(tabs()->tabText(1), QStringLiteral("Endereço de Cobrança"));
    EXPECT_EQ(tabs()->tabText(2), QStringLiteral("Endereço de Entrega"));
    // Limits in characters. The paste test further down fills the fields up to them and writes the
    // result.
    const std::vector<std::pair<const char*, int>> limits = {
        { "Edit1", 54 },
        { "Edit2", 40 },
        { "Edit3", 12 },
        { "Edit69", 12 },
        { "MaskEdit1", 16 },
        { "MaskEdit8", 16 },
        { "Edit4", 2 },
        { "Edit67", 54 },
        { "Edit5", 8 },
        { "Edit6", 50 },
        { "Edit7", 8 },
        { "Edit24", 8 },
        { "Edit40", 8 },
        { "Edit8", 20 },
        { "Edit9", 24 },
        { "Edit10", 24 },
        { "Edit12", 5 },
        { "Edit13", 10 },
        { "Edit14", 5 },
        { "Edit19", 10 },
        { "Edit22", 8 },
        { "Edit23", 50 },
        { "Edit27", 24 },
        { "Edit28", 5 },
        { "Edit36", 5 },
        { "Edit38", 8 },
        { "Edit43", 24 },
        { "Edit45", 5 },
        { "Edit52", 10 },
        { "Edit53", 5 },
    };
    for (const auto& [name, limit] : limits)
        EXPECT_EQ(edit(name)->maxLength(), limit) << name;
    // lineEdit() exists only for an editable combo box, so this also relies on the box accepting
    // typed text.
    EXPECT_EQ(child<QComboBox>(*form, "ComboBox4")->lineEdit()->maxLength(), 24);
    EXPECT_EQ(child<QComboBox>(*form, "ComboBox1")->lineEdit()->maxLength(), 32);
    // Edit1-3, 69 and 67, and 17 + 16 + 17 on the tabs: the billing tab has no municipality code.
    EXPECT_EQ(form->findChildren<QLineEdit*>(QRegularExpression(QStringLiteral("^Edit\\d+$"))).size(), 55);
    EXPECT_EQ(mask("MaskEdit2")->maskedText(), MaskedText::EmptyCpf);
    EXPECT_EQ(mask("MaskEdit3")->maskedText(), MaskedText::EmptyCnpj);
    EXPECT_EQ(mask("MaskEdit5")->maskedText(), MaskedText::EmptyCpf);
    EXPECT_EQ(mask("MaskEdit6")->maskedText(), MaskedText::EmptyCnpj);
    EXPECT_EQ(child<QToolButton>(*form, "SpeedButton12")->toolTip(),
        QStringLiteral("Limpa todos os campos do endereço de cobrança"));
    EXPECT_EQ(child<QToolButton>(*form, "SpeedButton13")->toolTip(),
        QStringLiteral("Limpa todos os campos do endereço de entrega"));
}

TEST_F(RegistrationScreenTest, RegisteringThroughTheScreenWritesAndEmptiesEveryField)
{
    makeForm();
    QMap<QString, QString> afterWrite;
    QMap<QString, QString> afterShow;
    execDriven(*form, [&] {
        // Taken before anything is typed, as the picture of a fresh screen that the fields are
        // compared with after the write.
        afterShow = texts();
        EXPECT_TRUE(edit("Edit1")->hasFocus());
        EXPECT_EQ(tabs()->currentIndex(), 0);

        typeInto(edit("Edit1"), QStringLiteral("maria teste da silva"));
        EXPECT_EQ(edit("Edit1")->text(), QStringLiteral("MARIA TESTE DA SILVA"));
        typeInto(mask("MaskEdit2"), QStringLiteral("24681357928"));
        // setText() does not move the focus, so filling fields this way sets off no exit checks;
        // the cursor stays in the CPF field.
        edit("Edit4")->setText(QStringLiteral("SP"));
        edit("Edit5")->setText(QStringLiteral("13010-05"));
        edit("Edit6")->setText(QStringLiteral("RUA DAS FLORES"));
        edit("Edit11")->setText(QStringLiteral("3509502"));
        edit("Edit67")->setText(QStringLiteral("RECEBEDOR"));
        edit("MaskEdit8")->setText(QStringLiteral("123"));
        gravar();
        EXPECT_EQ(f->ui.messages, QStringList { CadClientesRecorder::Success })
            << qPrintable(f->ui.errors.join(u'|'));
        // Taken right after the first write and compared with the fresh screen once the dialog has
        // closed.
        afterWrite = texts();
        EXPECT_EQ(tabs()->currentIndex(), 0);
        EXPECT_TRUE(edit("Edit1")->hasFocus());

        // Billing for the client just registered: its CPF typed again.
        typeInto(mask("MaskEdit2"), QStringLiteral("24681357928"));
        tabs()->setCurrentIndex(1);
        edit("Edit23")->setText(QStringLiteral("RUA DA COBRANÇA"));
        gravar();
        EXPECT_EQ(f->ui.messages.size(), 2);

        // Delivery without a document in the identity block: refused, first tab on view.
        tabs()->setCurrentIndex(2);
        // The second write has emptied the identity block again, so this address has no client to
        // belong to.
        edit("Edit39")->setText(QStringLiteral("RUA DA ENTREGA"));
        gravar();
        EXPECT_EQ(f->ui.messages.last(), CadClientesRecorder::ClientRequired);
        EXPECT_EQ(tabs()->currentIndex(), 0);
        EXPECT_EQ(edit("Edit39")->text(), QStringLiteral("RUA DA ENTREGA"));
    });
    // Compares field by field and not map with map, so that a failure names the field that was not
    // emptied.
    for (auto it = afterWrite.begin(); it != afterWrite.end(); ++it)
        EXPECT_EQ(it.value(), afterShow.value(it.key())) << qPrintable(it.key());
    EXPECT_EQ(afterShow.value(QStringLiteral("ComboBox4")), QStringLiteral("ATIVO"));
    EXPECT_EQ(afterShow.value(QStringLiteral("ComboBox1")), QString());
    EXPECT_EQ(afterShow.value(QStringLiteral("MaskEdit7")), QStringLiteral("14/03/2025"));
    EXPECT_EQ(afterShow.value(QStringLiteral("Edit67")), QString());
    EXPECT_EQ(afterShow.value(QStringLiteral("MaskEdit8")), QString());
    EXPECT_EQ(afterShow.value(QStringLiteral("MaskEdit2")), MaskedText::EmptyCpf);

    const FbResult r = db->admin().query(
        QStringLiteral("SELECT CodCliente, Tipo, CEP_NF FROM CadClientes WHERE CPF_CNPJ = '246.813.579-28'"));
    // One row although two writes succeeded with this CPF: the billing write used the client
    // already there and did not register another.
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_EQ(r.rows[0][1].toString(), QStringLiteral("F"));
    // "13010-05" is stored without its dash as "1301005", seven digits, and comes back with a
    // blank that fills it up to eight characters.
    EXPECT_EQ(r.rows[0][2].toString(), QStringLiteral("1301005 "));
    const int code = r.rows[0][0].toInt();
    // Registering also writes to two further tables: one row with the status and one with the
    // registration date.
    EXPECT_EQ(bo().count(
                  QStringLiteral(
                      "SELECT COUNT(*) FROM CadClientesStatus WHERE CodCliente = :Par0 AND Status = 'ATIVO'"),
                  { code }),
        1);
    EXPECT_EQ(bo().scalar(QStringLiteral("SELECT DtCadastro FROM CadClientesDtCad WHERE CodCliente = :Par0"),
                      { code })
                  .toDate(),
        Today);
    EXPECT_EQ(
        bo().scalar(QStringLiteral("SELECT Endereco FROM CadClientesCob WHERE CodCliente = :Par0"), { code })
            .toString()
            .trimmed(),
        QStringLiteral("RUA DA COBRANÇA"));
    // The refused delivery address must not have left a row behind.
    EXPECT_EQ(
        bo().count(QStringLiteral("SELECT COUNT(*) FROM CadClientesEnt WHERE CodCliente = :Par0"), { code }),
        0);
}

TEST_F(RegistrationScreenTest, ADatabaseErrorLeavesTheFieldsAsTyped)
{
    makeForm();
    execDriven(*form, [&] {
        edit("Edit1")->setText(QStringLiteral("CLIENTE COM MUNICIPIO ERRADO"));
        // The check digits of this CNPJ are right, so no question comes up and the municipality
        // code is the only thing wrong.
        typeInto(mask("MaskEdit3"), QStringLiteral("24681357000140"));
        edit("Edit11")->setText(QStringLiteral("35O95O2")); // letters O, not zeros
        const QMap<QString, QString> before = texts();
        gravar();
        EXPECT_EQ(f->ui.errors.size(), 1);
        EXPECT_TRUE(f->ui.messages.isEmpty());
        // The whole screen is compared, so a write that fails may not empty or change a single
        // field.
        EXPECT_EQ(texts(), before);
    });
}

TEST_F(RegistrationScreenTest, DocumentFieldsClearEachOther)
{
    makeForm();
    execDriven(*form, [&] {
        // Filled before the documents because typing a CPF empties both the CNPJ and this field.
        edit("Edit3")->setText(QStringLiteral("SUFRAMA"));
        typeInto(mask("MaskEdit3"), QStringLiteral("11"));
        typeInto(mask("MaskEdit2"), QStringLiteral("1"));
        EXPECT_EQ(mask("MaskEdit3")->maskedText(), MaskedText::EmptyCnpj);
        EXPECT_TRUE(edit("Edit3")->text().isEmpty());
        f->ui.confirmAnswers = { true }; // leaving the partial CPF asks
        typeInto(mask("MaskEdit3"), QStringLiteral("2"));
        EXPECT_EQ(mask("MaskEdit2")->maskedText(), MaskedText::EmptyCpf);

        tabs()->setCurrentIndex(2);
        typeInto(mask("MaskEdit5"), QStringLiteral("1"));
        typeInto(mask("MaskEdit6"), QStringLiteral("2"));
        EXPECT_EQ(mask("MaskEdit5")->maskedText(), MaskedText::EmptyCpf);
        // The delivery tab has its own pair of documents, and this step checks the opposite
        // direction: typing the CPF empties the CNPJ.
        typeInto(mask("MaskEdit5"), QStringLiteral("3"));
        EXPECT_EQ(mask("MaskEdit6")->maskedText(), MaskedText::EmptyCnpj);
    });
}

TEST_F(RegistrationScreenTest, LeavingADoubtfulDocumentAsksAndMovesTheFocus)
{
    // One document typed and left. An empty question means that nothing may be asked, and
    // focusAfter is then null and never used.
    struct Case {
        const char* name;
        const char* field;
        QString typed;
        bool answer;
        QString question;
        const char* focusAfter;
    };
    // The check digits of CPF 246813579 come out as 28, so 24681357928 is valid and the same
    // number ending in 29 is not. For CNPJ 246813570001 they are 40, so the ending 41 is wrong.
    const std::vector<Case> cases = {
        { "partial CPF, OK", "MaskEdit2", QStringLiteral("2468135"), true, CadClientesChecks::CpfQuestion,
            "Edit4" },
        { "wrong CPF, Cancel", "MaskEdit2", QStringLiteral("24681357929"), false,
            CadClientesChecks::CpfQuestion, "MaskEdit2" },
        { "wrong CNPJ, OK", "MaskEdit3", QStringLiteral("24681357000141"), true,
            CadClientesChecks::CnpjQuestion, "Edit3" },
        { "wrong CNPJ, Cancel", "MaskEdit3", QStringLiteral("24681357000141"), false,
            CadClientesChecks::CnpjQuestion, "MaskEdit3" },
        { "valid CPF", "MaskEdit2", QStringLiteral("24681357928"), true, QString(), nullptr },
        { "empty CPF", "MaskEdit2", QString(), true, QString(), nullptr },
    };
    makeForm();
    execDriven(*form, [&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            f->ui.confirmations.clear();
            f->ui.confirmAnswers = { c.answer };
            // Starts each case from an empty screen, so that no document of the case before is
            // left to be checked.
            form->Reset();
            auto* field = mask(c.field);
            typeInto(field, c.typed);
            leave(field);
            if (c.question.isEmpty()) {
                EXPECT_TRUE(f->ui.confirmations.isEmpty());
                continue;
            }
            // The question may come only after the Tab key has been handled, hence the wait before
            // comparing.
            EXPECT_TRUE(waitFor([&] { return !f->ui.confirmations.isEmpty(); }));
            EXPECT_EQ(f->ui.confirmations, QStringList { c.question });
            // OK moves on to the next field, Edit4 after the CPF or Edit3 after the CNPJ; Cancel
            // goes back to the document.
            QWidget* expected = form->findChild<QWidget*>(QString::fromLatin1(c.focusAfter));
            EXPECT_TRUE(waitFor([&] { return expected->hasFocus(); }))
                << "focus on "
                << qPrintable(QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                                          : QStringLiteral("nothing"));
        }

        // The state registration, checked when "UF" is left.
        for (const bool answer : { true, false }) {
            SCOPED_TRACE(answer);
            f->ui.confirmations.clear();
            f->ui.confirmAnswers = { answer };
            form->Reset();
            // "123" is no valid registration for SP. Entering it asks nothing yet, because the
            // check needs the UF as well.
            edit("MaskEdit1")->setText(QStringLiteral("123"));
            typeInto(edit("Edit4"), QStringLiteral("SP"));
            leave(edit("Edit4"));
            EXPECT_TRUE(waitFor([&] { return !f->ui.confirmations.isEmpty(); }));
            EXPECT_EQ(f->ui.confirmations, QStringList { CadClientesChecks::IeQuestion });
            // OK goes on to the postal code; Cancel goes back to the registration and not to the
            // UF that was just left.
            QWidget* expected = answer ? static_cast<QWidget*>(edit("Edit5")) : edit("MaskEdit1");
            EXPECT_TRUE(waitFor([&] { return expected->hasFocus(); }));
        }
        f->ui.confirmations.clear();
        form->Reset();
        // "ISENTO" passes in place of a number, so leaving the UF must ask nothing.
        edit("MaskEdit1")->setText(QStringLiteral("ISENTO"));
        typeInto(edit("Edit4"), QStringLiteral("SP"));
        leave(edit("Edit4"));
        EXPECT_TRUE(f->ui.confirmations.isEmpty());

        // The delivery tab only tells.
        form->Reset();
        tabs()->setCurrentIndex(2);
        f->ui.messages.clear();
        typeInto(mask("MaskEdit5"), QStringLiteral("123"));
        leave(mask("MaskEdit5"));
        typeInto(mask("MaskEdit6"), QStringLiteral("24681357000140"));
        leave(mask("MaskEdit6"));
        typeInto(mask("MaskEdit6"), QStringLiteral("24681357000141"));
        leave(mask("MaskEdit6"));
        // Three documents are left but only two messages come: the partial CPF and the CNPJ ending
        // in 41 are reported, while the valid one ending in 40 passes silently.
        EXPECT_TRUE(waitFor([&] { return f->ui.messages.size() >= 2; }));
        EXPECT_EQ(
            f->ui.messages, QStringList({ CadClientesChecks::CpfMessage, CadClientesChecks::CnpjMessage }));
    });
}

// The identity block and first tab of a client that can be written, CPF aside.
void fillRequired(QLineEdit* name, QLineEdit* municipio)
{
    // The tests delete and count clients by this exact name in their SQL, so a change here must be
    // made there too.
    name->setText(QStringLiteral("CLIENTE DO GRAVAR"));
    municipio->setText(QStringLiteral("3509502"));
}

TEST_F(RegistrationScreenTest, GravarRunsTheExitCheckOfTheFieldBeingTypedAndIsReachedByTab)
{
    struct Case {
        const char* name;
        const char* field; // where the cursor is when "Gravar" is clicked
        const char* cpf;
        const char* cnpj;
        const char* ie;
        bool answer;
        QString question;
        bool written;
    };
    // The check digits of 123456789 are 09, so the ending 00 is wrong. After OK such a client is
    // still written: the question warns but does not forbid.
    const std::vector<Case> cases = {
        { "wrong CPF, Cancel", "MaskEdit2", "12345678900", "", "", false, CadClientesChecks::CpfQuestion,
            false },
        { "wrong CPF, OK", "MaskEdit2", "12345678900", "", "", true, CadClientesChecks::CpfQuestion, true },
        { "wrong CNPJ, Cancel", "MaskEdit3", "", "24681357000141", "", false, CadClientesChecks::CnpjQuestion,
            false },
        { "wrong registration for the UF, Cancel", "Edit4", "13579246828", "", "123", false,
            CadClientesChecks::IeQuestion, false },
        { "valid CPF", "MaskEdit2", "13579246828", "", "", true, QString(), true },
    };
    makeForm();
    execDriven(*form, [&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // Gives each case a count of 0 or 1 of its own, and frees the CPF that the first two
            // cases share.
            db->admin().execute(QStringLiteral("DELETE FROM CadClientes WHERE Nome = 'CLIENTE DO GRAVAR'"));
            f->ui.confirmations.clear();
            f->ui.messages.clear();
            f->ui.confirmAnswers = { c.answer };
            form->Reset();
            fillRequired(edit("Edit1"), edit("Edit11"));
            edit("MaskEdit1")->setText(QString::fromLatin1(c.ie));
            edit("Edit4")->setText(QStringLiteral("SP"));
            // An empty string skips the field. Typing in one document empties the other, so a case
            // fills just one of them.
            if (*c.cnpj)
                typeInto(mask("MaskEdit3"), QString::fromLatin1(c.cnpj));
            if (*c.cpf)
                typeInto(mask("MaskEdit2"), QString::fromLatin1(c.cpf));
            // Types nothing and only puts the cursor in the field, so that the click on "Gravar"
            // is what makes it lose the focus.
            typeInto(form->findChild<QWidget*>(QString::fromLatin1(c.field)), QString());
            gravar();
            // Checked right after the click: the question must come while "Gravar" is being
            // handled, before the decision to write.
            EXPECT_EQ(f->ui.confirmations, c.question.isEmpty() ? QStringList() : QStringList { c.question });
            EXPECT_EQ(f->ui.messages.contains(CadClientesRecorder::Success), c.written)
                << qPrintable(f->ui.messages.join(u'|') + f->ui.errors.join(u'|'));
            // The table is counted as well, so a success message without a row, or a row without
            // the message, is noticed.
            EXPECT_EQ(
                bo().count(
                    QStringLiteral("SELECT COUNT(*) FROM CadClientes WHERE Nome = 'CLIENTE DO GRAVAR'"), {}),
                c.written ? 1 : 0);
            // Moving the focus on (or back) is not a second leaving that asks again.
            QTest::qWait(20);
            EXPECT_LE(f->ui.confirmations.size(), 1);
        }

        // From the keyboard: Tab from the tab's last field reaches "Gravar", Space writes.
        db->admin().execute(QStringLiteral("DELETE FROM CadClientes WHERE Nome = 'CLIENTE DO GRAVAR'"));
        f->ui.messages.clear();
        form->Reset();
        fillRequired(edit("Edit1"), edit("Edit11"));
        typeInto(mask("MaskEdit2"), QStringLiteral("13579246828"));
        auto* button = child<QPushButton>(*form, "BitBtn1");
        // Edit20 is the last field of the first tab; the wait below shows that Tab goes from there
        // to the button.
        leave(edit("Edit20"));
        ASSERT_TRUE(waitFor([&] { return button->hasFocus(); }));
        QTest::keyClick(button, Qt::Key_Space);
        EXPECT_EQ(f->ui.messages, QStringList { CadClientesRecorder::Success });
    });
}

TEST_F(RegistrationScreenTest, EveryFieldTakesAtMostWhatItsColumnHolds)
{
    // Far longer than the limits of the fields, so each one cuts it to its own maximum.
    const QString pasted(10000, u'9');
    makeForm();
    execDriven(*form, [&] {
        // One pass for each tab with the same CPF: the first registers the client, the other two
        // add its billing and delivery addresses.
        for (int tab = 0; tab < 3; ++tab) {
            SCOPED_TRACE(tab);
            f->ui.messages.clear();
            form->Reset();
            tabs()->setCurrentIndex(tab);
            // The CPF first: typing it empties "Insc. Suframa".
            typeInto(mask("MaskEdit2"), QStringLiteral("86420975310"));
            // The pattern takes the plain fields with MaskEdit1 and MaskEdit8 and leaves out the
            // CPF, CNPJ and date fields, whose masks would not keep the text as it is.
            for (QLineEdit* e : form->findChildren<QLineEdit*>(
                     QRegularExpression(QStringLiteral("^Edit\\d+$|^MaskEdit[18]$"))))
                e->insert(pasted); // as a paste
            for (QComboBox* c : form->findChildren<QComboBox*>())
                c->lineEdit()->insert(pasted);
            // Puts usable values over the nines. A municipality code that is wrong makes the write
            // fail, as the database error test shows.
            edit("Edit4")->setText(QStringLiteral("SP"));
            edit("Edit11")->setText(QStringLiteral("3509502"));
            edit("Edit44")->setText(QStringLiteral("3509502"));
            gravar();
            EXPECT_TRUE(f->ui.errors.isEmpty()) << qPrintable(f->ui.errors.join(u'|'));
            EXPECT_EQ(f->ui.messages, QStringList { CadClientesRecorder::Success });
        }
    });
    // The inner joins give a row only if the client, its billing address and its delivery address
    // were all written.
    const FbResult r
        = db->admin().query(QStringLiteral("SELECT C.Numero_NF, C.InscSuframa, C.InscMunicipal, B.Numero, "
                                           "E.Numero, E.InscEstadual FROM CadClientes C "
                                           "JOIN CadClientesCob B ON B.CodCliente = C.CodCliente JOIN "
                                           "CadClientesEnt E ON E.CodCliente = C.CodCliente "
                                           "WHERE C.CPF_CNPJ = '864.209.753-10'"));
    ASSERT_EQ(r.rows.size(), 1u);
    // Lengths 8, 12, 12, 8, 8 and 16: the full run of nines in each column shows that nothing was
    // cut between the field and the table.
    const QStringList held { QStringLiteral("99999999"), QStringLiteral("999999999999"),
        QStringLiteral("999999999999"), QStringLiteral("99999999"), QStringLiteral("99999999"),
        QStringLiteral("9999999999999999") };
    for (int i = 0; i < held.size(); ++i)
        EXPECT_EQ(r.rows[0][i].toString(), held[i]) << i;
}

TEST_F(RegistrationScreenTest, CharactersTheBackOfficeCannotHoldAreRefusedAtGravar)
{
    makeForm();
    execDriven(*form, [&] {
        fillRequired(edit("Edit1"), edit("Edit11"));
        // The accented letter is not the problem, since a name with "É" is stored and found in the
        // search test; the emoji is what gets refused.
        edit("Edit1")->setText(QStringLiteral("JOSÉ DA FESTA 🎉"));
        // A valid CPF, so no question comes up and the refusal is the only message.
        typeInto(mask("MaskEdit2"), QStringLiteral("98765432100"));
        gravar();
        EXPECT_EQ(f->ui.messages,
            QStringList {
                StorableText::refusal(QStringLiteral("Nome / Razão Social"), edit("Edit1")->text()) });
        EXPECT_TRUE(edit("Edit1")->hasFocus());
        EXPECT_EQ(edit("Edit1")->text(), QStringLiteral("JOSÉ DA FESTA 🎉"));

        f->ui.messages.clear();
        tabs()->setCurrentIndex(1);
        // The name on the identity block still holds the emoji, yet the check below expects only
        // the address to be reported when the billing tab is on view.
        edit("Edit23")->setText(QStringLiteral("RUA 中山 ★"));
        gravar();
        EXPECT_EQ(f->ui.messages,
            QStringList { StorableText::refusal(QStringLiteral("Endereço"), QStringLiteral("RUA 中山 ★")) });
    });
    // Neither of the two refusals may have written the client.
    EXPECT_EQ(
        bo().count(QStringLiteral("SELECT COUNT(*) FROM CadClientes WHERE CPF_CNPJ = '987.654.321-00'"), {}),
        0);
}

// ---------- postal-code lookup ----------

QByteArray soapAnswer(const QByteArray& inner)
{
    // Wraps the given content in a SOAP envelope, so that results and faults differ only in what
    // the body holds.
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
           "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"><SOAP-ENV:Body>"
        + inner + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

QByteArray soapResult(const QByteArray& text)
{
    // The namespace is the one given to the station in SetUp. The whole address travels as one
    // text with commas between its pieces.
    return soapAnswer("<r:obterLogradouroAuthResponse xmlns:r=\"urn:CEPService\"><return>" + text
        + "</return></r:obterLogradouroAuthResponse>");
}

QByteArray soapFault()
{
    return soapAnswer("<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode>"
                      "<faultstring>CEP inexistente</faultstring></SOAP-ENV:Fault>");
}

class CepLookupScreenTest : public RegistrationScreenTest {
protected:
    void SetUp() override
    {
        // The server has to run before the station starts, because its URL goes into the station's
        // settings.
        ASSERT_TRUE(server.start());
        StationTest::SetUp();
        startStation(
            { .cepService = { { QStringLiteral("ServiceUrl"), server.url(QStringLiteral("/cep")).toString() },
                  { QStringLiteral("Namespace"), QStringLiteral("urn:CEPService") },
                  { QStringLiteral("UserName"), QStringLiteral("balcao") },
                  { QStringLiteral("Password"), QStringLiteral("segredo") } } });
        // Last, since the form takes the station that was just started.
        makeForm();
    }
    void answer(int status, const QByteArray& body)
    {
        // Status and body are captured by value because the handler is called later, when the
        // arguments of answer() are gone.
        server.setHandler([status, body](const LoopbackHttpRequest&) {
            LoopbackHttpResponse r;
            r.status = status;
            r.reason = status == 200 ? "OK" : "Internal Server Error";
            r.body = body;
            return r;
        });
    }
    // Returns when the lookup is over, so the tests read the filled fields and the request count
    // straight after it.
    void lookUp() { QTest::mouseClick(child<QToolButton>(*form, "SpeedButton11"), Qt::LeftButton); }

    LoopbackHttpServer server;
};

TEST_F(CepLookupScreenTest, AnswerFillsTheFieldsOfTheTabOnView)
{
    struct Case {
        int tab;
        const char* cep;
        QStringList targets; // street, district, city, UF, municipality code
    };
    const std::vector<Case> cases = {
        { 0, "Edit5", { "Edit6", "Edit9", "Edit10", "Edit4", "Edit11" } },
        { 1, "Edit22", { "Edit23", "Edit26", "Edit27", "Edit21" } },
        { 2, "Edit38", { "Edit39", "Edit42", "Edit43", "Edit37", "Edit44" } },
    };
    // Split at the commas, turned to upper case and freed of leading blanks and tabs only: "
    // Centro " becomes "CENTRO " with its last blank, and the tab before 3509502 goes.
    answer(200, soapResult("Rua Barão de Jaguara,  Centro , Campinas,SP,\t3509502"));
    execDriven(*form, [&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.tab);
            form->Reset();
            tabs()->setCurrentIndex(c.tab);
            edit(c.cep)->setText(QStringLiteral("13010-05"));
            // Text already in the street field must be replaced by the answer, not kept or
            // extended.
            edit(qPrintable(c.targets[0]))->setText(QStringLiteral("TYPED"));
            // The server keeps the requests of earlier cases, so the test looks at the increase
            // and not at the total.
            const auto requests = server.requests().size();
            lookUp();
            ASSERT_EQ(server.requests().size(), requests + 1);
            // Sent as typed, dash included.
            EXPECT_TRUE(server.requests().last().body.contains(">13010-05<"));
            const QStringList expected { QStringLiteral("RUA BARÃO DE JAGUARA"), QStringLiteral("CENTRO "),
                QStringLiteral("CAMPINAS"), QStringLiteral("SP"), QStringLiteral("3509502") };
            // Runs over the fields of the tab, so the billing tab checks four pieces and the
            // others five.
            for (int i = 0; i < c.targets.size(); ++i)
                EXPECT_EQ(edit(qPrintable(c.targets[i]))->text(), expected[i]) << qPrintable(c.targets[i]);
            // The billing tab has no municipality code: the fifth piece goes nowhere.
            if (c.tab == 1) {
                EXPECT_TRUE(edit("Edit11")->text().isEmpty());
                EXPECT_TRUE(edit("Edit44")->text().isEmpty());
            }
            // Only the tab on view changes.
            for (const char* street : { "Edit6", "Edit23", "Edit39" }) {
                if (street != c.targets[0]) {
                    EXPECT_TRUE(edit(street)->text().isEmpty()) << street;
                }
            }
        }
        EXPECT_TRUE(f->ui.messages.isEmpty());
        EXPECT_TRUE(f->ui.errors.isEmpty());
    });
}

TEST_F(CepLookupScreenTest, ShortAnswersEmptyTheMissingPiecesAndFailuresChangeNothing)
{
    execDriven(*form, [&] {
        edit("Edit5")->setText(QStringLiteral("13010050"));
        edit("Edit4")->setText(QStringLiteral("MG"));
        edit("Edit11")->setText(QStringLiteral("123"));
        // Only three of the five pieces: the missing UF and municipality code must empty "MG" and
        // "123", so that no part of an older address stays beside the new street.
        answer(200, soapResult("Rua A, Centro, Campinas"));
        lookUp();
        EXPECT_EQ(edit("Edit6")->text(), QStringLiteral("RUA A"));
        EXPECT_TRUE(edit("Edit4")->text().isEmpty());
        EXPECT_TRUE(edit("Edit11")->text().isEmpty());

        // Fills the fields again so that the snapshot has something to lose if a failed lookup
        // were to touch it.
        edit("Edit6")->setText(QStringLiteral("RUA DIGITADA"));
        edit("Edit4")->setText(QStringLiteral("SP"));
        const QMap<QString, QString> before = texts();
        answer(500, soapFault());
        lookUp();
        EXPECT_EQ(texts(), before);
        EXPECT_TRUE(f->ui.messages.isEmpty());
        EXPECT_TRUE(f->ui.errors.isEmpty());
        // With the wait window closed, the registration form is the active modal window again.
        EXPECT_EQ(QApplication::activeModalWidget(), form.get()) << "the wait window is gone";

        // No postal code: the tab's own message and no call.
        const auto requests = server.requests().size();
        for (int tab = 0; tab < 3; ++tab) {
            form->Reset();
            tabs()->setCurrentIndex(tab);
            lookUp();
            // The cast relies on the values of the Tab type following the order of the pages, 0 to
            // 2. last() is used because the messages pile up over the three passes.
            EXPECT_EQ(
                f->ui.messages.last(), CadClientesCepLookup::missingCepMessage(CadClientesEntry::Tab(tab)));
        }
        // The same count as before the loop: an empty postal code is stopped before any request
        // leaves.
        EXPECT_EQ(server.requests().size(), requests);
    });
}

}
