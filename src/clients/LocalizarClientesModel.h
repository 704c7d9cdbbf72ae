#pragma once

#include "data/BackgroundResultModel.h"

#include <QList>

// The client list of the search screen: the latest search's rows, six of their columns,
// fetched in pages as the list scrolls.
class LocalizarClientesModel : public BackgroundResultModel {
    Q_OBJECT
public:
    struct Column {
        QString field;
        QString title;
        int width;
        Qt::Alignment alignment;
    };
    static const QList<Column>& columns();

    using BackgroundResultModel::BackgroundResultModel;

    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
};
