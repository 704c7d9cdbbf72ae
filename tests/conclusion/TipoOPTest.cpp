// The operation-type dialog of the conclusion, driven as a person would.
#include "ModalDialog.h"

#include "conclusion/ui/TipoOP.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Each case opens a fresh dialog, acts on it while exec() blocks, and reads choice() once it has
// closed. A form on its own then has its layout checked.
TEST(TipoOP, OperationDialogChoices)
{
    struct Case {
        const char* name;
        int select; // -1 none
        bool tick;
        const char* button; // "OK", "Cancelar", "X", "Esc"
        // The index choice() must report, or -1 for none. "X" keeps what was selected, while
        // "Cancelar" and Esc drop it.
        int position;
    };
    const Case cases[] = {
        { "OK with Vale", 1, false, "OK", 1 },
        { "X keeps Pedido", 2, true, "X", 2 },
        { "Cancelar clears", 3, false, "Cancelar", -1 },
        { "OK without a choice", -1, false, "OK", -1 },
        { "Finaliza", 5, false, "OK", 5 },
        { "Esc backs out like Cancelar", 4, false, "Esc", -1 },
    };
    for (const Case& c : cases) {
        TTipoOPForm1 form;
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Tipo da Operação"));
        // Has to be set up before exec(), which does not return until the dialog closes. The
        // clicks inside are what close it.
        whenModalShown([&] {
            EXPECT_EQ(form.itemIndex(), -1);
            EXPECT_FALSE(form.CheckBox1->isChecked());
            // On the indicator: the rest of a wide button's cell does not take the click.
            auto onIndicator
                = [](QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(6, w->height() / 2)); };
            // Buttons are found by object name: select 5 looks for "RadioGroup1_5". With -1
            // nothing is clicked and the dialog closes without a choice.
            if (c.select >= 0)
                onIndicator(form.findChild<QRadioButton*>(QStringLiteral("RadioGroup1_%1").arg(c.select)));
            if (c.tick)
                onIndicator(form.CheckBox1);
            const QString button = QString::fromLatin1(c.button);
            if (button == QLatin1String("OK"))
                QTest::mouseClick(form.SpeedButton1, Qt::LeftButton);
            else if (button == QLatin1String("Cancelar"))
                QTest::mouseClick(form.SpeedButton2, Qt::LeftButton);
            else if (button == QLatin1String("Esc"))
                QTest::keyClick(
                    QApplication::focusWidget() ? QApplication::focusWidget() : &form, Qt::Key_Escape);
            else
                QTest::mouseClick(reinterpret_cast<QWidget*>(form.closePanel()), Qt::LeftButton);
        });
        form.exec();
        EXPECT_EQ(form.choice().position, c.position) << c.name;
        EXPECT_EQ(form.choice().changeCfop, c.tick) << c.name;
    }
    // Two columns, in order: Orçamento, Vale, Pedido down the first.
    TTipoOPForm1 form;
    const QStringList texts = TTipoOPForm1::itemTexts();
    ASSERT_EQ(texts.size(), 6);
    // The last of six texts has index 5, the one the "Finaliza" case selects.
    EXPECT_EQ(texts.last(), QStringLiteral("Finaliza Operação"));
    // Shown so that the layout gives the buttons their places; unlike exec(), show() returns at
    // once.
    form.show();
    auto* first = form.findChild<QRadioButton*>(QStringLiteral("RadioGroup1_0"));
    auto* fourth = form.findChild<QRadioButton*>(QStringLiteral("RadioGroup1_3"));
    auto* third = form.findChild<QRadioButton*>(QStringLiteral("RadioGroup1_2"));
    // Six items in columns of three: 0 and 3 share the top row, and 2 stands below 0 in the same
    // column.
    EXPECT_LT(first->x(), fourth->x());
    EXPECT_EQ(first->y(), fourth->y());
    EXPECT_GT(third->y(), first->y());
    EXPECT_EQ(third->x(), first->x());
}

}
