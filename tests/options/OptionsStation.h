#pragma once

#include "FbTestServer.h"
#include "ScriptedInteraction.h"
#include "TestHome.h"

#include "station/Station.h"

#include <memory>

// A whole station against fresh demo databases (back office and PDV), with its local
// store and a scripted counter person.
class OptionsStation {
public:
    explicit OptionsStation(const QString& tag);

    TestDatabase backOffice;
    // The PDV database is only read: one serves every station of the test program.
    static TestDatabase& pdv();
    TestHome home;
    ScriptedInteraction ui;
    std::unique_ptr<Station> station;

    FbConnection& admin() { return backOffice.admin(); }
    LocalItemStore& list() { return station->MD_SQLite->QyListaProdutos(); }
    // Test statements are written with "?" markers; the connection takes :Par0, :Par1, ...
    static QString markers(const QString& sql);
    int exec(const QString& sql, const SqlParams& params = {});
    // The first column of the first row, or a null QVariant.
    QVariant scalar(const QString& sql, const SqlParams& params = {});
    int count(const QString& table, int numeroVenda);
    double stock(const QString& codGrupo, const QString& codProduto);

    // A pre-sale of `seller` written as a conclusion writes it; returns its number.
    struct Item {
        QString codGrupo;
        QString codProduto;
        double quantidade;
        double valorUnit;
    };
    int addPreSale(const QString& seller, const QDate& date, const QTime& time, const QString& tipoOp,
        const std::vector<Item>& items, const QVariant& numeroVendaMiro = {}, const QVariant& client = {});
};
