// The widths the entry fields take from: each must be what the back office declares, or a
// field would again take more than its column holds (or refuse what it could hold).
#include "FbTestServer.h"

#include "station/ColumnWidths.h"

#include <gtest/gtest.h>

TEST(ColumnWidths, AreTheBackOfficeTablesOwn)
{
    TestDatabase bo(QStringLiteral("column-widths"), backOfficeSchema());
    for (const ColumnWidths::Column& c : ColumnWidths::all()) {
        const FbResult r = bo.admin().query(
            QStringLiteral("SELECT F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS R "
                           "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE "
                           "WHERE R.RDB$RELATION_NAME = :Par0 AND R.RDB$FIELD_NAME = :Par1"),
            { c.table, c.column });
        ASSERT_EQ(r.rows.size(), 1u) << qPrintable(c.table) << "." << qPrintable(c.column);
        EXPECT_EQ(r.rows[0][0].toInt(), c.width) << qPrintable(c.table) << "." << qPrintable(c.column);
    }
    // Lookups ignore case; a field with a tighter limit of its own keeps it.
    EXPECT_EQ(ColumnWidths::of(QStringLiteral("CadClientes"), QStringLiteral("Numero_NF")), 8);
    EXPECT_EQ(
        ColumnWidths::fieldLimit(QStringLiteral("CadClientes"), QStringLiteral("COMPLEMENTO_NF"), 20), 20);
    EXPECT_EQ(ColumnWidths::fieldLimit(QStringLiteral("CadClientes"), QStringLiteral("NUMERO_NF"), 24), 8);
    EXPECT_EQ(ColumnWidths::fieldLimit(QStringLiteral("CadClientes"), QStringLiteral("CODMUNICIPIO_NF")), 0);
}
