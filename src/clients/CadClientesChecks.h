#pragma once

#include <QString>

// The checks the registration screen runs when the focus leaves a document field.
// They only warn: a number refused here can still be written.
namespace CadClientesChecks {

inline const QString CpfQuestion = QStringLiteral("CPF inválido. Deseja continar assim mesmo?");
inline const QString CnpjQuestion = QStringLiteral("CNPJ inválido. Deseja continar assim mesmo?");
inline const QString IeQuestion
    = QStringLiteral("Inscrição Estadual Inválida para a UF informada. Deseja continuar assim mesmo?");
inline const QString CpfMessage = QStringLiteral("CPF inválido!");
inline const QString CnpjMessage = QStringLiteral("CNPJ inválido!");

// A partly typed number is not valid either; an empty field is not looked at.
bool cpfIsDoubtful(const QString& maskedCpf);
bool cnpjIsDoubtful(const QString& maskedCnpj);
// The state-registration check; skipped for an empty registration, "ISENTO", "ISENTA"
// or an empty UF.
bool ieIsDoubtful(const QString& inscEstadual, const QString& uf);

}
