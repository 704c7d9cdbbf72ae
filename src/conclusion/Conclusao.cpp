#include "conclusion/Conclusao.h"

#include "clients/Comum.h"
#include "conclusion/CfopMask.h"
#include "conclusion/ClientRow.h"
#include "conclusion/ConclusionStatements.h"
#include "conclusion/OperationCodes.h"
#include "conclusion/PreSaleRecorder.h"
#include "conclusion/RescueReplacement.h"
#include "conclusion/SaleDocumentRecorder.h"
#include "conclusion/StockPass.h"
#include "data/DatabaseError.h"
#include "data/Log.h"
#include "entry/RunningTotal.h"
#include "printing/ImprimirGeral.h"
#include "station/Clock.h"
#include "station/ConcludedList.h"
#include "station/Interaction.h"
#include "station/LostReply.h"
#include "station/Numbers.h"
#include "station/Station.h"

#include <QElapsedTimer>

Conclusao::Conclusao(Station& station, const Clock& clock, PrintServices& printing)
    : Conclusao(
        station, clock, [&station, &printing](const SessionState& session, const SlipRecords& records) {
            ImprimirOperacao(session, records, printing, station.ui(), station.paths().logoFile());
        })
{
}

Conclusao::Conclusao(Station& station, const Clock& clock, PrintSlip printSlip)
    : m_station(station)
    , m_clock(clock)
    , m_printSlip(std::move(printSlip))
{
    // The rescued document goes inside the same transaction; a voucher this conclusion
    // has just added to is never the one deleted.
    replaceRescued = [this](FbConnection& connection, const RecordedOperation& recorded) {
        replaceRescuedDocument(connection, m_station.session.RescuedNumber,
            recorded.hasDocument ? recorded.saleNumber : 0, batched);
    };
    reconnect = [this] {
        ModuloDados& md = *m_station.MD;
        md.ZConnection1.close();
        md.ZConnection1.open(md.backOfficeParams());
    };
}

Conclusao::~Conclusao() = default;

QString Conclusao::noUserText() { return QStringLiteral("É necessário logar um usuário!"); }

QString Conclusao::noPrinterText() { return QStringLiteral("É necessário selecionar uma impressora!"); }

QString Conclusao::savedDespiteLostLinkText(int preSaleNumber)
{
    return QStringLiteral("A conexão com a retaguarda caiu no fim da gravação, mas a operação foi gravada "
                          "(pré-venda nº %1).")
        .arg(preSaleNumber);
}

QString Conclusao::unconfirmedText(int preSaleNumber)
{
    return QStringLiteral(
        "A conexão com a retaguarda caiu no fim da gravação e não foi possível confirmar se "
        "a operação (pré-venda nº %1) foi gravada. Clique em Concluir quando a conexão "
        "voltar: a pré-venda é verificada antes de qualquer nova gravação.")
        .arg(preSaleNumber);
}

void Conclusao::run()
{
    // The loops let window events through; a second click meanwhile must not start another.
    if (m_running)
        return;
    m_running = true;
    if (onRunningChanged)
        onRunningChanged(true);
    try {
        conclude();
    } catch (const DatabaseError& e) {
        qCWarning(lcConclusion) << "conclusion stopped by the database:" << e.message();
        m_station.ui().error(e.message());
    } catch (const FlowStopped&) {
        // The program is ending: the transaction has been rolled back on the way out and
        // the item list stays as it is.
    }
    m_station.ui().progress(0, 0);
    m_running = false;
    if (onRunningChanged)
        onRunningChanged(false);
}

void Conclusao::conclude()
{
    SessionState& S = m_station.session;
    Interaction& ui = m_station.ui();

    // A list noted as concluding (the commit's answer was lost, or the list could not be
    // emptied after it) is settled before anything is recorded again.
    if (settleConcluded())
        return;

    S.ClientChoice.clear();

    ui.login();
    if (S.SellerName.isEmpty()) {
        ui.message(noUserText());
        return;
    }
    if (m_station.labels.printer().isEmpty()) {
        ui.message(noPrinterText());
        return;
    }

    const Interaction::OperationChoice choice = ui.chooseOperation();
    const QString code = OperationCodes::forPosition(choice.position);
    if (code.isEmpty())
        return;
    if (code == OperationCodes::FinalizaOperacao) {
        cleanUp();
        return;
    }

    RunningTotal::recompute(m_station, ui);
    if (!completeCodes())
        return;
    if (m_station.MD_SQLite->QyListaProdutos().count() == 0) {
        cleanUp();
        return;
    }
    S.OperationCode = code;
    if (choice.changeCfop)
        changeCfop();

    if (code != OperationCodes::CupomFiscal) {
        ui.searchClient();
        if (S.ClientChoice == QLatin1String("N")) {
            ui.registerClient();
            return;
        }
        if (S.ClientChoice.isEmpty())
            return;
    }

    bool linkDroppedAtCommit = false;
    if (!record(code, linkDroppedAtCommit))
        return;
    finish();
    if (linkDroppedAtCommit)
        ui.message(savedDespiteLostLinkText(m_last.preSaleNumber));
}

