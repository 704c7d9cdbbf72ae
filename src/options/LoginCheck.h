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
    // pair are told through `ui`; nothing is sent for an empty field.
    bool attempt(const QString& user, const QString& password, Interaction& ui);

    // The close guard: true only when both fields are filled and the last attempt found the
    // user; otherwise tells "Não foi definido um usuário válido!".
    bool mayClose(const QString& user, const QString& password, Interaction& ui) const;

    // Dialog closing.
    void close();

    static QString missingFieldsText();
    static QString notIdentifiedText();
    static QString noValidUserText();

private:
    Dataset& m_permissoes;
};
