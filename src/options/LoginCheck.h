#pragma once

#include <QString>

class Dataset;
class Interaction;

// The salesperson's login against the back-office users (Permissoes), without the screen.
// The user name and the password travel only as bound parameters; neither is kept, shown
// or written anywhere by this class.
class LoginCheck {
public:
    explicit LoginCheck(Dataset& ZQyPermissoes);

    // "OK": true when the pair is a user of the back office. Empty fields and an unknown
    // pair are told through `ui`; nothing is sent for an empty field. A database that could
    // not be asked is told as an error, with a word that the login may now be closed.
    bool attempt(const QString& user, const QString& password, Interaction& ui);

    // The close guard: true when both fields are filled and the last attempt found the user,
    // or when the last attempt could not reach the database (the salesperson is not held in a
    // login that cannot succeed; the seller stays empty, so whoever asked stops); otherwise
    // tells "Não foi definido um usuário válido!".
    bool mayClose(const QString& user, const QString& password, Interaction& ui) const;

    // Dialog closing.
    void close();

    static QString missingFieldsText();
    static QString notIdentifiedText();
    static QString noValidUserText();
    // The database's (or the connection's) text of a failed attempt, and how to go on.
    static QString unreachableText(const QString& why);

private:
    Dataset& m_permissoes;
    bool m_unreachable = false;
};
