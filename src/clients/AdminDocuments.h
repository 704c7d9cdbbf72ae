#pragma once

#include <QStringList>
#include <QTextStream>

// orvalinte-admin subcommands that check a document number typed on the command line.
// args are the words after the subcommand's name. Print "valido" or "invalido"; exit status
// 0 valid, 1 invalid, 2 bad usage.

// cpf NUMBER (separators allowed: 246.813.579-28)
int adminCpf(const QStringList& args, QTextStream& out, QTextStream& err);
// cnpj NUMBER (numeric or alphanumeric, separators allowed)
int adminCnpj(const QStringList& args, QTextStream& out, QTextStream& err);
// ie UF NUMBER: also prints the reason of an invalid answer on a second line
int adminIe(const QStringList& args, QTextStream& out, QTextStream& err);
