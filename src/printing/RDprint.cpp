/*
 * Collects the texts of one slip and sends them to a print queue as one job. `Abrir` starts an
 * empty page, `Imp` adds texts to it, and then `Fechar` sends it or `Abortar` drops it. Page
 * settings are read in `send`, so changes made after `Abrir` still count, while `Acentuacao` acts
 * on each text as it is placed. Failures meet in `report`, which calls `OnErro` or throws.
 */
#include "printing/RDprint.h"

#include "printing/ApplicationPrinter.h"
#include "printing/GraphicsPrintBackend.h"
#include "printing/PrintFailure.h"
#include "printing/PrintProgress.h"
#include "printing/PrintQueues.h"
#include "printing/PrinterLanguageTable.h"
#include "printing/RawSlipRenderer.h"
#include "printing/SemAcento.h"

namespace {

int charsPerInch(RDprint::FontSize size)
{
    switch (size) {
    case RDprint::FontSize::S05cpp:
        return 5;
    case RDprint::FontSize::S10cpp:
        return 10;
    case RDprint::FontSize::S12cpp:
        return 12;
    case RDprint::FontSize::S17cpp:
        return 17;
    case RDprint::FontSize::S20cpp:
        return 20;
    }
    return 10;
}

} // namespace

RDprint::RDprint(ApplicationPrinter& printer, GraphicsPrintBackend* graphics, PrintProgress* progress)
    : Mapeamento(PrinterLanguageTable::defaultLines())
    , m_printer(printer)
    , m_graphics(graphics)
    , m_progress(progress)
{
}

void RDprint::Abrir()
{
    m_page = TextPage();
    // Language and queue are fixed here: assigning `Impressora` later does not reach the open job,
    // but `SetPrinterbyName` does.
    m_page.language = Impressora;
    m_page.title = QStringLiteral("Orvalinte");
    m_target = m_printer.printerName();
    m_open = true;
    m_error.clear();
}

bool RDprint::SetPrinterbyName(const QString& name)
{
    const QString wanted = name.toUpper();
    if (wanted.isEmpty())
        return false;
    for (const QString& printer : PrintQueues::printerNames()) {
        if (!printer.toUpper().contains(wanted))
            continue;
        m_printer.setPrinterName(printer);
        Impressora
            = PrinterLanguageTable::onQueue(PrinterLanguageTable::languageFor(Mapeamento, printer), printer);
        // An open job moves to the new printer and keeps the texts already placed.
        if (m_open) {
            m_target = printer;
            m_page.language = Impressora;
        }
        return true;
    }
    return false;
}

void RDprint::Imp(int linha, int coluna, const QString& texto)
{
    if (!m_open) {
        report(QStringLiteral("Nenhum trabalho de impressão aberto"));
        return;
    }
    const QString text = Acentuacao == Accents::SemAcento ? SemAcento(texto) : texto;
    m_page.items.append({ std::max(1, linha), std::max(1, coluna), text });
}

void RDprint::Fechar()
{
    if (!m_open) {
        report(QStringLiteral("Nenhum trabalho de impressão aberto"));
        return;
    }
    QString error;
    try {
        send();
    } catch (const PrintFailure& failure) {
        error = failure.message();
    }
    // The job is closed before the error is reported, because `report` may throw or run a handler
    // that opens another job.
    m_open = false;
    if (!error.isEmpty())
        report(error);
}

void RDprint::Abortar()
{
    m_open = false;
    m_page.items.clear();
}

void RDprint::send()
{
    m_page.lines = TamanhoQteLinhas;
    m_page.columns = TamanhoQteColunas;
    m_page.charsPerInch = charsPerInch(FonteTamanhoPadrao);
    m_page.linesPerInch = TamanhoQteLPP == LinesPerInch::Oito ? 8 : 6;
    m_page.copies = std::max(1, NumerodeCopias);
    m_page.landscape = Orientacao == Orientation::Paisagem;
    m_page.fontFamily = FonteGrafica;
    m_page.bold = FonteEstiloPadrao.contains(QLatin1Char('N'), Qt::CaseInsensitive);
    m_page.italic = FonteEstiloPadrao.contains(QLatin1Char('I'), Qt::CaseInsensitive);
    m_page.shrinkToFit = ReduzParaCaber;
    m_page.marginTop = Margens.Superior;
    m_page.marginBottom = Margens.Inferior;
    m_page.marginLeft = Margens.Esquerda;
    m_page.marginRight = Margens.Direita;

    if (m_target.isEmpty())
        throw PrintFailure(PrintQueues::noPrinterReason());
    // Checked again because `Impressora` can be set to Grafico by hand. It must come before the
    // backend test, so that a raw queue still prints as Epson text when there is no graphics
    // backend.
    m_page.language = PrinterLanguageTable::onQueue(m_page.language, m_target);
    if (m_page.language == PrinterLanguage::Grafico && !m_graphics)
        throw PrintFailure(QStringLiteral("Impressão gráfica indisponível neste programa"));

    const PrintProgressShown shown(MostrarProgresso ? m_progress : nullptr, m_target);
    // Holds a reference to `shown`, which therefore has to live until the print call below
    // returns.
    const auto waiting = [&shown] { shown.waiting(); };
    if (m_page.language == PrinterLanguage::Grafico)
        PrintQueues::printThrough(
            m_target, [this] { m_graphics->printTextPage(m_target, m_page); }, waiting);
    else
        PrintQueues::printRaw(m_target, m_page.title, RawSlipRenderer::render(m_page), waiting);
}

void RDprint::report(const QString& message)
{
    // Stored before the throw, so `lastError` has the message in both cases.
    m_error = message;
    if (!OnErro)
        throw PrintFailure(message);
    OnErro(message);
}
