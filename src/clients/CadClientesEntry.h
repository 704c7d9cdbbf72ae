#pragma once

#include "clients/CadClientesAddress.h"

#include <array>

// Everything typed on the client registration screen: the strip, the identity block
// and the three address tabs (0 invoice, 1 billing, 2 delivery).
struct CadClientesEntry {
    enum Tab { NotaFiscal = 0, Cobranca = 1, Entrega = 2 };

    QString status;
    QString dataCadastro; // dd/mm/yyyy mask text
    QString nome;
    QString fantasia;
    QString cpf;
    QString cnpj;
    QString inscEstadual;
    QString indInscEstadual;
    QString inscSuframa;
    QString inscMunicipal;
    std::array<CadClientesAddress, 3> tabs;
};
