#pragma once

#include <QString>

// One row of the local item list (table ListaProdutos). A null QString is NULL in the
// table (item entry leaves CodBarras and CEST so).
struct LocalItem {
    qint64 rowId = -1; // SQLite's rowid: the row's place in insertion order
    QString CodGrupo;
    QString CodProduto;
    QString CodBarras;
    QString Descricao;
    QString Unidade;
    QString SitTrib;
    QString CFOP;
    QString NCM;
    QString CEST;
    double Quantidade = 0;
    double ValorUnitItem = 0;
    double ValorTotalItem = 0;
    double ValorICMS = 0;
};
