#pragma once

#include <QString>

// The fields of one address tab of the client registration, as typed. The invoice
// tab has no receiver (nome, cpf, cnpj, inscEstadual); the billing tab has no
// municipality code. Masked fields carry their separators, unfilled positions as spaces.
struct CadClientesAddress {
    QString nome;
    QString cpf;
    QString cnpj;
    QString inscEstadual;
    QString uf;
    QString cep;
    QString endereco;
    QString numero;
    QString complemento;
    QString bairro;
    QString cidade;
    QString codMunicipio;
    QString ddd1;
    QString fone1;
    QString ramal1;
    QString ddd2;
    QString fone2;
    QString ramal2;
    QString dddFax;
    QString fax;
    QString ramalFax;
};
