/*
 * Each subcommand checks its word count first, then hands the typed number to the shared
 * validators; one helper prints the verdict and turns it into the exit status. A usage error goes
 * to the error stream and leaves the output stream untouched.
 */
#include "clients/AdminDocuments.h"

#include "clients/Comum.h"
#include "clients/ValidadorIE.h"

namespace {

constexpr int kValid = 0;
constexpr int kInvalid = 1;
constexpr int kUsage = 2;

int answer(bool valid, QTextStream& out)
{
    out << (valid ? "valido" : "invalido") << Qt::endl;
    return valid ? kValid : kInvalid;
}

int usage(const char* text, QTextStream& err)
{
    err << "uso: orvalinte-admin " << text << Qt::endl;
    return kUsage;
}

} // namespace

int adminCpf(const QStringList& args, QTextStream& out, QTextStream& err)
{
    if (args.size() != 1)
        return usage("cpf NUMERO", err);
    // The screen strips the masked field before the check; do the same with a typed number.
    return answer(CpfIsValid(StripPunctuation(args[0])), out);
}

int adminCnpj(const QStringList& args, QTextStream& out, QTextStream& err)
{
    if (args.size() != 1)
        return usage("cnpj NUMERO", err);
    return answer(CnpjIsValid(StripPunctuation(args[0])), out);
}

int adminIe(const QStringList& args, QTextStream& out, QTextStream& err)
{
    if (args.size() != 2)
        return usage("ie UF NUMERO", err);
    // The state comes before the number here, the reverse of the parameters of ieIsDoubtful().
    const IeResult result = ValidadorIE().validate(args[0], args[1]);
    const int status = answer(result.valid, out);
    // The skip note is tested first, so a skipped check never prints a reason; the status was
    // settled above either way.
    if (result.skipped)
        out << "verificação dispensada (vazia, ISENTO, ISENTA ou sem UF)" << Qt::endl;
    else if (!result.valid)
        out << result.reason << Qt::endl;
    return status;
}
