#include "printing/ImprimirGeral.h"

#include "data/Log.h"
#include "printing/PrintFailure.h"
#include "printing/PrintServices.h"
#include "printing/RDprint.h"
#include "station/Interaction.h"
#include "station/SessionState.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <stdexcept>

namespace {

QVariant read(const std::function<QVariant()>& reader, const char* column)
{
    if (!reader)
        throw std::runtime_error(std::string("dataset fechado: ") + column);
    return reader();
}

// A column as the dataset's text of it: nothing for null, dates in the workstation's short
// date format, whole numbers in plain decimal.
QString columnText(const QVariant& value)
{
    if (value.isNull())
        return {};
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        return QLocale().toString(value.toDate(), QLocale::ShortFormat);
    case QMetaType::QDateTime:
        return QLocale().toString(value.toDateTime().date(), QLocale::ShortFormat);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return QString::number(value.toLongLong());
    default:
        return value.toString();
    }
}

QString header(const SessionState& session)
{
    const QString& code = session.OperationCode;
    if (code == QLatin1String("CF"))
        return QStringLiteral("VDC Nº: ") + QString::number(session.NextPreSaleNumber);
    const QString sale = QString::number(session.NextSaleNumber);
    if (code == QLatin1String("OR"))
        return QStringLiteral("OR Nº: ") + sale;
    if (code == QLatin1String("VL"))
        return QStringLiteral("VL Nº: ") + sale;
    if (code == QLatin1String("PD"))
        return QStringLiteral("PD Nº: ") + sale;
    if (code == QLatin1String("NF"))
        return QStringLiteral("PNF Nº: ") + sale;
    return {};
}

} // namespace

QString slipLogoPath(const QString& installFolder)
{
    return QDir(installFolder).filePath(QStringLiteral("Imagens/Lumi.bmp"));
}

void applySlipSettings(RDprint& RDprint1)
{
    RDprint1.TamanhoQteLinhas = 1;
    RDprint1.TamanhoQteColunas = 63;
    RDprint1.Impressora = PrinterLanguage::Epson;
    RDprint1.FonteTamanhoPadrao = RDprint::FontSize::S20cpp;
    RDprint1.UsaGerenciadorImpr = true;
    RDprint1.Acentuacao = RDprint::Accents::SemAcento;
    RDprint1.OpcoesPreview.Preview = false;
    RDprint1.OpcoesPreview.PaginaZebrada = false;
    RDprint1.OpcoesPreview.Remalina = false;
}

QList<TextPage::Item> slipContent(const SessionState& session, const SlipRecords& records)
{
    const bool cupom = session.OperationCode == QLatin1String("CF");
    QString line3 = header(session);
    if (!cupom)
        line3 += QStringLiteral(" | Nº Cliente: ")
            + columnText(read(records.vendasNumeroCli, "Vendas.NumeroCli"));
    const QVariant issued = cupom ? read(records.preVendasDataEmissao, "PreVendas.DataEmissao")
                                  : read(records.vendasDataEmissao, "Vendas.DataEmissao");
    return {
        { 3, 1, line3 },
        { 5, 1, QStringLiteral("Emissao: ") + columnText(issued) },
        { 7, 1, QStringLiteral("Vendedor: ") + session.SellerName },
        { 9, 1, QStringLiteral(".") },
    };
}

QString printFailureMessage(const QString& reason)
{
    QString text = QStringLiteral("Falha ao imprimir a operação!");
    if (!reason.isEmpty()) {
        text += QLatin1Char('\n') + reason;
        if (!reason.endsWith(QLatin1Char('.')))
            text += QLatin1Char('.');
    }
    return text + QStringLiteral("\nUse Reimprimir Pré-Venda quando a impressora estiver pronta.");
}

QString logoFailureMessage(const QString& reason)
{
    QString text = QStringLiteral("A operação foi impressa sem o logotipo.");
    if (!reason.isEmpty()) {
        text += QLatin1Char('\n') + reason;
        if (!reason.endsWith(QLatin1Char('.')))
            text += QLatin1Char('.');
    }
    return text;
}

namespace {

// The text slip; false (the failure shown) when it did not print.
bool printSlip(
    const SessionState& session, const SlipRecords& records, RDprint& RDprint1, Interaction& interaction)
{
    QString reason;
    try {
        RDprint1.Abrir();
        RDprint1.SetPrinterbyName(session.PrinterName);
        for (const TextPage::Item& item : slipContent(session, records))
            RDprint1.Imp(item.line, item.column, item.text);
        RDprint1.Fechar();
        // The error event only abandons the job; a slip it reported is still a slip not printed.
        if (!RDprint1.lastError().isEmpty())
            throw PrintFailure(RDprint1.lastError());
        qCInfo(lcPrint) << "slip sent to" << session.PrinterName << "for pre-sale"
                        << session.NextPreSaleNumber;
        return true;
    } catch (const PrintFailure& failure) {
        reason = failure.message();
    } catch (const std::exception& e) {
        // A dataset that cannot give its column: nothing the printer can help with, so the
        // user sees the plain failure; the log keeps what happened.
        qCWarning(lcPrint) << "slip not printed:" << e.what();
    } catch (...) {
    }
    qCWarning(lcPrint) << "slip not printed on" << session.PrinterName << "for pre-sale"
                       << session.NextPreSaleNumber << ":" << reason;
    // The operation is already recorded; the slip can be printed again from the pre-sale
    // search, so the failure stops here.
    if (RDprint1.isOpen())
        RDprint1.Abortar();
    interaction.message(printFailureMessage(reason));
    return false;
}

} // namespace

void ImprimirOperacao(const SessionState& session, const SlipRecords& records, PrintServices& services,
    Interaction& interaction, const QString& logoPath)
{
    applySlipSettings(services.RDprint1);
    if (!printSlip(session, records, services.RDprint1, interaction) || !QFileInfo(logoPath).isFile())
        return;
    // The slip is on paper by now: a logo that fails is said as such, never as a slip to print
    // again (a reprint would print the same slip twice and fail on the same logo).
    QString reason;
    try {
        services.Printer.printPicture(logoPath, 1, 40, 15, 3);
        return;
    } catch (const PrintFailure& failure) {
        reason = failure.message();
    } catch (const std::exception& e) {
        reason = QString::fromLocal8Bit(e.what());
    } catch (...) {
    }
    qCWarning(lcPrint) << "logo not printed on" << session.PrinterName << "for pre-sale"
                       << session.NextPreSaleNumber << ":" << reason;
    interaction.message(logoFailureMessage(reason));
}

void RDprint1Erro(RDprint& RDprint1, const QString& /*message*/)
{
    if (RDprint1.isOpen())
        RDprint1.Abortar();
}
