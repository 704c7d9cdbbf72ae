#include "station/DeclaredColumns.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

// What each back-office dataset declares: a dataset that opens without one of these
// columns fails with "Field ... not found", so a column lost or misspelt here would
// let a broken table pass, and one added would refuse a good one.
struct Declared {
    const char* dataset;
    qsizetype count;
    const char* first;
    const char* last;
};

const Declared kDeclared[] = {
    { "ZQyCadProdutos", 16, "CODGRUPO", "EXIGECONVERSAO" },
    { "ZQyCadProdutosComp", 13, "CODGRUPO", "IDPK" },
    { "ZQyCadProdutosFiscal", 18, "CODGRUPO", "IDPK" },
    { "ZTbCustomizacao", 86, "PERMESTNEGATIVO", "UTILSPBAIXAREST" },
    { "ZTbCadEmpresas", 92, "CODEMPRESA", "IDPK" },
    { "ZQyPermissoes", 4, "USUARIO", "IDPK" },
    { "ZQyCadClientes", 34, "CODCLIENTE", "IDPK" },
    { "ZQyCadClientesCob", 18, "CODCLIENTE", "IDPK" },
    { "ZQyCadClientesEnt", 22, "CODCLIENTE", "IDPK" },
    { "ZQyCadClientesStatus", 3, "CODCLIENTE", "IDPK" },
    { "ZQyCadClientesDtCad", 3, "CODCLIENTE", "IDPK" },
    { "ZQyPreVendas", 11, "NUMEROVENDA", "IDPK" },
    { "ZQyPreVendasItens", 18, "NUMEROVENDA", "IDPK" },
    { "ZQyPreVendasCli", 4, "NUMEROVENDA", "IDPK" },
    { "ZQyVendas", 36, "NUMEROVENDA", "IDPK" },
    { "ZQyVendasItens", 30, "NUMEROVENDA", "IDPK" },
    { "ZQyVendasItensComp", 13, "NUMEROVENDA", "IDPK" },
    { "ZQyVendasItensPreVendasVale", 5, "NUMEROVENDA", "IDPK" },
    { "ZQyMovEstoque", 7, "CODMOVIMENTO", "IDPK" },
    { "ZQyMovEstoqueItens", 9, "CODMOVIMENTO", "OBSERVACAO" },
};

TEST(DeclaredColumns, EachTableDatasetDeclaresItsRecordOnceInOrder)
{
    for (const Declared& d : kDeclared) {
        SCOPED_TRACE(d.dataset);
        const QStringList columns = declaredColumns(QString::fromLatin1(d.dataset));
        ASSERT_EQ(columns.size(), d.count);
        EXPECT_EQ(columns.first(), QLatin1String(d.first));
        EXPECT_EQ(columns.last(), QLatin1String(d.last));
        EXPECT_EQ(QSet<QString>(columns.begin(), columns.end()).size(), columns.size()) << "a column twice";
    }
}

TEST(DeclaredColumns, DatasetsWithoutARecordOfTheirOwnDeclareNothing)
{
    // The free-statement datasets and the PDV's table, and names that are not quite a
    // dataset's: the lookup is exact, as the datasets' own names are.
    for (const char* name :
        { "ZQyGen", "ZQyGeral", "TbCadSitTrib", "", "zqycadprodutos", "ZQyCadProdutos ", "ZQyCadProduto" }) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(declaredColumns(QString::fromLatin1(name)).isEmpty());
    }
}

} // namespace
