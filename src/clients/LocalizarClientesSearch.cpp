#include "clients/LocalizarClientesSearch.h"

#include "clients/Comum.h"
#include "clients/MaskedText.h"
#include "data/DatabaseError.h"
#include "station/Interaction.h"
#include "station/Station.h"

#include <limits>

LocalizarClientesSearch::LocalizarClientesSearch(Station& station, Interaction& ui)
    : m_station(station)
    , m_ui(ui)
{
}

Dataset& LocalizarClientesSearch::clients() const { return m_station.MD->ZQyCadClientes; }

void LocalizarClientesSearch::closeList() { clients().close(); }

void LocalizarClientesSearch::run(const QString& line, const QVariant& par0)
{
    try {
        clients().openWith({ line }, { par0 });
    } catch (const DatabaseError& e) {
        m_ui.error(e.message());
    }
}

std::optional<int> LocalizarClientesSearch::clientCode(const QString& text)
{
    qsizetype i = 0;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    if (i == text.size())
        return std::nullopt;
    for (qsizetype k = i; k < text.size(); ++k)
        if (text[k] < u'0' || text[k] > u'9')
            return std::nullopt;
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok);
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
    return before + text.left(qMax(0, columnLength - int(before.size() + after.size()))) + after;
}

void LocalizarClientesSearch::searchByName(const QString& text)
{
    if (text.isEmpty())
        return;
    if (!HasNoLetter(text)) {
        run(QStringLiteral("SELECT * FROM CadClientes WHERE Nome Like :Par0"),
            likePattern({}, text, QStringLiteral("%"), kNomeLength));
        if (clients().isOpen() && clients().isEmpty())
            run(QStringLiteral("SELECT * FROM CadClientes WHERE Fantasia Like :Par0"),
                likePattern(QStringLiteral("%"), text, QStringLiteral("%"), kFantasiaLength));
        return;
    }
    // The list empties before the text is read as a number, so a text that is not one
    // leaves no stale result behind its message.
    clients().close();
    const std::optional<int> code = clientCode(text);
    if (!code) {
        m_ui.error(invalidCodeMessage(text));
        return;
    }
    run(QStringLiteral("SELECT * FROM CadClientes WHERE (CodCliente) = :Par0"), *code);
}

void LocalizarClientesSearch::searchByCnpj(const QString& maskedText)
{
    if (!MaskedText::holdsDigit(maskedText))
        return;
    run(QStringLiteral("SELECT * FROM CadClientes WHERE CPF_CNPJ = :Par0"), maskedText);
}

bool LocalizarClientesSearch::choose(int row)
{
    Dataset& q = clients();
    if (!q.isOpen() || q.isEmpty())
        return false;
    q.setRecNo(row >= 0 && row < q.recordCount() ? row : 0);
    m_station.session.ClientChoice = QStringLiteral("S");
    return true;
}

void LocalizarClientesSearch::chooseRegister() { m_station.session.ClientChoice = QStringLiteral("N"); }
