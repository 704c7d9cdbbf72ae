#pragma once

#include "station/cepwsSettings.h"

#include <QStringList>
#include <QTextStream>

// orvalinte-admin cep <CEP>: asks the postal-code service for one postal code with
// the configured account and prints the five address pieces one per line (street,
// district, city, state code, municipality code). args are the words after the
// command name. Exit code 0 on an answer, 1 on any failure or a wrong use.
int adminCep(const QStringList& args, QTextStream& out, QTextStream& err, const CepServiceSettings& settings);
// Same, with a time limit other than the service client's default (tests).
int adminCep(const QStringList& args, QTextStream& out, QTextStream& err, const CepServiceSettings& settings,
    int timeoutMs);
