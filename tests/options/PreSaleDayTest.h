#pragma once

#include "StationFixture.h"

#include "options/OptionsServices.h"
#include "printing/ImprimirGeral.h"
#include "station/Clock.h"

#include <QAbstractItemModel>
#include <gtest/gtest.h>

// A day of pre-sales for the pre-sale search: JOAO's two of today (09:00 with one item,
// 11:00 with two), his one of yesterday and MARIA's of today; a clock set to that
// afternoon; a login that signs in as `loginAs`; and a slip printer that keeps each slip's
// first line.
class PreSaleDayTest : public StationTest {
protected:
    using Item = BackOfficeRows::Item;

    void SetUp() override
    {
        StationTest::SetUp();
        clock.setNow(QDateTime(today, QTime(15, 0)));
        services.clock = &clock;
        services.loginDelayMs = 10;
        services.printSlip = [this](const SessionState& session, const SlipRecords& records) {
            printed << slipContent(session, records).first().text;
        };
        f->ui.onLogin = [this] { f->station->session.SellerName = loginAs; };
        late = bo().addPreSale(
            QStringLiteral("JOAO"), today, QTime(11, 0), QStringLiteral("CF"), { cement, sand });
        early = bo().addPreSale(QStringLiteral("JOAO"), today, QTime(9, 0), QStringLiteral("CF"), { sand });
        bo().addPreSale(
            QStringLiteral("JOAO"), today.addDays(-1), QTime(9, 0), QStringLiteral("CF"), { cement });
        bo().addPreSale(QStringLiteral("MARIA"), today, QTime(10, 0), QStringLiteral("CF"), { cement });
    }

    // Column `c` of a grid's rows, as shown.
    static QStringList column(const QAbstractItemModel& model, int c)
    {
        QStringList out;
        for (int r = 0; r < model.rowCount(); ++r)
            out << model.index(r, c).data().toString();
        return out;
    }

    const QDate today { 2025, 6, 2 };
    const Item cement { QStringLiteral("CONSTRUCAO"), QStringLiteral("60001"), 1, 36.9 };
    const Item sand { QStringLiteral("CONSTRUCAO"), QStringLiteral("60016"), 2, 6.9 };
    Clock clock;
    OptionsServices services;
    QString loginAs = QStringLiteral("JOAO");
    QStringList printed;
    int late = 0;
    int early = 0;
};
