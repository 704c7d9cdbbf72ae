// The station on a machine whose surroundings are broken: a client library that does not
// load, a work file that cannot be written or was made by another version, an error that
// a handler lets through. Each time the station stays up and says what failed.

#include "StationFixture.h"
#include "TypeText.h"

#include "app/MenuPrincipal.h"
#include "app/StationApplication.h"
#include "data/DatabaseError.h"
#include "entry/ListaProdutosModel.h"
#include "entry/ui/TabPrecos.h"
#include "options/LoginCheck.h"
#include "options/ui/Usuario.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QTimer>

namespace {

class BrokenEnvironmentTest : public ::testing::Test {
protected:
    // Start-up as main runs it: the screen (and the local store), then the back office.
    void start()
    {
        menu = std::make_unique<TMenuPrincipalForm1>(*s.station, s.ui);
        menu->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu.get()));
        ASSERT_TRUE(menu->startedOk());
        s.station->startBackOffice();
        grid = menu->findChild<QTableView*>(QStringLiteral("DBGrid1"));
        ASSERT_TRUE(grid);
    }
    // A work file left by someone else, made before the station starts.
    void prepareWorkFile(const QStringList& statements)
    {
        const QString file = s.home.paths().localFile();
        QDir().mkpath(QFileInfo(file).path());
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("prepare"));
            db.setDatabaseName(file);
            ASSERT_TRUE(db.open());
            for (const QString& sql : statements) {
                QSqlQuery q(db);
                ASSERT_TRUE(q.exec(sql)) << qPrintable(sql);
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("prepare"));
    }
    void runOnWorkFile(const QString& sql)
    {
        QSqlQuery q(s.station->MD_SQLite->FDConnection1());
        ASSERT_TRUE(q.exec(sql)) << qPrintable(sql);
    }
    QString cell(int row, int column) const
    {
        return grid->model()->data(grid->model()->index(row, column)).toString();
    }
    QString workFile() const { return InstallPaths::display(s.home.paths().localFile()); }

    StationFixture s = StationFixture::onSharedDatabases();
    std::unique_ptr<TMenuPrincipalForm1> menu;
    QTableView* grid = nullptr;
};

TEST_F(BrokenEnvironmentTest, WithoutAClientLibraryEveryBackOfficeActionReportsItsError)
{
    auto config = SharedDatabases::get().config();
    config[QStringLiteral("Miro42")][QStringLiteral("LibraryLocation")]
        = QStringLiteral("/nao/existe/libfbclient.so");
    s.home.writeConfig(config);
    start();
    ASSERT_EQ(s.ui.errors, QStringList { ModuloDados::backOfficeErrorText() });
    s.ui.errors.clear();

    // The price table opens, says the back office is not there, and every search says so once.
    bool searched = false;
    QTimer::singleShot(0, [&] {
        TTabPrecosForm1* table = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (table = menu->TabPrecosForm1()) != nullptr; }));
        QLineEdit* code = table->field(ProductSearch::ByCode);
        code->setFocus();
        QTest::keyClick(code, '6');
        searched = waitUntil([&] { return s.ui.errors.size() == 2; });
        // The box is dismissed with Enter: pressed in the box, released in the field. That
        // release is no search of its own; the next key typed is.
        QTest::keyRelease(code, Qt::Key_Return);
        QTest::qWait(300);
        searched = searched && s.ui.errors.size() == 2;
        QTest::keyClick(code, '0');
        searched = searched && waitUntil([&] { return s.ui.errors.size() == 3; });
        QTest::qWait(100);
        table->DBGrid1DblClick(); // nothing to enter, nothing to fail
        table->reject();
    });
    menu->Image1Click();
    EXPECT_TRUE(searched) << qPrintable(s.ui.errors.join(QLatin1Char('|')));
    ASSERT_EQ(s.ui.errors.size(), 3);
    EXPECT_EQ(s.ui.errors[0], FbConnection::notOpenText(QStringLiteral("do MIRO42")));
    EXPECT_FALSE(s.ui.errors[1].trimmed().isEmpty());
    EXPECT_EQ(s.ui.errors[2], s.ui.errors[1]);
    EXPECT_EQ(menu->TabPrecosForm1(), nullptr);

    // The login of "Concluir" asks the back office: its error with the word that the login may
    // be closed, and the dialog stays until it is.
    s.ui.errors.clear();
    TUsuarioForm1 login(*s.station, s.ui, menu.get());
    login.show();
    login.Edit1->setText(QStringLiteral("JOAO"));
    login.Edit2->setText(QStringLiteral("1234"));
    QTest::mouseClick(login.BitBtn1, Qt::LeftButton);
    EXPECT_EQ(s.ui.errors,
        QStringList { LoginCheck::unreachableText(FbConnection::notOpenText(QStringLiteral("do MIRO42"))) });
    EXPECT_TRUE(login.isVisible());
    EXPECT_TRUE(s.station->session.SellerName.isEmpty());
    login.hide();

    // The station is still usable: the list takes a typed row.
    menu->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(menu.get()));
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Insert);
    editCell(grid, 0, ListaProdutosModel::Descricao, QStringLiteral("avulso"));
    EXPECT_EQ(s.list().count(), 1);
}

