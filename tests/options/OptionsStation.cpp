/*
 * Starts a Station on a back office database of its own and a PDV database shared by the whole
 * program, and lets tests read and write that back office beside it. The constructor writes the
 * configuration first, builds the Station from the same paths, then opens the local store and the
 * back office. The statement helpers go through admin() and take "?" markers, which markers()
 * numbers in the order of the parameters.
 */
#include "OptionsStation.h"

#include "data/FbConnection.h"

#include <gtest/gtest.h>

// "A = ? AND B = ?" becomes "A = :Par0 AND B = :Par1". A "?" inside a quoted literal is replaced
// too.
QString OptionsStation::markers(const QString& sql)
{
    QString out;
    int n = 0;
    for (QChar c : sql) {
        if (c == QLatin1Char('?'))
            out += QStringLiteral(":Par%1").arg(n++);
        else
            out += c;
    }
    return out;
}

int OptionsStation::exec(const QString& sql, const SqlParams& params)
{
    return admin().execute(markers(sql), params);
}

TestDatabase& OptionsStation::pdv()
{
    // Made on the first call and kept until the program ends.
    static TestDatabase shared(QStringLiteral("options-pdv"), pdvDemo());
    return shared;
}

OptionsStation::OptionsStation(const QString& tag)
    : backOffice(tag + QStringLiteral("-bo"), backOfficeDemo())
{
    // The Station is given only paths and the interaction, so the connection parameters have to be
    // in its configuration before it is built.
    home.writeConfig(TestHome::stationConfig(backOffice.params(), pdv().params()));
    station = std::make_unique<Station>(home.paths(), ui);
    // EXPECT rather than ASSERT: the latter returns from the function, which a constructor does
    // not allow.
    EXPECT_TRUE(station->startLocalStore());
    station->startBackOffice();
    EXPECT_TRUE(ui.errors.isEmpty()) << qPrintable(ui.errors.join(QLatin1Char('|')));
}

QVariant OptionsStation::scalar(const QString& sql, const SqlParams& params)
{
    const FbResult r = admin().query(markers(sql), params);
    return r.isEmpty() ? QVariant() : r.rows.front().front();
}

int OptionsStation::count(const QString& table, int numeroVenda)
{
    // A marker can stand for a value but not for a table, so the name is joined into the text.
    return scalar(QStringLiteral("SELECT count(*) FROM ") + table + QStringLiteral(" WHERE NumeroVenda = ?"),
        { numeroVenda })
        .toInt();
}

double OptionsStation::stock(const QString& codGrupo, const QString& codProduto)
{
    // An unknown product gives a null value and so reads as 0, like an empty stock.
    return scalar(QStringLiteral("SELECT QtdeAtual FROM CadProdutos WHERE CodGrupo = ? AND CodProduto = ?"),
        { codGrupo, codProduto })
        .toDouble();
}

int OptionsStation::addPreSale(const QString& seller, const QDate& date, const QTime& time,
    const QString& tipoOp, const std::vector<Item>& items, const QVariant& numeroVendaMiro,
    const QVariant& client)
{
    double total = 0;
    // One at 36.9 and two at 6.9 make 50.7.
    for (const Item& i : items)
        total += i.quantidade * i.valorUnit;
    // The header goes in first because the item and client rows need the number it returns.
    const int number
        = admin()
              .executeReturning(
                  markers(QStringLiteral("INSERT INTO PreVendas (DataEmissao, HoraEmissao, TotalICMS, "
                                         "TotalDesc, TotalProd, TotalGeral, Vendedor, TipoOP, "
                                         "NumeroVendaMIRO) VALUES (?, ?, 0, 0, 0, ?, ?, ?, ?) "
                                         "RETURNING NumeroVenda")),
                  { date, time, total, seller, tipoOp, numeroVendaMiro })
              .front()
              .toInt();
    int line = 1;
    for (const Item& i : items) {
        const QVariant description = scalar(
            QStringLiteral("SELECT Descricao FROM CadProdutos WHERE CodGrupo = ? AND CodProduto = ?"),
            { i.codGrupo, i.codProduto });
        exec(QStringLiteral("INSERT INTO PreVendasItens (NumeroVenda, NumeroLanc, CodGrupo, CodProduto, "
                            "Descricao, Unidade, SitTrib, CFOP, NCM, Quantidade, ValorUnitItem, "
                            "ValorTotalItem, ValorICMS) VALUES (?, ?, ?, ?, ?, 'UN', '000', '5.102', "
                            "'12345678', ?, ?, ?, 0)"),
            { number, line++, i.codGrupo, i.codProduto, description.toString(), i.quantidade, i.valorUnit,
                i.quantidade * i.valorUnit });
    }
    // By default `client` is null and no client row is written.
    if (!client.isNull())
        exec(
            QStringLiteral("INSERT INTO PreVendasCli (NumeroVenda, CodCliente, DTHEmissao) VALUES (?, ?, ?)"),
            { number, client, QDateTime(date, time) });
    return number;
}
