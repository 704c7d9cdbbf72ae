#pragma once

#include "data/LocalItem.h"

#include <QObject>
#include <QSqlDatabase>
#include <optional>
#include <vector>

// The local item list in the SQLite work file: the working copy of the operation
// being entered. Errors are raised as DatabaseError with SQLite's message.
class LocalItemStore : public QObject {
    Q_OBJECT
public:
    explicit LocalItemStore(QObject* parent = nullptr);

    void setDatabase(const QSqlDatabase& db) { m_db = db; }
    QSqlDatabase database() const { return m_db; }

    // "DELETE" / "FROM ListaProdutos"
    void deleteAll();
    // Every row in insertion order.
    std::vector<LocalItem> all() const;
    int count() const;
    std::optional<LocalItem> row(qint64 rowId) const;
    // The row whose pair (CodGrupo, CodProduto) equals the given one, compared exactly.
    std::optional<LocalItem> findProduct(const QString& codGrupo, const QString& codProduto) const;
    qint64 insert(const LocalItem& item);
    void update(const LocalItem& item);
    void remove(qint64 rowId);
    // "SELECT sum(ValorTotalItem) as totalvendas" / "FROM ListaProdutos"; NULL reads as 0.
    double sumTotal() const;

    // The list is being concluded as pre-sale `preSaleNumber`: noted in the work file (table
    // ListaConcluida) before the back office commits, so that a list the back office may have
    // recorded is never concluded again, whatever fails afterwards (a full disk at the
    // clean-up, the commit's lost answer, a restart).
    void noteConcluding(int preSaleNumber);
    // The pre-sale of the noted list, if any.
    std::optional<int> concluding() const;
    // The noted list was recorded (or there is none): every row and the note go together.
    void emptyConcluded();
    // The noted list was not recorded: only the note goes.
    void forgetConcluding();

Q_SIGNALS:
    // Rows were added, changed or removed.
    void changed();

private:
    QSqlDatabase m_db;
};