void Conclusao::finish()
{
    // The items are recorded: their progress makes way for the slip printer's window.
    m_station.ui().progress(0, 0);
    m_printSlip(m_station.session,
        SlipRecords::fromValues(m_last.vendasNumeroCli, m_last.vendasDataEmissao, m_last.preSaleDataEmissao));

    ModuloDados& md = *m_station.MD;
    for (Dataset* ds : { &md.ZQyPreVendas, &md.ZQyCadClientes, &md.ZQyVendas, &md.ZQyVendasItens,
             &md.ZQyVendasItensComp, &md.ZQyCadProdutosComp })
        ds->close();
    try {
        cleanUp();
    } catch (const DatabaseError& e) {
        // Recorded: the salesperson must hear so, and the list, still noted in the work
        // file, is refused by every later "Concluir" until it can be emptied.
        qCWarning(lcConclusion).noquote()
            << QStringLiteral("pre-sale %1 recorded, list not emptied:").arg(m_last.preSaleNumber)
            << e.message();
        m_recordedNotEmptied = m_last.preSaleNumber;
        endSession();
        m_station.ui().message(ConcludedList::recordedButKeptText(m_last.preSaleNumber, e.message()));
    }
}

bool Conclusao::settleConcluded()
{
    LocalItemStore& list = m_station.MD_SQLite->QyListaProdutos();
    const ConcludedList::Settled settled
        = ConcludedList::settle(list, m_station.MD->ZConnection1, reconnect, m_recordedNotEmptied);
    const int number = settled.preSaleNumber;
    switch (settled.outcome) {
    case ConcludedList::Outcome::None:
        return false;
    case ConcludedList::Outcome::NotRecorded:
        m_unconfirmed.reset();
        return false; // this conclusion records it
    case ConcludedList::Outcome::Unknown:
        throw DatabaseError(unconfirmedText(number));
    case ConcludedList::Outcome::Recorded:
        break;
    }
    if (!settled.emptyingError.isEmpty())
        throw DatabaseError(ConcludedList::notAgainText(number, settled.emptyingError));
    m_recordedNotEmptied = 0;
    if (m_unconfirmed && m_unconfirmed->preSaleNumber == number) {
        // This run recorded it and lost the commit's answer: the slip is still to print.
        keep(*m_unconfirmed);
        m_unconfirmed.reset();
        finish();
        m_station.ui().message(savedDespiteLostLinkText(number));
        return true;
    }
    m_unconfirmed.reset();
    endSession();
    m_station.ui().message(ConcludedList::emptiedText(number));
    return true;
}

void Conclusao::keep(const RecordedOperation& recorded)
{
    // Only numbers of committed rows reach the session (and the slip, and a later reprint).
    SessionState& S = m_station.session;
    m_last = recorded;
    S.NextPreSaleNumber = recorded.preSaleNumber;
    if (recorded.hasDocument)
        S.NextSaleNumber = recorded.saleNumber;
    if (recorded.movementNumber > 0)
        S.MovementNumber = recorded.movementNumber;
}

