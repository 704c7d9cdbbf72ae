#pragma once

#include <QString>

// The columns of a price-table product that item entry takes from the grid's current row.
struct ProductRow {
    QString CODGRUPO;
    QString CODPRODUTO;
    QString DESCRICAO;
    QString UNIDADE;
    double QTDEATUAL = 0;
    double PRECOATACADO = 0;
};
