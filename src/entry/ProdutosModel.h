#pragma once

#include "entry/ProductRow.h"
#include "entry/ProductSearch.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <vector>

// The price table's product grid: the latest search's rows, fetched in pages as the
// grid scrolls. Columns CODPRODUTO, DESCRICAO, QTDEATUAL ("0.0000"), PRECOATACADO
// ("0.0000"), UNIDADE.
class ProdutosModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { CodProduto, Descricao, QtdeAtual, PrecoAtacado, Unidade, ColumnCount };

    explicit ProdutosModel(ProductSearch* search, QObject* parent = nullptr);

    // Runs the search of a field (the grid keeps its rows until the result comes).
    void search(ProductSearch::Field field, const QString& text);
    // Empties the grid ("close ZQyCadProdutos"); a search still running is not shown.
    void clear();

    // True once a result is shown (the product dataset is open).
    bool isOpen() const { return m_open; }
    // Rows of the shown result not fetched yet.
    bool hasMore() const { return m_open && m_more; }
    ProductRow product(int row) const;
    // The search whose result is shown (0: none).
    quint64 shownGeneration() const { return m_generation; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

Q_SIGNALS:
    // A new result is in the grid (positioned on its first row).
    void resultShown(quint64 generation);
    void searchFailed(const QString& message);

private:
    void onResult(
        quint64 generation, const QStringList& columns, const std::vector<QVariantList>& rows, bool more);
    void onRows(quint64 generation, const std::vector<QVariantList>& rows, bool more);
    void onFailed(quint64 generation, const QString& message);
    QVariant value(int row, int column) const;

    ProductSearch* m_search;
    quint64 m_generation = 0;
    quint64 m_ignoreUpTo = 0;
    bool m_open = false;
    bool m_more = false;
    bool m_fetching = false;
    std::vector<QVariantList> m_rows;
    int m_index[ColumnCount] = { -1, -1, -1, -1, -1 };
    int m_codGrupo = -1;
};
