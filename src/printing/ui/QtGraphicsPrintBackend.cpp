#include "printing/ui/QtGraphicsPrintBackend.h"

#include "printing/BmpReader.h"
#include "printing/PrintFailure.h"
#include "printing/PrintQueues.h"

#include <QFontMetricsF>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <memory>

namespace {

// Qt silently swaps an unknown name for the default queue, so the name is checked first.
std::unique_ptr<QPrinter> printerFor(const QString& name)
{
    const QPrinterInfo info = QPrinterInfo::printerInfo(name);
    if (info.isNull())
        throw PrintFailure(PrintQueues::goneText(name));
    return std::make_unique<QPrinter>(info, QPrinter::HighResolution);
}

void begin(QPainter& painter, QPrinter& printer)
{
    if (!painter.begin(&printer))
        throw PrintFailure(
            QStringLiteral("Não foi possível iniciar o documento em ") + printer.printerName());
}

void end(QPainter& painter, QPrinter& printer)
{
    if (!painter.end())
        throw PrintFailure(
            QStringLiteral("Não foi possível concluir o documento em ") + printer.printerName());
}

} // namespace

void QtGraphicsPrintBackend::printTextPage(const QString& name, const TextPage& page)
{
    std::unique_ptr<QPrinter> printer = printerFor(name);
    printer->setDocName(page.title);
    printer->setCopyCount(std::max(1, page.copies));
    printer->setPageOrientation(page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer->setPageMargins(QMarginsF(page.marginLeft, page.marginTop, page.marginRight, page.marginBottom),
        QPageLayout::Millimeter);

    QPainter painter;
    begin(painter, *printer);

    // The text grid keeps the printer's pitch and line spacing in physical units, whatever
    // the device resolution.
    const double cell = printer->logicalDpiX() / double(std::max(1, page.charsPerInch));
    const double lineHeight = printer->logicalDpiY() / double(std::max(1, page.linesPerInch));
    const QRectF area = printer->pageLayout().paintRectPixels(printer->resolution());
    const QSizeF needed(page.columns * cell, std::max(1, page.lastLine()) * lineHeight);
    double scale = 1.0;
    if (page.shrinkToFit && !needed.isEmpty())
        scale = std::min({ 1.0, area.width() / needed.width(), area.height() / needed.height() });
    painter.scale(scale, scale);

    QFont font(page.fontFamily);
    font.setStyleHint(QFont::SansSerif);
    font.setBold(page.bold);
    font.setItalic(page.italic);
    // A line of text takes three quarters of the line pitch, leaving the rest as leading.
    font.setPointSizeF(72.0 / std::max(1, page.linesPerInch) * 0.75);
    painter.setFont(font);
    const QFontMetricsF metrics(font, printer.get());

    for (const TextPage::Item& item : page.items) {
        const double x = (item.column - 1) * cell;
        const double y = (item.line - 1) * lineHeight;
        const double room = std::max(0, page.columns - item.column + 1) * cell;
        const double width = metrics.horizontalAdvance(item.text);
        painter.save();
        painter.translate(x, y);
        // Narrowing a text that overruns the line keeps it on the slip instead of cut off.
        if (page.shrinkToFit && width > room && width > 0)
            painter.scale(room / width, 1.0);
        painter.drawText(QRectF(0, 0, std::max(width, room), lineHeight),
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, item.text);
        painter.restore();
    }
    end(painter, *printer);
}

void QtGraphicsPrintBackend::printPicture(
    const QString& name, const QString& imageFile, int left, int top, int right, int bottom)
{
    QImageReader reader(imageFile);
    // The size is in the header: a picture too large for a logo is refused before its pixels.
    if (const QSize size = reader.size(); qint64(size.width()) * size.height() > BmpReader::kMaxDots)
        throw PrintFailure(QStringLiteral("logotipo ") + imageFile + QStringLiteral(": ")
            + BmpReader::tooLargeText(size.width(), size.height()));
    QImage image = reader.read();
    if (image.isNull())
        throw PrintFailure(QStringLiteral("Imagem ilegível: ") + imageFile + QStringLiteral(" (")
            + reader.errorString() + QStringLiteral(")"));
    // The canvas draws into the rectangle as its edges lie; flipped edges flip the picture.
    image = image.mirrored(right < left, bottom < top);
    // Edges as on the Windows canvas: the right and bottom edges lie outside the picture.
    const QRectF target(
        std::min(left, right), std::min(top, bottom), std::abs(right - left), std::abs(bottom - top));

    std::unique_ptr<QPrinter> printer = printerFor(name);
    printer->setDocName(QStringLiteral("Orvalinte - logotipo"));
    printer->setColorMode(QPrinter::Color);
    QPainter painter;
    begin(painter, *printer);
    painter.drawImage(target, image);
    end(painter, *printer);
}
