#include "clients/cepwsAddress.h"

#include "clients/Comum.h"

#include <QStringList>

namespace {

// Spaces and control characters in front of a piece come from the service's own
// formatting ("Rua X, Centro"); trailing ones are kept as the service sent them.
QString StripLeadingBlanks(const QString& piece)
{
    qsizetype start = 0;
    while (start < piece.size() && piece.at(start).unicode() <= 32)
        ++start;
    return piece.mid(start);
}

QString Piece(const QString& answer, int index)
{
    return StripLeadingBlanks(DelimitedField(index, QStringLiteral(","), answer));
}

} // namespace

CepAddress CepAddressFromAnswer(const QString& answer)
{
    CepAddress address;
    address.logradouro = Piece(answer, 1);
    address.bairro = Piece(answer, 2);
    address.cidade = Piece(answer, 3);
    address.uf = Piece(answer, 4);
    address.codigoMunicipio = Piece(answer, 5);
    return address;
}
