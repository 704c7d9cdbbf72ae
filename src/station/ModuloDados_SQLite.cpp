#include "station/ModuloDados_SQLite.h"

#include "data/DatabaseError.h"
#include "station/Interaction.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

ModuloDados_SQLite::ModuloDados_SQLite(InstallPaths paths, Interaction& ui)
    : m_paths(std::move(paths))
    , m_ui(ui)
    , m_connectionName(QStringLiteral("FDConnection1-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    m_items.setDatabase(QSqlDatabase::database(m_connectionName, false));
}

ModuloDados_SQLite::~ModuloDados_SQLite()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        db.close();
    }
    m_items.setDatabase(QSqlDatabase());
    QSqlDatabase::removeDatabase(m_connectionName);
}

QSqlDatabase ModuloDados_SQLite::FDConnection1() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

bool ModuloDados_SQLite::isOpen() const { return FDConnection1().isOpen(); }

QString ModuloDados_SQLite::connectionErrorText() const
{
    return QStringLiteral("Erro de conexão com o banco de dados! ") + QStringLiteral("\r\r")
        + InstallPaths::display(m_paths.localFile());
}

void ModuloDados_SQLite::DataModuleCreate()
{
    // A folder that cannot be made is not reported here: the open below fails then, with
    // the work file's path in its message.
    QDir().mkpath(m_paths.localFolder());

    // The module may be created again over an open connection; a new file name takes
    // effect only on a closed one.
    QSqlDatabase db = FDConnection1();
    if (db.isOpen())
        db.close();
    db.setDatabaseName(m_paths.localFile());

    // SQLite opens an existing file read-write and creates a missing one in the same call.
    // Only a new file is given UTF-16 text: an existing one keeps the encoding it was made with.
    const bool exists = QFileInfo::exists(m_paths.localFile());

    if (!db.open())
        throw DatabaseError(connectionErrorText());
    if (!exists) {
        QSqlQuery pragma(db);
        if (!pragma.exec(QStringLiteral("PRAGMA encoding = \"UTF-16\""))) {
            db.close();
            throw DatabaseError(connectionErrorText());
        }
    }
    // SQLite opens lazily: make sure the file is really there and readable.
    QSqlQuery probe(db);
    if (!probe.exec(QStringLiteral("PRAGMA schema_version"))) {
        db.close();
        throw DatabaseError(connectionErrorText());
    }
    FDConnection1AfterConnect();
}

void ModuloDados_SQLite::FDConnection1AfterConnect()
{
    QSqlDatabase db = FDConnection1();
    const QStringList table = {
        QStringLiteral("CREATE TABLE IF NOT EXISTS ListaProdutos "),
        QStringLiteral("(CodGrupo       Char(16)"),
        QStringLiteral(",CodProduto     Char(30)"),
        QStringLiteral(",CodBarras      Char(40)"),
        QStringLiteral(",Descricao      Char(54)"),
        QStringLiteral(",Unidade        Char(03)"),
        QStringLiteral(",SitTrib        Char(08)"),
        QStringLiteral(",CFOP           Char(08)"),
        QStringLiteral(",NCM            Char(08)"),
        QStringLiteral(",CEST           Char(09)"),
        QStringLiteral(",Quantidade     Float"),
        QStringLiteral(",ValorUnitItem  Float"),
        QStringLiteral(",ValorTotalItem Float"),
        QStringLiteral(",ValorICMS      Float"),
        QStringLiteral(");"),
    };
    const QStringList steps = {
        table.join(QLatin1Char('\n')),
        QStringLiteral("CREATE INDEX IF NOT EXISTS ListaProdutos_idx1 ON ListaProdutos (CodGrupo)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS ListaProdutos_idx2 ON ListaProdutos (CodProduto)"),
        // The list under conclusion (LocalItemStore::noteConcluding); a file of an earlier
        // version gets it at its first open, and an earlier version never looks at it.
        QStringLiteral("CREATE TABLE IF NOT EXISTS ListaConcluida (NumeroPreVenda Integer)"),
    };
    auto fail = [&](const QString& statement, const QString& error) {
        m_ui.message(statement + QStringLiteral("\n\n") + error + QStringLiteral("\n\n"));
    };
    for (const QString& statement : steps) {
        QSqlQuery q(db);
        if (!q.exec(statement)) {
            fail(statement, q.lastError().text());
            return;
        }
    }
    const QSqlRecord columns = db.record(QStringLiteral("ListaProdutos"));
    bool hasCodBarras = false;
    for (int i = 0; i < columns.count(); ++i)
        if (columns.fieldName(i).compare(QLatin1String("CodBarras"), Qt::CaseInsensitive) == 0)
            hasCodBarras = true;
    if (!hasCodBarras) {
        const QString alter = QStringLiteral("Alter Table ListaProdutos ADD CodBarras Char(40)");
        QSqlQuery q(db);
        if (!q.exec(alter))
            fail(alter, q.lastError().text());
    }
}
