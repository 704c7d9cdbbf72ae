/*
 * Presents the rows that the base result model holds as a read-only table for the search screen.
 * One static column list drives it: its length is the column count, and a column index picks the
 * entry that gives the header title, the alignment and the field name used to look up the cell.
 */
#include "clients/LocalizarClientesModel.h"

const QList<LocalizarClientesModel::Column>& LocalizarClientesModel::columns()
{
    static const QList<Column> list = {
        { QStringLiteral("CODCLIENTE"), QStringLiteral("Cód. Cliente"), 80, Qt::AlignCenter },
        { QStringLiteral("CPF_CNPJ"), QStringLiteral("CPF_CNPJ"), 150, Qt::AlignCenter },
        { QStringLiteral("NOME"), QStringLiteral("Nome / Razão Social"), 500,
            Qt::AlignLeft | Qt::AlignVCenter },
        { QStringLiteral("UF_NF"), QStringLiteral("UF"), 31, Qt::AlignCenter },
        { QStringLiteral("CIDADE_NF"), QStringLiteral("Município"), 194, Qt::AlignCenter },
        { QStringLiteral("BAIRRO_NF"), QStringLiteral("Bairro"), 194, Qt::AlignCenter },
    };
    return list;
}

int LocalizarClientesModel::columnCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : int(columns().size());
}

QVariant LocalizarClientesModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.column() >= columnCount() || index.row() >= rowCount())
        return {};
    const Column& c = columns()[index.column()];
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(c.alignment);
    if (role != Qt::DisplayRole)
        return {};
    // Going through text makes a null field an empty cell.
    return value(index.row(), c.field).toString();
}

QVariant LocalizarClientesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row headers and sections out of range get Qt's default, so columns() is not indexed past its
    // end.
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return columns()[section].title;
    return QAbstractTableModel::headerData(section, orientation, role);
}
