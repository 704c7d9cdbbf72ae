#include "clients/cepwsAddress.h"

#include <QStringList>

namespace {

// Stand-in for Comum's DelimitedField (same contract) until that unit is in this
// tree: the delimiter is matched without regard to case and turned into a line
// break, then the index-th line (1-based) is the piece; a break at the very end
// starts no further line.
QString TemporaryDelimitedField(int index, const QString& delimiter, const QString& text)
{
    QString lines = text;
    if (!delimiter.isEmpty())
        lines.replace(delimiter, QStringLiteral("\n"), Qt::CaseInsensitive);
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (lines.endsWith(QLatin1Char('\n')))
        lines.chop(1);
    if (lines.isEmpty() && text.isEmpty())
        return {};
    const QStringList pieces = lines.split(QLatin1Char('\n'));
    if (index < 1 || index > pieces.size())
        return {};
    return pieces.at(index - 1);
}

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
    return StripLeadingBlanks(TemporaryDelimitedField(index, QStringLiteral(","), answer));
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
