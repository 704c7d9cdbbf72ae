#pragma once

#include "conclusion/RecordedOperation.h"
#include "printing/SlipRecords.h"

#include <QVariant>
#include <functional>
#include <optional>

class Clock;
class ConclusionStatements;
class FbConnection;
class PrintServices;
class Station;
struct SessionState;

// The conclusion behind "Concluir" (the main screen's Panel15Click calls run()): login, printer, operation
// type, running total, missing codes, CFOP change, client, then the stock pass and every record of the
// operation in one transaction on the back-office connection, committed once at the end;
// then the slip and the clean-up. Talks to the salesperson only through the station's
// Interaction.
//
// A database error or a lost link anywhere in the stock pass or the records rolls the whole
// transaction back before the error is shown, so the back office is left as it was; the
// item list, the seller and the rescue stay for the next try. When the link drops after the
// commit went out, the pre-sale's number tells whether it was committed: if it was, the
// conclusion ends as a success (slip, clean-up) and says so; if that cannot be told yet,
// the next conclusion (or the next start) tells it before it records anything. Before the
// commit the work file notes the list as this pre-sale's, and the note goes only with the
// list: a list the back office holds is never concluded again, also when the work file
// cannot be emptied after the commit (a full disk) or the station is restarted.
class Conclusao {
public:
    using PrintSlip = std::function<void(const SessionState&, const SlipRecords&)>;
    // Replaces a rescued document (RescueActive): runs inside the conclusion's transaction,
    // after the records are written, with what they were numbered. By default the twelve
    // deletes of replaceRescuedDocument.
    using ReplaceRescued = std::function<void(FbConnection&, const RecordedOperation&)>;

    // The slip through the station's slip printer (ImprimirOperacao with the install folder's logo).
    Conclusao(Station& station, const Clock& clock, PrintServices& printing);
    Conclusao(Station& station, const Clock& clock, PrintSlip printSlip);
    ~Conclusao();

    void run();

    // True from the start of run() to its end; a click meanwhile does nothing.
    bool running() const { return m_running; }
    // Told when a conclusion starts (true) and ends (false): the main screen takes no input meanwhile.
    std::function<void(bool)> onRunningChanged;

    ReplaceRescued replaceRescued;
    // Opens the back-office connection again when the last conclusion lost the link to the
    // server; by default with the data module's own settings.
    std::function<void()> reconnect;
    // Statements repeated per item go many items to a block (true), or one by one.
    bool batched = true;
    // For tests: called before every statement of the stock pass and the records, and
    // before their commit.
    std::function<void(int index, const QString& sql)> beforeStatement;
    std::function<void()> beforeCommit;

    // What the last completed conclusion recorded.
    const RecordedOperation& lastRecorded() const { return m_last; }
    // Statements the last conclusion ran in its transaction.
    int lastStatementCount() const { return m_lastStatements; }

    static QString noUserText(); // "É necessário logar um usuário!"
    static QString noPrinterText(); // "É necessário selecionar uma impressora!"
    static QString savedDespiteLostLinkText(int preSaleNumber);
    static QString unconfirmedText(int preSaleNumber);

private:
    void conclude();
    bool completeCodes();
    void changeCfop();
    bool record(const QString& code, bool& linkDroppedAtCommit);
    void keep(const RecordedOperation& recorded);
    void finish();
    bool settleConcluded();
    void cleanUp();
    void endSession();

    Station& m_station;
    const Clock& m_clock;
    PrintSlip m_printSlip;
    bool m_running = false;
    RecordedOperation m_last;
    // Recorded, committed or not: the commit's answer was lost and the server could not be
    // asked. The work file keeps the list noted; this keeps what the slip needs.
    std::optional<RecordedOperation> m_unconfirmed;
    // Committed, but its list could not be emptied: no need to ask the back office about it.
    int m_recordedNotEmptied = 0;
    int m_lastStatements = 0;
    // The back office's default company, read once per attachment of its connection.
    struct Company {
        quint64 attachment = 0;
        QVariant value;
    };
    std::optional<Company> m_company;
};
