#pragma once

#include "data/LocalItem.h"

#include <QAbstractTableModel>
#include <vector>

class LocalItemStore;

// The main grid's view of the local item list (QyListaProdutos on "SELECT *" / "FROM
// ListaProdutos"): six columns in the table's order, Descricao and ValorUnitItem
// editable, numbers in the general format. Follows LocalItemStore::changed. A row started
// from the keyboard exists only here until a value is typed into it.
class ListaProdutosModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { CodProduto, Descricao, Unidade, Quantidade, ValorUnitItem, ValorTotalItem, ColumnCount };
    // The local column holds 54 characters.
    static constexpr int DescricaoLength = 54;

    explicit ListaProdutosModel(QObject* parent = nullptr);

    // Opens the list for display; nullptr closes it (the grid is empty). Throws
    // DatabaseError when the rows cannot be read (a work file of another version): the
    // list is open and empty all the same, and follows later changes.
    void open(LocalItemStore* store);
    void close() { open(nullptr); }
    bool isOpen() const { return m_store != nullptr; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // The rowid of a row of the grid; -1 for the new row or outside.
    qint64 rowId(int row) const;
    int rowOf(qint64 rowId) const;

    // The grid's keyboard row insertion: an empty row at the end (gives its row).
    int startNewRow();
    void cancelNewRow();
    bool hasNewRow() const { return m_newRow; }
    bool isNewRow(int row) const { return m_newRow && row == int(m_rows.size()); }

    void reload();

Q_SIGNALS:
    // A write of an edited cell, or the reading of the list after a change, failed. The
    // grid keeps what it showed; the screen shows the message. Emitted from inside the
    // grid's commit: show it queued, not from the handler.
    void storeFailed(const QString& message);

private:
    LocalItemStore* m_store = nullptr;
    std::vector<LocalItem> m_rows;
    bool m_newRow = false;
};
