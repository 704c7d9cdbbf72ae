/*
 * Looks up a typed user and password with one parameterised SELECT, and later decides from what
 * that attempt left behind whether the login may close. The dataset, which the caller owns, is the
 * memory of a success: it stays open with its row. A flag remembers an attempt that ended in a
 * database error. The close guard reads both, so its answer depends on the attempt made before it.
 */
#include "options/LoginCheck.h"

#include "data/DatabaseError.h"
#include "data/Dataset.h"
#include "station/Interaction.h"

LoginCheck::LoginCheck(Dataset& ZQyPermissoes)
    : m_permissoes(ZQyPermissoes)
{
}

QString LoginCheck::missingFieldsText() { return QStringLiteral("É necessário preencher todos os campos!"); }

QString LoginCheck::notIdentifiedText() { return QStringLiteral("Usuário não identificado!"); }

QString LoginCheck::noValidUserText() { return QStringLiteral("Não foi definido um usuário válido!"); }

QString LoginCheck::unreachableText(const QString& why)
{
    return why
        + QStringLiteral("\r\rNão foi possível verificar o usuário. Tente de novo ou feche o login (\"X\").");
}

bool LoginCheck::attempt(const QString& user, const QString& password, Interaction& ui)
{
    // Returns before the dataset or the flag is touched, so the outcome of the previous attempt
    // still stands for mayClose.
    if (user.isEmpty() || password.isEmpty()) {
        ui.message(missingFieldsText());
        return false;
    }
    m_permissoes.close();
    m_permissoes.SQL = { QStringLiteral("SELECT *"), QStringLiteral("FROM Permissoes"),
        QStringLiteral("WHERE"), QStringLiteral("Usuario = :Par0 and"), QStringLiteral("Senha   = :Par1") };
    m_permissoes.Params = { user, password };
    // Reset before the query, so that only a failure of this attempt can open the close guard.
    m_unreachable = false;
    try {
        m_permissoes.open();
    } catch (const DatabaseError& e) {
        // The typed pair must not stay on the dataset once the attempt is over.
        m_permissoes.Params.clear();
        m_permissoes.close();
        m_unreachable = true;
        ui.error(unreachableText(e.message()));
        return false;
    } catch (...) {
        // Other exceptions leave m_unreachable false and go on to the caller; only a DatabaseError
        // lets the login close.
        m_permissoes.Params.clear();
        throw;
    }
    // The result stays open after this: the row count is read below and again in mayClose.
    m_permissoes.Params.clear();
    if (m_permissoes.recordCount() <= 0) {
        ui.message(notIdentifiedText());
        return false;
    }
    return true;
}

bool LoginCheck::mayClose(const QString& user, const QString& password, Interaction& ui) const
{
    if (m_unreachable)
        return true;
    if (!user.isEmpty() && !password.isEmpty() && m_permissoes.isOpen() && m_permissoes.recordCount() > 0)
        return true;
    ui.message(noValidUserText());
    return false;
}

void LoginCheck::close() { m_permissoes.close(); }
