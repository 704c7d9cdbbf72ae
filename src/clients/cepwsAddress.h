#pragma once

#include <QString>

// The five pieces of an answer of obterLogradouroAuth, in the service's order, each
// already stripped of its leading blanks. The registration screen copies them into
// the fields of the tab on view (the billing tab ignores codigoMunicipio).
struct CepAddress {
    QString logradouro;
    QString bairro;
    QString cidade;
    QString uf;
    QString codigoMunicipio;
};

// Splits the service's answer at its commas. The answer is not examined: a text
// without commas lands whole in logradouro and leaves the other pieces empty.
CepAddress CepAddressFromAnswer(const QString& answer);
