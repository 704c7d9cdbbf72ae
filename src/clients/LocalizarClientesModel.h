#pragma once

#include <QAbstractTableModel>
#include <QList>

class Dataset;

// The client list of the search screen: the rows of the shared client query, six of
// its columns. The query is replaced under it by every search, so the screen calls
// refresh() after each.
class LocalizarClientesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Column {
        QString field;
        QString title;
        int width;
        Qt::Alignment alignment;
    };
    static const QList<Column>& columns();

    explicit LocalizarClientesModel(const Dataset& clients, QObject* parent = nullptr);

    void refresh();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const Dataset& m_clients;
};
