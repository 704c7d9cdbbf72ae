/*
 * Runs the client searches and hands the picked client on. Typed text becomes one or more
 * parameterised steps, which m_query runs in the background and m_list shows. Choosing a row takes
 * only the code from the list and reads that client again through the shared query, so the list
 * may be out of date without harm. The outcome is left in the session's ClientChoice, "S" or "N".
 */
#include "clients/LocalizarClientesSearch.h"

#include "clients/Comum.h"
#include "clients/LocalizarClientesModel.h"
#include "clients/MaskedText.h"
#include "data/DatabaseError.h"
#include "data/Dataset.h"
#include "data/Log.h"
#include "station/Interaction.h"
#include "station/Station.h"

#include <limits>

// The model works on a raw pointer to the query, so m_query must stay declared before m_list: it
// is then built first and destroyed last. Passing "%1" as the reason leaves the placeholder in the
// text, ready for the database's own message.
LocalizarClientesSearch::LocalizarClientesSearch(Station& station, Interaction& ui)
    : m_station(station)
    , m_ui(ui)
    , m_query(
          std::make_unique<BackgroundQuery>(station.MD->ZConnection1.client(), station.MD->backOfficeParams(),
              QStringLiteral("ZConnection1_Clientes"), nullptr, connectionFailedText(QStringLiteral("%1"))))
    , m_list(std::make_unique<LocalizarClientesModel>(m_query.get()))
{
    QObject::connect(
        m_list.get(), &LocalizarClientesModel::searchFailed, m_list.get(), [this](const QString& message) {
            qCWarning(lcClients).noquote() << "client search failed:" << message;
            m_ui.error(message);
        });
}

LocalizarClientesSearch::~LocalizarClientesSearch() = default;

QString LocalizarClientesSearch::connectionFailedText(const QString& why)
{
    return QStringLiteral(
        "A busca de clientes não conseguiu se conectar ao banco de dados do MIRO42. Verifique a "
        "rede e o servidor e pesquise de novo.\r\r%1")
        .arg(why);
}

Dataset& LocalizarClientesSearch::clients() const { return m_station.MD->ZQyCadClientes; }

void LocalizarClientesSearch::closeList()
{
    clients().close();
    m_list->clear();
}

void LocalizarClientesSearch::start(std::vector<BackgroundQuery::Step> steps)
{
    // The lambda owns the steps, so it does not depend on this call's parameter still existing
    // when the query invokes it.
    m_query->start([steps = std::move(steps)] { return steps; });
}

std::vector<BackgroundQuery::Step> LocalizarClientesSearch::byName(const QString& text)
{
    // Typing "sil" looks for "sil%" in Nome and, if no row matches, for "%sil%" in Fantasia.
    return { { { QStringLiteral("SELECT * FROM CadClientes WHERE Nome Like :Par0") },
                 { likePattern({}, text, QStringLiteral("%"), kNomeLength) } },
        { { QStringLiteral("SELECT * FROM CadClientes WHERE Fantasia Like :Par0") },
            { likePattern(QStringLiteral("%"), text, QStringLiteral("%"), kFantasiaLength) } } };
}

std::vector<BackgroundQuery::Step> LocalizarClientesSearch::byCode(int code)
{
    return { { { QStringLiteral("SELECT * FROM CadClientes WHERE (CodCliente) = :Par0") }, { code } } };
}

std::vector<BackgroundQuery::Step> LocalizarClientesSearch::byCnpj(const QString& maskedText)
{
    return { { { QStringLiteral("SELECT * FROM CadClientes WHERE CPF_CNPJ = :Par0") }, { maskedText } } };
}

std::optional<int> LocalizarClientesSearch::clientCode(const QString& text)
{
    qsizetype i = 0;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    // Empty text and a lone sign both end here.
    if (i == text.size())
        return std::nullopt;
    // toLongLong ignores blanks around a number, so this check is what rejects " 12".
    for (qsizetype k = i; k < text.size(); ++k)
        if (text[k] < u'0' || text[k] > u'9')
            return std::nullopt;
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok);
    // 2147483648 parses as 64 bits but is refused here; converting it to int would give another
    // client's code.
    if (!ok || value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(value);
}

QString LocalizarClientesSearch::invalidCodeMessage(const QString& text)
{
    return QStringLiteral("\"%1\" não é um código de cliente válido.\r"
                          "Digite o nome do cliente, ou o código só com algarismos (até 2147483647).")
        .arg(text);
}

QString LocalizarClientesSearch::likePattern(
    const QString& before, const QString& text, const QString& after, int columnLength)
{
    // With "%" on both sides and 40 columns, 38 typed characters remain. The floor of 0 matters
    // because left() returns the whole text for a negative count.
    return before + text.left(qMax(0, columnLength - int(before.size() + after.size()))) + after;
}

void LocalizarClientesSearch::searchByName(const QString& text)
{
    if (text.isEmpty())
        return;
    // "3M" holds a letter and is searched as a name, "12" as a code, while "12.5" ends in the
    // error message.
    if (!HasNoLetter(text)) {
        start(byName(text));
        return;
    }
    const std::optional<int> code = clientCode(text);
    if (!code) {
        // The list empties before the message, so a text that is not a number leaves no
        // stale result behind it.
        m_list->clear();
        m_ui.error(invalidCodeMessage(text));
        return;
    }
    start(byCode(*code));
}

void LocalizarClientesSearch::searchByCnpj(const QString& maskedText)
{
    if (!MaskedText::holdsDigit(maskedText))
        return;
    start(byCnpj(maskedText));
}

bool LocalizarClientesSearch::listIsCurrent() const { return m_list->shownGeneration() == m_query->latest(); }

QString LocalizarClientesSearch::deletedText(int code, const QString& name)
{
    // The two-argument arg() fills both places in one pass, so a "%2" inside a client's name stays
    // as it is.
    return QStringLiteral("O cliente %1 (código %2) não está mais cadastrado: foi excluído em outra estação. "
                          "Pesquise de novo.")
        .arg(name.trimmed(), QString::number(code));
}

LocalizarClientesSearch::Choice LocalizarClientesSearch::choose(int row)
{
    // Tested before the row count, so a list that is empty only because its search is still
    // running answers Searching, not Nothing.
    if (!listIsCurrent())
        return Choice::Searching;
    if (!m_list->isOpen() || m_list->rowCount() == 0)
        return Choice::Nothing;
    // A row outside the list, such as -1 for no selection, means the first one.
    if (row < 0 || row >= m_list->rowCount())
        row = 0;
    const int code = m_list->value(row, QStringLiteral("CODCLIENTE")).toInt();
    try {
        // Reuses the statement of the code search, so both read the client the same way.
        clients().openWith(byCode(code).front().lines, { code });
    } catch (const DatabaseError& e) {
        qCWarning(lcClients).noquote() << "chosen client code" << code << "not read:" << e.message();
        m_ui.error(e.message());
        return Choice::Nothing;
    }
    if (clients().isEmpty()) {
        qCInfo(lcClients).noquote() << "chosen client code" << code << "was deleted meanwhile";
        // The shared query has no row to name, so the name comes from the list.
        m_ui.message(deletedText(code, m_list->value(row, QStringLiteral("NOME")).toString()));
        return Choice::Deleted;
    }
    // Set only once the client's row has been read; the failing paths above leave the earlier
    // answer untouched.
    m_station.session.ClientChoice = QStringLiteral("S");
    return Choice::Chosen;
}

void LocalizarClientesSearch::chooseRegister() { m_station.session.ClientChoice = QStringLiteral("N"); }
