#pragma once

#include "printing/PrinterLanguage.h"
#include "printing/TextPage.h"

#include <QString>
#include <QStringList>
#include <functional>

class ApplicationPrinter;
class GraphicsPrintBackend;
class PrintProgress;

// The text-mode slip printer (`RDprint1` of the shared services). A job is a page of texts
// placed by line and column; `Fechar` renders it in the language of its printer and hands
// it to that printer's queue: raw bytes for the text languages, a drawing through the
// graphics backend for Grafico. The settings are public fields, as the slip routine writes
// them before every slip; a new object holds the station's configuration.
class RDprint {
public:
    enum class FontSize { S05cpp, S10cpp, S12cpp, S17cpp, S20cpp };
    enum class LinesPerInch { Seis, Oito };
    enum class Accents { ComAcento, SemAcento };
    enum class Orientation { Retrato, Paisagem };
    struct PreviewOptions {
        // There is no preview window in this program: jobs always go to the queue, and these
        // are kept only so that the slip routine can state them.
        bool Preview = false;
        bool PaginaZebrada = false;
        bool Remalina = false;
    };
    struct Margins {
        int Superior = 5; // millimetres
        int Inferior = 5;
        int Esquerda = 5;
        int Direita = 5;
    };

    // `printer` is the application's printer object that a choice by name also switches;
    // `graphics` and `progress` may be null (no graphics jobs, no progress window).
    RDprint(ApplicationPrinter& printer, GraphicsPrintBackend* graphics, PrintProgress* progress);
    RDprint(const RDprint&) = delete;
    RDprint& operator=(const RDprint&) = delete;

    int TamanhoQteLinhas = 66;
    int TamanhoQteColunas = 80;
    PrinterLanguage Impressora = PrinterLanguage::Epson;
    FontSize FonteTamanhoPadrao = FontSize::S10cpp;
    bool UsaGerenciadorImpr = true; // always so here: every job goes through the system's queue
    Accents Acentuacao = Accents::ComAcento;
    PreviewOptions OpcoesPreview;

    LinesPerInch TamanhoQteLPP = LinesPerInch::Seis;
    int NumerodeCopias = 1;
    QString FonteEstiloPadrao; // empty, or any of "N" (bold) and "I" (italic)
    Orientation Orientacao = Orientation::Retrato;
    QString FonteGrafica = QStringLiteral("Tahoma");
    bool ReduzParaCaber = true;
    Margins Margens;
    bool MostrarProgresso = true;
    QStringList Mapeamento;
    // Errors of the component. While set, the component reports through it and carries on;
    // unset, the error is thrown as PrintFailure.
    std::function<void(const QString&)> OnErro;

    // Opens a new job on the current printer in the `Impressora` language (an unprinted job
    // still open is dropped).
    void Abrir();
    // Makes the first installed printer, in the system's order, whose upper-cased name
    // contains the upper-cased `name` the target of the job and of the application's printer
    // object, and takes its language from `Mapeamento`. False, changing nothing, when no
    // printer matches (an empty name matches none).
    bool SetPrinterbyName(const QString& name);
    // Places `texto` at line `linha`, column `coluna` (both from 1) of the open job.
    void Imp(int linha, int coluna, const QString& texto);
    // Renders the job and hands it to the queue; the job is closed whatever happens.
    void Fechar();
    // Discards the open job without printing it.
    void Abortar();

    bool isOpen() const { return m_open; }
    // What the component reported since the last `Abrir` (through OnErro or thrown); empty when
    // nothing went wrong. The error event only abandons the job, so this is how a caller learns
    // that the slip did not print.
    QString lastError() const { return m_error; }
    // The queue the open job goes to, and its language.
    QString jobPrinter() const { return m_target; }
    PrinterLanguage jobLanguage() const { return m_page.language; }
    // The page `Fechar` would hand over now, for the admin tool and tests.
    TextPage page() const { return m_page; }

private:
    void report(const QString& message);
    void send();

    ApplicationPrinter& m_printer;
    GraphicsPrintBackend* m_graphics;
    PrintProgress* m_progress;
    bool m_open = false;
    QString m_target;
    TextPage m_page;
    QString m_error;
};
