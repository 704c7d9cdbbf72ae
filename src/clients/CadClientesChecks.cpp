/*
 * Decides whether a document field deserves a warning. The CPF and CNPJ fields count as empty when
 * their mask holds no digit, and are stripped before the check.
 */
#include "clients/CadClientesChecks.h"

#include "clients/Comum.h"
#include "clients/MaskedText.h"
#include "clients/ValidadorIE.h"

namespace CadClientesChecks {

bool cpfIsDoubtful(const QString& maskedCpf)
{
    return MaskedText::holdsDigit(maskedCpf) && !CpfIsValid(StripPunctuation(maskedCpf));
}

bool cnpjIsDoubtful(const QString& maskedCnpj)
{
    return MaskedText::holdsDigit(maskedCnpj) && !CnpjIsValid(StripPunctuation(maskedCnpj));
}

bool ieIsDoubtful(const QString& inscEstadual, const QString& uf)
{
    return !ValidadorIE().validate(uf, inscEstadual).valid;
}

}
