#include "app/WidgetInteraction.h"

#include "station/ErrorText.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>

WidgetInteraction::WidgetInteraction(QWidget* parent)
    : m_parent(parent)
{
}

QString WidgetInteraction::displayText(const QString& text)
{
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

void WidgetInteraction::message(const QString& text)
{
    hideProgress();
    QMessageBox::information(m_parent, QApplication::applicationName(), displayText(text));
}

void WidgetInteraction::error(const QString& text)
{
    hideProgress();
    QMessageBox box(QMessageBox::Critical, QApplication::applicationName(), displayText(withFullStop(text)),
        QMessageBox::Ok, m_parent);
    box.exec();
}

bool WidgetInteraction::confirm(const QString& text)
{
    hideProgress();
    QMessageBox box(QMessageBox::Question, QStringLiteral("Confirmação"), displayText(text),
        QMessageBox::Ok | QMessageBox::Cancel, m_parent);
    return box.exec() == QMessageBox::Ok;
}

QString WidgetInteraction::prompt(const QString& caption, const QString& label)
{
    hideProgress();
    bool ok = false;
    const QString answer = QInputDialog::getText(m_parent, caption, label, QLineEdit::Normal, QString(), &ok);
    return ok ? answer : QString();
}

void WidgetInteraction::login()
{
    if (loginDialog)
        loginDialog();
}

Interaction::OperationChoice WidgetInteraction::chooseOperation()
{
    return operationDialog ? operationDialog() : OperationChoice {};
}

void WidgetInteraction::searchClient()
{
    if (clientSearchDialog)
        clientSearchDialog();
}

void WidgetInteraction::registerClient()
{
    if (clientRegistrationDialog)
        clientRegistrationDialog();
}

void WidgetInteraction::hideProgress()
{
    // The progress banner stays on top: a box shown under it would hide its own text.
    if (progressDisplay)
        progressDisplay(0, 0);
}

void WidgetInteraction::processEvents() { QApplication::processEvents(); }

void WidgetInteraction::progress(int k, int n)
{
    if (progressDisplay)
        progressDisplay(k, n);
}