bool Conclusao::completeCodes()
{
    Interaction& ui = m_station.ui();
    LocalItemStore& list = m_station.MD_SQLite->QyListaProdutos();
    const QString groupCaption = QStringLiteral("Código do Grupo");
    const QString groupLabel = QStringLiteral("Cód. Grupo:");
    const QString productCaption = QStringLiteral("Código do Produto");
    const QString productLabel = QStringLiteral("Cód. Produto:");
    auto about = [](const LocalItem& item, const QString& what) -> QString {
        return QStringLiteral("O produto ") + item.Descricao + QStringLiteral("\r\r") + what;
    };

    for (const LocalItem& listed : list.all()) {
        ui.processEvents();
        LocalItem item = listed;
        const bool noGroup = item.CodGrupo.trimmed().isEmpty();
        const bool noProduct = item.CodProduto.trimmed().isEmpty();
        if (!noGroup && !noProduct)
            continue;
        if (noGroup && noProduct) {
            ui.message(about(
                item, QStringLiteral("está sem o código do grupo e código do produto. Favor, inserir!")));
            const QString group = ui.prompt(groupCaption, groupLabel);
            const QString product = ui.prompt(productCaption, productLabel);
            if (group.trimmed().isEmpty() || product.trimmed().isEmpty())
                return false;
            item.CodGrupo = group;
            item.CodProduto = product;
            list.update(item);
        }
        if (auto again = list.row(item.rowId))
            item = *again;
        if (item.CodGrupo.trimmed().isEmpty()) {
            ui.message(about(item, QStringLiteral("está sem o código do grupo. Favor, inserir!")));
            const QString group = ui.prompt(groupCaption, groupLabel);
            if (group.trimmed().isEmpty())
                return false;
            item.CodGrupo = group;
            list.update(item);
        }
        if (item.CodProduto.trimmed().isEmpty()) {
            ui.message(about(item, QStringLiteral("está sem o código do produto. Favor, inserir!")));
            const QString product = ui.prompt(productCaption, productLabel);
            if (product.trimmed().isEmpty())
                return false;
            item.CodProduto = product;
            list.update(item);
        }
    }
    return true;
}

void Conclusao::changeCfop()
{
    Interaction& ui = m_station.ui();
    const QString cfop
        = CfopMask::fromAnswer(ui.prompt(QStringLiteral("Nova CFOP"), QStringLiteral("CFOP: ")));
    if (cfop.isEmpty())
        return;
    LocalItemStore& list = m_station.MD_SQLite->QyListaProdutos();
    for (LocalItem item : list.all()) {
        ui.processEvents();
        item.CFOP = cfop;
        list.update(item);
    }
    m_station.MD->ZQyCadProdutos.close();
    RunningTotal::recompute(m_station, ui);
}

