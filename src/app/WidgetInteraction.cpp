/*
 * Shows messages and questions as modal boxes and breaks off the running flow once stop() has been
 * called. Dialog calls other than error() pass through ask(), which throws FlowStopped if the flag
 * is set before or after the dialog. The application's own screens are reached through callbacks,
 * and an unset one is skipped.
 */
#include "app/WidgetInteraction.h"

#include "data/Log.h"
#include "station/ErrorText.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <type_traits>

WidgetInteraction::WidgetInteraction(QWidget* parent)
    : m_parent(parent)
{
}

QString WidgetInteraction::displayText(const QString& text)
{
    QString t = text;
    // The pair goes first: "a\r\nb" becomes one line break, while replacing the lone '\r' first
    // would leave two.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

void WidgetInteraction::stop() { m_stopped = true; }

void WidgetInteraction::throwIfStopped() const
{
    if (m_stopped)
        throw FlowStopped();
}

template <typename Ask> auto WidgetInteraction::ask(Ask&& dialog)
{
    // Checked twice because a modal dialog runs its own event loop, in which stop() can be called;
    // the answer is then dropped.
    throwIfStopped();
    if constexpr (std::is_void_v<decltype(dialog())>) {
        dialog();
        throwIfStopped();
    } else {
        auto answer = dialog();
        throwIfStopped();
        return answer;
    }
}

void WidgetInteraction::hideProgress()
{
    // The progress banner stays on top: a box shown under it would hide its own text.
    if (progressDisplay)
        progressDisplay(0, 0);
}

void WidgetInteraction::message(const QString& text)
{
    hideProgress();
    ask([&] { QMessageBox::information(m_parent, QApplication::applicationName(), displayText(text)); });
}

void WidgetInteraction::error(const QString& text)
{
    // Unlike the other boxes this one does not throw after a stop, so it can report an error while
    // the flow is unwinding.
    if (m_stopped) {
        // Nobody is there to read it: the program is ending.
        qCWarning(lcStartup, "%s", qUtf8Printable(text));
        return;
    }
    hideProgress();
    QMessageBox box(QMessageBox::Critical, QApplication::applicationName(), displayText(withFullStop(text)),
        QMessageBox::Ok, m_parent);
    box.exec();
}

bool WidgetInteraction::confirm(const QString& text)
{
    hideProgress();
    return ask([&] {
        QMessageBox box(QMessageBox::Question, QStringLiteral("Confirmação"), displayText(text),
            QMessageBox::Ok | QMessageBox::Cancel, m_parent);
        // Closing the box with Escape counts as Cancel and gives false.
        return box.exec() == QMessageBox::Ok;
    });
}

QString WidgetInteraction::prompt(const QString& caption, const QString& label)
{
    hideProgress();
    return ask([&] {
        bool ok = false;
        const QString answer
            = QInputDialog::getText(m_parent, caption, label, QLineEdit::Normal, QString(), &ok);
        // Cancelling and confirming an empty field both give an empty string, so callers cannot
        // tell them apart.
        return ok ? answer : QString();
    });
}

void WidgetInteraction::login()
{
    ask([&] {
        if (loginDialog)
            loginDialog();
    });
}

Interaction::OperationChoice WidgetInteraction::chooseOperation()
{
    return ask([&] { return operationDialog ? operationDialog() : OperationChoice {}; });
}

void WidgetInteraction::searchClient()
{
    ask([&] {
        if (clientSearchDialog)
            clientSearchDialog();
    });
}

void WidgetInteraction::registerClient()
{
    ask([&] {
        if (clientRegistrationDialog)
            clientRegistrationDialog();
    });
}

void WidgetInteraction::processEvents()
{
    QApplication::processEvents();
    // The events just handled may have called stop(), so a long loop that calls this ends here.
    throwIfStopped();
}

void WidgetInteraction::progress(int k, int n)
{
    if (progressDisplay)
        progressDisplay(k, n);
}
