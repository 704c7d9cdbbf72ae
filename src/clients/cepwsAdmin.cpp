/*
 * Runs a single postal-code lookup from the command line and turns its outcome into printed lines
 * and an exit code; the shorter overload only supplies the client's default time limit.
 */
#include "clients/cepwsAdmin.h"

#include "clients/cepws.h"
#include "clients/cepwsAddress.h"
#include "clients/cepwsError.h"

#include <QNetworkAccessManager>

int adminCep(const QStringList& args, QTextStream& out, QTextStream& err, const CepServiceSettings& settings)
{
    return adminCep(args, out, err, settings, CEPServicePort::DefaultTimeoutMs);
}

int adminCep(const QStringList& args, QTextStream& out, QTextStream& err, const CepServiceSettings& settings,
    int timeoutMs)
{
    if (args.size() != 1 || args.first().isEmpty()) {
        err << "uso: orvalinte-admin cep <CEP>\n";
        err.flush();
        return 1;
    }
    QNetworkAccessManager network;
    CEPServicePort port(network, settings);
    port.setTimeoutMs(timeoutMs);
    try {
        const CepAddress address = CepAddressFromAnswer(port.obterLogradouroAuth(args.first()));
        // An answer without commas still prints five lines, the whole text first and then four
        // empty ones, so a piece is found by its line position.
        for (const QString* piece :
            { &address.logradouro, &address.bairro, &address.cidade, &address.uf, &address.codigoMunicipio })
            out << *piece << '\n';
        out.flush();
        return 0;
    } catch (const CepServiceError& error) {
        err << error.message() << '\n';
        err.flush();
        return 1;
    }
}
