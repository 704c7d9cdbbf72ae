#pragma once

#include "FbTestServer.h"
#include "ScriptedInteraction.h"
#include "TestHome.h"

#include "conclusion/Conclusao.h"
#include "data/LocalItem.h"
#include "station/Clock.h"
#include "station/SessionState.h"

#include <QMap>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class Station;

// A whole station against real back-office and PDV databases, with a conclusion whose
// questions are answered from a script and whose slip is only recorded. Made and used on
// one thread (tests also run fixtures on threads of their own).
class ConclusionFixture {
public:
    // `backOfficePort` > 0 connects the back office through that local port (a proxy);
    // `lockTimeout` > 0 is written as the station's Miro42/LockTimeout.
    ConclusionFixture(const FbConnectParams& backOffice, const FbConnectParams& pdv, int backOfficePort = 0,
        int lockTimeout = 0);
    ~ConclusionFixture();

    Station& station() { return *m_station; }
    SessionState& session();
    Conclusao& conclusao() { return *m_conclusao; }
    FbConnection& backOffice();

    ScriptedInteraction ui;
    Clock clock;

    // The answers of the next conclusions.
    QString loginAs = QStringLiteral("JOAO"); // empty: the login ends without a user
    QString clientChoice = QStringLiteral("S"); // what the client search answers
    int client = 7; // CodCliente chosen with "S"

    // A product of the back office as item entry puts it on the list.
    LocalItem product(const QString& group, const QString& code, double quantity);
    qint64 add(const QString& group, const QString& code, double quantity);
    qint64 add(const LocalItem& item);
    int listCount();

    // One conclusion with the operation-type dialog answered with `position`.
    void conclude(int position, bool changeCfop = false);

    struct Slip {
        SessionState session;
        QVariant vendasNumeroCli;
        QVariant vendasDataEmissao;
        QVariant preVendasDataEmissao;
    };
    std::vector<Slip> slips;
    // Also prints each slip after recording it, when set (a real slip printer).
    Conclusao::PrintSlip alsoPrint;

    // Every row of the tables a conclusion writes (and CadProdutos), as text, by table.
    static QMap<QString, QStringList> snapshot(FbConnection& connection);
    static const QStringList& recordTables();

private:
    TestHome m_home;
    std::unique_ptr<Station> m_station;
    std::unique_ptr<Conclusao> m_conclusao;
};