TEST_F(BrokenEnvironmentTest, ACellThatCannotBeStoredKeepsItsValueAndTheErrorIsShown)
{
    struct Case {
        const char* name;
        QStringList workFile; // made before start-up
        QString fault; // run on the open work file
        bool newRow; // a row typed into the grid, or an edit of a listed one
        const char* expected; // in SQLite's text
    };
    const QString columns = QStringLiteral(
        "CodGrupo Char(16), CodProduto Char(30), CodBarras Char(40), Descricao Char(54), Unidade Char(03), "
        "SitTrib Char(08), CFOP Char(08), NCM Char(08), CEST Char(09), Quantidade Float, "
        "ValorUnitItem Float, ValorTotalItem Float, ValorICMS Float");
    const Case cases[] = {
        // SQLite's answer when the disk is full, raised where a full disk would raise it.
        { "disk full", {},
            QStringLiteral("CREATE TRIGGER cheio BEFORE UPDATE ON ListaProdutos BEGIN "
                           "SELECT RAISE(ABORT, 'database or disk is full'); END"),
            false, "database or disk is full" },
        { "another version's required column",
            { QStringLiteral("CREATE TABLE ListaProdutos (") + columns
                + QStringLiteral(", Loja Char(4) NOT NULL)") },
            {}, true, "NOT NULL constraint failed: ListaProdutos.Loja" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s.ui.errors.clear();
        menu.reset();
        s.station.reset();
        s.station = std::make_unique<Station>(s.home.paths(), s.ui);
        QFile::remove(s.home.paths().localFile());
        if (!c.workFile.isEmpty())
            prepareWorkFile(c.workFile);
        start();
        ASSERT_EQ(s.ui.errors, QStringList());
        int row = 0;
        if (!c.newRow) {
            LocalItem item;
            item.CodGrupo = QStringLiteral("TESTES");
            item.CodProduto = QStringLiteral("90001");
            item.Descricao = QStringLiteral("ANTES");
            s.list().insert(item);
        } else {
            grid->setFocus();
            QTest::keyClick(grid, Qt::Key_Insert);
        }
        if (!c.fault.isEmpty())
            runOnWorkFile(c.fault);
        const int rowsBefore = grid->model()->rowCount();
        const QString before = cell(row, ListaProdutosModel::Descricao);

        editCell(grid, row, ListaProdutosModel::Descricao, QStringLiteral("depois"));
        ASSERT_TRUE(waitUntil([&] { return !s.ui.errors.isEmpty(); }));
        ASSERT_EQ(s.ui.errors.size(), 1);
        EXPECT_TRUE(s.ui.errors[0].contains(QLatin1String(c.expected))) << qPrintable(s.ui.errors[0]);
        EXPECT_TRUE(s.ui.errors[0].contains(workFile())) << qPrintable(s.ui.errors[0]);
        EXPECT_EQ(cell(row, ListaProdutosModel::Descricao), before);
        EXPECT_EQ(grid->model()->rowCount(), rowsBefore);
        EXPECT_EQ(s.list().count(), c.newRow ? 0 : 1);
        if (!c.newRow) {
            EXPECT_EQ(s.list().all().front().Descricao, QStringLiteral("ANTES"));
        }
        EXPECT_TRUE(menu->isVisible());
    }
}

TEST_F(BrokenEnvironmentTest, AWorkFileOfAnotherVersionIsReportedAndStartUpGoesOn)
{
    struct Case {
        const char* name;
        QString table;
        const char* expected;
    };
    const Case cases[] = {
        { "a column missing",
            QStringLiteral("CREATE TABLE ListaProdutos (CodGrupo Char(16), CodProduto Char(30), "
                           "Descricao Char(54), Unidade Char(03))"),
            "no such column: SitTrib" },
        { "no row ids",
            QStringLiteral(
                "CREATE TABLE ListaProdutos (CodGrupo Char(16), CodProduto Char(30), CodBarras Char(40), "
                "Descricao Char(54), Unidade Char(03), SitTrib Char(08), CFOP Char(08), NCM Char(08), "
                "CEST Char(09), Quantidade Float, ValorUnitItem Float, ValorTotalItem Float, "
                "ValorICMS Float, PRIMARY KEY (CodGrupo, CodProduto)) WITHOUT ROWID"),
            "no such column: rowid" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s.ui.errors.clear();
        s.ui.messages.clear();
        menu.reset();
        s.station.reset();
        s.station = std::make_unique<Station>(s.home.paths(), s.ui);
        QFile::remove(s.home.paths().localFile());
        prepareWorkFile({ c.table,
            QStringLiteral("INSERT INTO ListaProdutos (CodGrupo, CodProduto) VALUES ('G', 'P')") });
        start();
        // The database's text, naming the file; then the back office opened as usual.
        ASSERT_EQ(s.ui.errors.size(), 1) << qPrintable(s.ui.errors.join(QLatin1Char('|')));
        EXPECT_TRUE(s.ui.errors[0].contains(QLatin1String(c.expected))) << qPrintable(s.ui.errors[0]);
        EXPECT_TRUE(s.ui.errors[0].contains(workFile())) << qPrintable(s.ui.errors[0]);
        EXPECT_TRUE(s.station->MD->ZConnection1.isOpen());
        EXPECT_TRUE(s.station->MD->FDConnection_PDV.isOpen());
        EXPECT_TRUE(menu->isVisible());
        EXPECT_EQ(grid->model()->rowCount(), 0);
        // The rows of the earlier run were deleted all the same.
        QSqlQuery q(s.station->MD_SQLite->FDConnection1());
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT count(*) FROM ListaProdutos")) && q.next());
        EXPECT_EQ(q.value(0).toInt(), 0);
        // A later action on the list says what failed, and the station goes on.
        s.ui.errors.clear();
        menu->Image2Click();
        EXPECT_EQ(s.ui.errors.size(), 1);
        EXPECT_TRUE(menu->isVisible());
    }
}

// What escapes a handler of any screen.
class Throwing : public QObject {
public:
    int events = 0;

protected:
    bool event(QEvent* e) override
    {
        if (e->type() != QEvent::User)
            return QObject::event(e);
        ++events;
        throw DatabaseError(QStringLiteral("falha no evento %1").arg(events));
    }
};

TEST_F(BrokenEnvironmentTest, AnErrorLeavingAnEventHandlerIsShownOnceAndTheStationGoesOn)
{
    auto* app = static_cast<StationApplication*>(QCoreApplication::instance());
    QStringList shown;
    app->showError = [&](const QString& text) { shown << text; };
    Throwing target;
    // Sent directly and posted through the event loop.
    QEvent direct(QEvent::User);
    EXPECT_FALSE(QCoreApplication::sendEvent(&target, &direct));
    QCoreApplication::postEvent(&target, new QEvent(QEvent::User));
    QMetaObject::invokeMethod(
        &target, [] { throw std::runtime_error("falha num sinal"); }, Qt::QueuedConnection);
    EXPECT_TRUE(waitUntil([&] { return shown.size() == 3; }));
    app->showError = nullptr;
    EXPECT_EQ(target.events, 2);
    EXPECT_EQ(shown,
        (QStringList { QStringLiteral("falha no evento 1"), QStringLiteral("falha no evento 2"),
            QStringLiteral("falha num sinal") }));
}

}
