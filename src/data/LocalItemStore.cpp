/*
 * Keeps the rows of ListaProdutos and the note in ListaConcluida, through the connection given to
 * setDatabase(), which has to be set and open first. Each statement goes through run(), which
 * prepares, binds and executes it and turns a failure into a DatabaseError by way of fail(). On
 * the way in values() flattens a LocalItem into bound values; on the way out read() rebuilds one
 * from the current row. Methods that write to the item list emit changed() once their statement or
 * transaction has succeeded, while those that touch only the note stay silent.
 */
#include "data/LocalItemStore.h"

#include "data/DatabaseError.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

namespace {

// This order is a contract: values() binds in it and read() picks columns by position. A new
// column also needs a placeholder in insert() and an entry in update(), which spells out its own
// list.
const QString kColumns = QStringLiteral("CodGrupo, CodProduto, CodBarras, Descricao, Unidade, SitTrib, CFOP, "
                                        "NCM, CEST, Quantidade, ValorUnitItem, "
                                        "ValorTotalItem, ValorICMS");

// SQLite's text names the failing column or constraint but not the file; a closed
// connection gives no text at all.
[[noreturn]] void fail(const QSqlDatabase& db, const QSqlError& error)
{
    QString text = error.text().trimmed();
    if (text.isEmpty())
        text = db.isOpen() ? QStringLiteral("O SQLite não informou o motivo.")
                           : QStringLiteral("O arquivo não está aberto.");
    const QString file = db.databaseName();
    if (file.isEmpty())
        throw DatabaseError(text);
    throw DatabaseError(
        QStringLiteral("Erro no arquivo local \"%1\":\r\r%2").arg(QDir::toNativeSeparators(file), text));
}

// Values bind to the question marks in order. The returned query stands before its first row, so
// callers must call next() before reading.
QSqlQuery run(const QSqlDatabase& db, const QString& sql, const QVariantList& values = {})
{
    QSqlQuery q(db);
    if (!q.prepare(sql))
        fail(db, q.lastError());
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!q.exec())
        fail(db, q.lastError());
    return q;
}

// A null string becomes a null variant and is stored as NULL, while an empty one stays text;
// read() keeps the same distinction.
QVariant text(const QString& s) { return s.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s); }

QVariantList values(const LocalItem& i)
{
    return { text(i.CodGrupo), text(i.CodProduto), text(i.CodBarras), text(i.Descricao), text(i.Unidade),
        text(i.SitTrib), text(i.CFOP), text(i.NCM), text(i.CEST), i.Quantidade, i.ValorUnitItem,
        i.ValorTotalItem, i.ValorICMS };
}

LocalItem read(const QSqlQuery& q)
{
    auto s = [&](int c) { return q.value(c).isNull() ? QString() : q.value(c).toString(); };
    LocalItem i;
    i.rowId = q.value(0).toLongLong();
    i.CodGrupo = s(1);
    i.CodProduto = s(2);
    i.CodBarras = s(3);
    i.Descricao = s(4);
    i.Unidade = s(5);
    i.SitTrib = s(6);
    i.CFOP = s(7);
    i.NCM = s(8);
    i.CEST = s(9);
    i.Quantidade = q.value(10).toDouble();
    i.ValorUnitItem = q.value(11).toDouble();
    i.ValorTotalItem = q.value(12).toDouble();
    i.ValorICMS = q.value(13).toDouble();
    return i;
}

// The rowid comes first, so it is column 0 and the 13 names of kColumns are columns 1 to 13. Must
// stay below kColumns, which has to be initialized first.
const QString kSelect = QStringLiteral("SELECT rowid, ") + kColumns + QStringLiteral(" FROM ListaProdutos");

}

LocalItemStore::LocalItemStore(QObject* parent)
    : QObject(parent)
{
}

void LocalItemStore::deleteAll()
{
    run(m_db, QStringLiteral("DELETE\nFROM ListaProdutos"));
    Q_EMIT changed();
}

std::vector<LocalItem> LocalItemStore::all() const
{
    QSqlQuery q = run(m_db, kSelect + QStringLiteral(" ORDER BY rowid"));
    std::vector<LocalItem> rows;
    while (q.next())
        rows.push_back(read(q));
    return rows;
}

