/*
 * Keeps the widths in one constant table and answers from it in two ways: lookups go through a
 * hash built on first use, while the full list is copied straight from the table in its order. A
 * column missing from the table reads as width 0, and fieldLimit then lets the field's own limit
 * decide.
 */
#include "station/ColumnWidths.h"

#include <QHash>
#include <algorithm>

namespace {

struct Width {
    const char* table;
    const char* column;
    int width;
};

// As the back office declares them.
constexpr Width kWidths[] = {
    { "CADPRODUTOS", "CODGRUPO", 16 },
    { "CADPRODUTOS", "CODPRODUTO", 30 },
    { "CADPRODUTOS", "DESCRICAO", 120 },
    { "PREVENDASITENS", "DESCRICAO", 120 },
    { "PERMISSOES", "USUARIO", 24 },
    { "PERMISSOES", "SENHA", 24 },
    { "CADCLIENTES", "NOME", 54 },
    { "CADCLIENTES", "FANTASIA", 40 },
    { "CADCLIENTES", "INSCSUFRAMA", 12 },
    { "CADCLIENTES", "CPF_CNPJ", 18 },
    { "CADCLIENTES", "INSCESTADUAL", 16 },
    { "CADCLIENTES", "INDINSCESTADUAL", 32 },
    { "CADCLIENTES", "INSCMUNICIPAL", 12 },
    { "CADCLIENTES", "UF_NF", 2 },
    { "CADCLIENTES", "CEP_NF", 8 },
    { "CADCLIENTES", "ENDERECO_NF", 50 },
    { "CADCLIENTES", "NUMERO_NF", 8 },
    { "CADCLIENTES", "COMPLEMENTO_NF", 24 },
    { "CADCLIENTES", "BAIRRO_NF", 24 },
    { "CADCLIENTES", "CIDADE_NF", 24 },
    { "CADCLIENTES", "DDD1_NF", 5 },
    { "CADCLIENTES", "FONE1_NF", 10 },
    { "CADCLIENTES", "RAMAL1_NF", 5 },
    { "CADCLIENTES", "DDD2_NF", 5 },
    { "CADCLIENTES", "FONE2_NF", 10 },
    { "CADCLIENTES", "RAMAL2_NF", 5 },
    { "CADCLIENTES", "DDDFAX_NF", 5 },
    { "CADCLIENTES", "FAX_NF", 10 },
    { "CADCLIENTES", "RAMALFAX_NF", 5 },
    { "CADCLIENTESSTATUS", "STATUS", 24 },
    { "CADCLIENTESCOB", "UF", 2 },
    { "CADCLIENTESCOB", "CEP", 8 },
    { "CADCLIENTESCOB", "ENDERECO", 54 },
    { "CADCLIENTESCOB", "NUMERO", 8 },
    { "CADCLIENTESCOB", "COMPLEMENTO", 24 },
    { "CADCLIENTESCOB", "BAIRRO", 24 },
    { "CADCLIENTESCOB", "CIDADE", 24 },
    { "CADCLIENTESCOB", "DDD1", 5 },
    { "CADCLIENTESCOB", "FONE1", 10 },
    { "CADCLIENTESCOB", "RAMAL1", 5 },
    { "CADCLIENTESCOB", "DDD2", 5 },
    { "CADCLIENTESCOB", "FONE2", 10 },
    { "CADCLIENTESCOB", "RAMAL2", 5 },
    { "CADCLIENTESCOB", "DDDFAX", 5 },
    { "CADCLIENTESCOB", "FAX", 10 },
    { "CADCLIENTESCOB", "RAMALFAX", 5 },
    { "CADCLIENTESENT", "CPF_CNPJ", 18 },
    { "CADCLIENTESENT", "INSCESTADUAL", 16 },
    { "CADCLIENTESENT", "NOME", 54 },
    { "CADCLIENTESENT", "UF", 2 },
    { "CADCLIENTESENT", "CEP", 8 },
    { "CADCLIENTESENT", "ENDERECO", 54 },
    { "CADCLIENTESENT", "NUMERO", 8 },
    { "CADCLIENTESENT", "COMPLEMENTO", 24 },
    { "CADCLIENTESENT", "BAIRRO", 24 },
    { "CADCLIENTESENT", "CIDADE", 24 },
    { "CADCLIENTESENT", "DDD1", 5 },
    { "CADCLIENTESENT", "FONE1", 10 },
    { "CADCLIENTESENT", "RAMAL1", 5 },
    { "CADCLIENTESENT", "DDD2", 5 },
    { "CADCLIENTESENT", "FONE2", 10 },
    { "CADCLIENTESENT", "RAMAL2", 5 },
    { "CADCLIENTESENT", "DDDFAX", 5 },
    { "CADCLIENTESENT", "FAX", 10 },
    { "CADCLIENTESENT", "RAMALFAX", 5 },
};

// Both the hash and the lookups build their keys here, so "CadClientes" with "cep_nf" finds
// "CADCLIENTES.CEP_NF".
QString keyOf(const QString& table, const QString& column)
{
    return table.toUpper() + QLatin1Char('.') + column.toUpper();
}

const QHash<QString, int>& widths()
{
    // Filled once, on the first call. If a table and column pair stood twice in kWidths, the later
    // row would win here while all() would list both.
    static const QHash<QString, int> byName = [] {
        QHash<QString, int> h;
        for (const Width& w : kWidths)
            h.insert(keyOf(QLatin1String(w.table), QLatin1String(w.column)), w.width);
        return h;
    }();
    return byName;
}

}

namespace ColumnWidths {

// value() gives 0 for an absent key, so no row may carry 0 as a real width.
int of(const QString& table, const QString& column) { return widths().value(keyOf(table, column)); }

QList<Column> all()
{
    QList<Column> out;
    for (const Width& w : kWidths)
        out.append({ QLatin1String(w.table), QLatin1String(w.column), w.width });
    return out;
}

// For CEP_NF, 8 wide, an entry limit of 5 gives 5, one of 20 gives 8 and none gives 8. For an
// unknown column a limit of 10 gives 10, and none gives 0.
int fieldLimit(const QString& table, const QString& column, int entryLimit)
{
    const int width = of(table, column);
    if (width == 0)
        return entryLimit;
    // The entry limit is tested before std::min because 0 means no limit; min(8, 0) would turn it
    // into a limit of 0.
    return entryLimit > 0 ? std::min(width, entryLimit) : width;
}

}