bool Conclusao::record(const QString& code, bool& linkDroppedAtCommit)
{
    SessionState& S = m_station.session;
    Interaction& ui = m_station.ui();
    ModuloDados& md = *m_station.MD;

    ClientRow client;
    if (code != OperationCodes::CupomFiscal && md.ZQyCadClientes.isOpen() && !md.ZQyCadClientes.eof()) {
        client.CodCliente = md.ZQyCadClientes.field(QStringLiteral("CodCliente"));
        client.Nome = md.ZQyCadClientes.field(QStringLiteral("Nome"));
    }
    const std::vector<LocalItem> items = m_station.MD_SQLite->QyListaProdutos().all();
    const double total = Numbers::parse(m_station.labels.total());
    const QDateTime now = m_clock.now();
    QElapsedTimer took;
    took.start();

    // Constant for the station's day: read once per connection, before the transaction, not
    // for every document.
    if (OperationCodes::writesDocument(code)
        && (!m_company || m_company->attachment != md.ZConnection1.attachmentSerial())) {
        ConclusionStatements constant(md.ZConnection1);
        QVariant company = SaleDocumentRecorder::defaultCompany(constant);
        m_company = Company { md.ZConnection1.attachmentSerial(), std::move(company) };
    }

    LocalItemStore& list = m_station.MD_SQLite->QyListaProdutos();
    bool noted = false;
    ConclusionStatements statements(md.ZConnection1);
    statements.beforeStatement = beforeStatement;
    statements.batched = batched;
    RecordedOperation recorded;
    bool committing = false;
    try {
        FbTransaction transaction(md.ZConnection1);
        try {
            if (S.RescueActive)
                checkRescuedDocument(statements, S.RescuedNumber, S.RescuedDocumentState);
            // A replacement moves stock only by the difference between the list and what
            // the rescued document holds deducted.
            const bool deducts = code != OperationCodes::Orcamento;
            const bool movesStock = deducts || S.RescueActive;
            StockPass stock(statements, ui);
            StockPass::Plan plan;
            auto lacks = [&](const std::optional<LocalItem>& lacking) {
                if (!lacking)
                    return false;
                transaction.rollback();
                m_lastStatements = statements.count();
                ui.message(StockPass::lackingText(*lacking));
                return true;
            };
            // A lack stops the conclusion before anything is written and before a number is
            // taken; the stock itself moves last, so its rows stay locked only for the commit.
            if (movesStock) {
                plan = S.RescueActive
                    ? StockPass::replacing(items, deducts, rescuedDocumentStock(statements, S.RescuedNumber))
                    : StockPass::selling(items);
                if (lacks(stock.check(plan)))
                    return false;
            }
            PreSaleRecorder preSale(statements, ui);
            const PreSaleRecorder::Header header = preSale.record(code, S.SellerName, total, now, items);
            recorded.preSaleNumber = header.NumeroVenda;
            recorded.preSaleDataEmissao = header.DataEmissao;
            if (OperationCodes::writesDocument(code)) {
                preSale.recordClientLink(header.NumeroVenda, client.CodCliente, now);
                SaleDocumentRecorder document(statements, ui);
                document.setDefaultCompany(m_company->value);
                const SaleDocumentRecorder::Result doc
                    = document.record(code, client, total, now, header.NumeroVenda, items);
                recorded.hasDocument = true;
                recorded.saleNumber = doc.NumeroVenda;
                recorded.vendasNumeroCli = doc.NumeroCli;
                recorded.vendasDataEmissao = doc.DataEmissao;
                recorded.movementNumber = doc.lastMovement;
                recorded.movements = doc.movements;
            }
            if (S.RescueActive && replaceRescued)
                replaceRescued(md.ZConnection1, recorded);
            if (movesStock) {
                if (lacks(stock.apply(plan)))
                    return false;
                // The movements record the stock the deduction left.
                if (recorded.movements > 0)
                    statements.execute(StockPass::movementStockLines(), { recorded.saleNumber });
            }
            // Noted first: should the commit's answer be lost, or the work file be full at
            // the clean-up, the list is known to be this pre-sale's and is not concluded again.
            // A work file that cannot take the note stops the conclusion before the commit.
            list.noteConcluding(recorded.preSaleNumber);
            noted = true;
            committing = true;
            if (beforeCommit)
                beforeCommit();
            transaction.commit();
        } catch (const DatabaseError&) {
            transaction.rollback();
            throw;
        }
    } catch (const DatabaseError& e) {
        m_lastStatements = statements.count();
        // Not recorded: the note goes again (a note left behind would only be asked about).
        auto forget = [&] {
            try {
                if (noted)
                    list.forgetConcluding();
            } catch (const DatabaseError&) {
            }
        };
        if (!committing || !e.isConnectionLost()) {
            forget();
            throw;
        }
        // The commit went out and its answer was lost: the server may well have committed,
        // and concluding again would record the sale and deduct the stock twice.
        qCWarning(lcConclusion).noquote()
            << QStringLiteral("link lost at the commit of pre-sale %1:").arg(recorded.preSaleNumber)
            << e.message();
        const std::optional<bool> stored
            = preSaleStoredAfterLostReply(md.ZConnection1, reconnect, recorded.preSaleNumber);
        if (!stored) {
            // The note stays in the work file: the next conclusion, or the next start, asks.
            m_unconfirmed = recorded;
            throw DatabaseError(unconfirmedText(recorded.preSaleNumber), e.codes());
        }
        if (!*stored) {
            forget();
            throw;
        }
        linkDroppedAtCommit = true;
    }
    m_lastStatements = statements.count();

    qCInfo(lcConclusion).noquote()
        << QStringLiteral("concluded %1: pre-sale %2, document %3, items %4, %5 ms%6")
               .arg(code)
               .arg(recorded.preSaleNumber)
               .arg(recorded.hasDocument ? QString::number(recorded.saleNumber) : QStringLiteral("none"))
               .arg(items.size())
               .arg(took.elapsed())
               .arg(S.RescueActive ? QStringLiteral(", replaces a rescued one") : QString());

    keep(recorded);
    return true;
}

void Conclusao::cleanUp()
{
    m_station.MD_SQLite->QyListaProdutos().emptyConcluded();
    endSession();
}

void Conclusao::endSession()
{
    SessionState& S = m_station.session;
    S.SellerName.clear();
    m_station.labels.setTotal(Numbers::emptyTotal());
    S.RescueActive = false;
}