int LocalItemStore::count() const
{
    QSqlQuery q = run(m_db, QStringLiteral("SELECT count(*) FROM ListaProdutos"));
    return q.next() ? q.value(0).toInt() : 0;
}

std::optional<LocalItem> LocalItemStore::row(qint64 rowId) const
{
    QSqlQuery q = run(m_db, kSelect + QStringLiteral(" WHERE rowid = ?"), { rowId });
    if (q.next())
        return read(q);
    return std::nullopt;
}

std::optional<LocalItem> LocalItemStore::findProduct(const QString& codGrupo, const QString& codProduto) const
{
    // The pair may occur more than once; the lowest rowid wins, so of rows 4 and 9 the caller gets
    // row 4.
    QSqlQuery q
        = run(m_db, kSelect + QStringLiteral(" WHERE CodGrupo = ? AND CodProduto = ? ORDER BY rowid LIMIT 1"),
            { codGrupo, codProduto });
    if (q.next())
        return read(q);
    return std::nullopt;
}

qint64 LocalItemStore::insert(const LocalItem& item)
{
    QSqlQuery q = run(m_db,
        QStringLiteral("INSERT INTO ListaProdutos (") + kColumns
            + QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        values(item));
    // Taken before the signal: a slot that inserts on the same connection would change the last
    // id. The rowId inside the item passed in is not used.
    const qint64 id = q.lastInsertId().toLongLong();
    Q_EMIT changed();
    return id;
}

void LocalItemStore::update(const LocalItem& item)
{
    QVariantList v = values(item);
    // The rowid's placeholder is the last in the statement, after the 13 columns, so its value is
    // appended last. A rowid that matches no row changes nothing and raises no error.
    v << item.rowId;
    run(m_db,
        QStringLiteral(
            "UPDATE ListaProdutos SET CodGrupo = ?, CodProduto = ?, CodBarras = ?, Descricao = ?, "
            "Unidade = ?, SitTrib = ?, CFOP = ?, NCM = ?, CEST = ?, Quantidade = ?, ValorUnitItem = ?, "
            "ValorTotalItem = ?, ValorICMS = ? WHERE rowid = ?"),
        v);
    Q_EMIT changed();
}

void LocalItemStore::remove(qint64 rowId)
{
    run(m_db, QStringLiteral("DELETE FROM ListaProdutos WHERE rowid = ?"), { rowId });
    Q_EMIT changed();
}

double LocalItemStore::sumTotal() const
{
    QSqlQuery q = run(m_db, QStringLiteral("SELECT sum(ValorTotalItem) as totalvendas\nFROM ListaProdutos"));
    return q.next() ? q.value(0).toDouble() : 0.0;
}

void LocalItemStore::noteConcluding(int preSaleNumber)
{
    // Any earlier note goes first, so the table holds just the newest number.
    run(m_db, QStringLiteral("DELETE FROM ListaConcluida"));
    run(m_db, QStringLiteral("INSERT INTO ListaConcluida (NumeroPreVenda) VALUES (?)"), { preSaleNumber });
}

std::optional<int> LocalItemStore::concluding() const
{
    QSqlQuery q = run(m_db, QStringLiteral("SELECT NumeroPreVenda FROM ListaConcluida LIMIT 1"));
    // No note gives nullopt, which callers can tell apart from a noted number 0.
    if (!q.next())
        return std::nullopt;
    return q.value(0).toInt();
}

void LocalItemStore::emptyConcluded()
{
    // One transaction: the rows never go without the note, nor the note without the rows.
    if (!m_db.transaction())
        fail(m_db, m_db.lastError());
    try {
        run(m_db, QStringLiteral("DELETE\nFROM ListaProdutos"));
        run(m_db, QStringLiteral("DELETE FROM ListaConcluida"));
        if (!m_db.commit())
            fail(m_db, m_db.lastError());
    } catch (const DatabaseError&) {
        // A failed delete or commit lands here; the rollback brings back whatever was already
        // deleted, and the caller still gets the error. The signal below is then not sent.
        m_db.rollback();
        throw;
    }
    Q_EMIT changed();
}

void LocalItemStore::forgetConcluding() { run(m_db, QStringLiteral("DELETE FROM ListaConcluida")); }
