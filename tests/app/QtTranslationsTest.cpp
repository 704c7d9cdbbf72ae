// Qt's own dialogs speak the station's language: the start-up printer choice and the
// standard buttons of message and input boxes.
#include "TestHome.h"

#include "app/QtTranslations.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QTranslator>
#include <gtest/gtest.h>

namespace {

// findChildren searches the whole widget tree, so buttons nested in a QDialogButtonBox are found
// too. The shortcut marks are dropped so that "&Cancelar" compares equal to "Cancelar".
QStringList buttonTexts(QWidget& dialog)
{
    QStringList texts;
    for (const QPushButton* b : dialog.findChildren<QPushButton*>())
        texts << b->text().remove(QLatin1Char('&'));
    return texts;
}

class QtTranslationsTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The application object outlives the tests, and so would a translator parented to it:
        // left in place, it could translate the next test's dialogs and hide a failed load.
        // findChildren returns a list of its own, so deleting the children inside the loop does
        // not disturb the iteration.
        for (QTranslator* t : qApp->findChildren<QTranslator*>()) {
            QCoreApplication::removeTranslator(t);
            delete t;
        }
    }
    TestHome home;
};

TEST_F(QtTranslationsTest, PrinterDialogAndStandardButtonsReadInPortuguese)
{
#ifdef Q_OS_WIN
    GTEST_SKIP() << "Windows shows its own printer dialog, in the system's language: no Qt widget to read "
                    "(the sale under Wine goes through it)";
#endif
    const QString loaded = installQtTranslations(*qApp, home.paths());
    ASSERT_FALSE(loaded.isEmpty()) << "qtbase_pt_BR.qm is missing: install qt6-translations-l10n";
    EXPECT_TRUE(loaded.startsWith(QLibraryInfo::path(QLibraryInfo::TranslationsPath))) << qPrintable(loaded);

    QPrintDialog printDialog;
    // open() returns at once, where exec() would wait for a user; the dialog is up while its texts
    // are read, and reject() closes it.
    printDialog.open();
    const QStringList print = buttonTexts(printDialog);
    for (const char* text : { "Imprimir", "Cancelar", "Propriedades", "Opções >>" })
        EXPECT_TRUE(print.contains(QString::fromUtf8(text))) << text << " in " << qPrintable(print.join('|'));
    // Compares whole entries: a button reading exactly "Print" would mean the English text stayed.
    EXPECT_FALSE(print.contains(QStringLiteral("Print"))) << qPrintable(print.join('|'));
    printDialog.reject();

    QMessageBox box(QMessageBox::Question, QStringLiteral("Confirmação"), QStringLiteral("?"),
        QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QStringLiteral("Cancelar"));
    QInputDialog input;
    // QInputDialog creates its buttons when it is shown, so it has to be opened before they can be
    // read.
    input.open();
    EXPECT_TRUE(buttonTexts(input).contains(QStringLiteral("Cancelar")))
        << qPrintable(buttonTexts(input).join('|'));
    input.reject();
}

TEST_F(QtTranslationsTest, TheInstallFoldersCopyComesFirst)
{
    const QString system
        = QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_pt_BR.qm");
    if (!QFile::exists(system))
        GTEST_SKIP() << "qtbase_pt_BR.qm is missing: install qt6-translations-l10n";
    // A Windows install ships the file beside the program.
    QDir(home.path()).mkpath(QStringLiteral("translations"));
    const QString shipped = home.path() + QStringLiteral("/translations/qtbase_pt_BR.qm");
    // copy() neither creates folders nor overwrites a file, hence the mkpath before it.
    ASSERT_TRUE(QFile::copy(system, shipped));
    // The same file name now exists in both folders, so the returned path tells which one was
    // preferred.
    EXPECT_EQ(installQtTranslations(*qApp, home.paths()), shipped);
    QMessageBox box(QMessageBox::Question, QStringLiteral("Confirmação"), QStringLiteral("?"),
        QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QStringLiteral("Cancelar"));
}

}
