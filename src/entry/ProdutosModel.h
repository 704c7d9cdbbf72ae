#pragma once

#include "data/BackgroundResultModel.h"
#include "entry/ProductRow.h"
#include "entry/ProductSearch.h"

// The price table's product grid: the latest search's rows, fetched in pages as the
// grid scrolls. Columns CODPRODUTO, DESCRICAO, QTDEATUAL ("0.0000"), PRECOATACADO
// ("0.0000"), UNIDADE.
class ProdutosModel : public BackgroundResultModel {
    Q_OBJECT
public:
    enum Column { CodProduto, Descricao, QtdeAtual, PrecoAtacado, Unidade, ColumnCount };

    explicit ProdutosModel(ProductSearch* search, QObject* parent = nullptr);

    // Runs the search of a field (the grid keeps its rows until the result comes).
    void search(ProductSearch::Field field, const QString& text);

    ProductRow product(int row) const;

    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

protected:
    void columnsChanged(const QStringList& columns) override;

private:
    QVariant value(int row, int column) const;

    ProductSearch* m_search;
    int m_index[ColumnCount] = { -1, -1, -1, -1, -1 };
    int m_codGrupo = -1;
};
