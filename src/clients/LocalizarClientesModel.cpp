#include "clients/LocalizarClientesModel.h"

#include "data/Dataset.h"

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

LocalizarClientesModel::LocalizarClientesModel(const Dataset& clients, QObject* parent)
    : QAbstractTableModel(parent)
    , m_clients(clients)
{
}

void LocalizarClientesModel::refresh()
{
    beginResetModel();
    endResetModel();
}

int LocalizarClientesModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !m_clients.isOpen())
        return 0;
    return m_clients.recordCount();
}

int LocalizarClientesModel::columnCount(const QModelIndex& parent) const
{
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
    const FbResult& r = m_clients.result();
    const int i = r.indexOf(c.field);
    if (i < 0)
        return {};
    return r.rows[size_t(index.row())][i].toString();
}

QVariant LocalizarClientesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return columns()[section].title;
    return QAbstractTableModel::headerData(section, orientation, role);
}
