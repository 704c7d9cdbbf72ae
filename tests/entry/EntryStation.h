#pragma once

// A station against fresh copies of the demo back office and PDV, with the products the
// item-entry tests need added to the back office. The databases are made once per test
// program; every test gets its own install folder, work file and Station.

#include "FbTestServer.h"
#include "ScriptedInteraction.h"
#include "TestHome.h"

#include "station/Station.h"

#include <QLocale>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

class EntryDatabases {
public:
    static EntryDatabases& get()
    {
        static EntryDatabases instance;
        return instance;
    }

    TestDatabase backOffice { QStringLiteral("entry-bo"), backOfficeDemo() };
    TestDatabase pdv { QStringLiteral("entry-pdv"), pdvDemo() };

    TestHome::Config config() const { return TestHome::stationConfig(backOffice.params(), pdv.params()); }

    // PERMESTNEGATIVO of the one Customizacao row.
    void setPermEstNegativo(const QString& value)
    {
        backOffice.admin().execute(
            QStringLiteral("UPDATE Customizacao SET PermEstNegativo = :Par0"), { value });
    }

private:
    EntryDatabases()
    {
        FbConnection& bo = backOffice.admin();
        bo.execute(QStringLiteral("INSERT INTO CadGrupos (CodGrupo, Descricao) VALUES ('TESTES', 'TESTES')"));
        struct Product {
            const char* code;
            const char* description;
            double stock;
            double price;
            const char* baixar; // nullptr: no complement row
            const char* sitTrib; // nullptr: no fiscal row
        };
        const Product products[] = {
            { "90001", "PRODUTO TESTE UM TERÇO", 100, 1.3333, "S", "000" },
            { "90002", "PRODUTO TESTE SEM FISCAL", 5, 10, nullptr, nullptr },
            { "90003", "PRODUTO TESTE SITUAÇÃO 090", 1, 2.5, "N", "090" },
        };
        for (const Product& p : products) {
            bo.execute(QStringLiteral(
                           "INSERT INTO CadProdutos (CodGrupo, CodProduto, Descricao, Unidade, QtdeAtual, "
                           "PrecoAtacado) VALUES ('TESTES', :Par0, :Par1, 'UN', :Par2, :Par3)"),
                { QString::fromLatin1(p.code), QString::fromUtf8(p.description), p.stock, p.price });
            if (p.baixar)
                bo.execute(QStringLiteral("INSERT INTO CadProdutosComp (CodGrupo, CodProduto, Baixar) VALUES "
                                          "('TESTES', :Par0, :Par1)"),
                    { QString::fromLatin1(p.code), QString::fromLatin1(p.baixar) });
            if (p.sitTrib)
                bo.execute(
                    QStringLiteral("INSERT INTO CadProdutosFiscal (CodGrupo, CodProduto, CodSitTrib, NCM) "
                                   "VALUES ('TESTES', :Par0, :Par1, '12345678')"),
                    { QString::fromLatin1(p.code), QString::fromLatin1(p.sitTrib) });
        }
    }
};

// One station per test.
class EntryStation {
public:
    EntryStation()
    {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        home.writeConfig(EntryDatabases::get().config());
        station = std::make_unique<Station>(home.paths(), ui);
    }
    // The start-up the main screen runs (local store, then servers), without the screen.
    void start()
    {
        station->startLocalStore();
        station->startBackOffice();
    }
    LocalItemStore& list() { return station->MD_SQLite->QyListaProdutos(); }

    TestHome home;
    ScriptedInteraction ui;
    std::unique_ptr<Station> station;
};

// Waits (handling events) until the condition holds; false after the timeout.
inline bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 15000)
{
    return QTest::qWaitFor(condition, timeoutMs);
}
