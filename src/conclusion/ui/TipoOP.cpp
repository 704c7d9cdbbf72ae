/*
 * Builds a dialog of radio buttons, a check box and two push buttons, and turns what is picked
 * into an Interaction::OperationChoice. The button ids are the positions in itemTexts, so
 * itemIndex, setItemIndex and choice share one numbering. Each showing begins with nothing
 * selected, and the ways of closing differ in the selection they leave for choice to report.
 */
#include "conclusion/ui/TipoOP.h"

#include <QKeyEvent>

#include "widgets/Colors.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

QStringList TTipoOPForm1::itemTexts()
{
    // The order is part of the result: a text's place is its button's id and the number in
    // choice(), so "Pedido" is 2. Moving a text changes what callers receive.
    return { QStringLiteral("Orçamento"), QStringLiteral("Vale"), QStringLiteral("Pedido"),
        QStringLiteral("Nota Fiscal"), QStringLiteral("Cupom Fiscal"), QStringLiteral("Finaliza Operação") };
}

TTipoOPForm1::TTipoOPForm1(QWidget* parent)
    : ChromeDialog(QStringLiteral("Tipo da Operação"), QSize(400, 394), Drag::OnMove, parent)
{
    setObjectName(QStringLiteral("TipoOPForm1"));
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(16);

    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(12, 12, 12, 0);

    RadioGroup1 = new QGroupBox(body());
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    RadioGroup1->setFont(font);
    auto* grid = new QGridLayout(RadioGroup1);
    m_items = new QButtonGroup(this);
    const QStringList texts = itemTexts();
    // Rounded up, so an odd count makes the first column the longer one. Six texts give 3 rows,
    // and item 4 lands in row 4 % 3 = 1, column 4 / 3 = 1.
    const int rows = (int(texts.size()) + 1) / 2;
    for (int i = 0; i < int(texts.size()); ++i) {
        auto* button = new QRadioButton(texts[i], RadioGroup1);
        button->setObjectName(QStringLiteral("RadioGroup1_%1").arg(i));
        m_items->addButton(button, i);
        // Filled column by column, as a two-column radio group lays out its items.
        grid->addWidget(button, i % rows, i / rows);
    }
    layout->addWidget(RadioGroup1, 1);

    CheckBox1 = new QCheckBox(QStringLiteral("Trocar CFOP"), body());
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setFont(font);
    layout->addWidget(CheckBox1);

    auto* bottom = new QFrame(body());
    bottom->setObjectName(QStringLiteral("PanelBottom"));
    bottom->setFixedHeight(56);
    auto* bar = new QHBoxLayout(bottom);
    SpeedButton2 = new QPushButton(QStringLiteral("Cancelar"), bottom);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton1 = new QPushButton(QStringLiteral("OK"), bottom);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    for (QPushButton* b : { SpeedButton2, SpeedButton1 }) {
        b->setFixedSize(110, 36);
        b->setFont(font);
        // Push buttons in a QDialog are auto-default otherwise, and Enter could press one of them.
        b->setAutoDefault(false);
    }
    bar->addWidget(SpeedButton2);
    bar->addStretch(1);
    bar->addWidget(SpeedButton1);
    layout->addWidget(bottom);

    connect(SpeedButton1, &QPushButton::clicked, this, &TTipoOPForm1::SpeedButton1Click);
    connect(SpeedButton2, &QPushButton::clicked, this, &TTipoOPForm1::SpeedButton2Click);
}

int TTipoOPForm1::itemIndex() const { return m_items->checkedId(); }

void TTipoOPForm1::setItemIndex(int position)
{
    // A position without a button, such as -1 or 6, gives null here and falls through to clearing
    // the selection.
    if (QAbstractButton* b = m_items->button(position)) {
        b->setChecked(true);
        return;
    }
    // An exclusive group cannot uncheck its last button; let go of exclusivity for a moment.
    if (QAbstractButton* checked = m_items->checkedButton()) {
        m_items->setExclusive(false);
        checked->setChecked(false);
        m_items->setExclusive(true);
    }
}

Interaction::OperationChoice TTipoOPForm1::choice() const { return { itemIndex(), CheckBox1->isChecked() }; }

void TTipoOPForm1::showEvent(QShowEvent* event)
{
    ChromeDialog::showEvent(event);
    FormShow();
}

// Runs at each showing, so a kind set before the dialog is shown is lost. CheckBox1 is not touched
// and keeps its state from the last time.
void TTipoOPForm1::FormShow() { setItemIndex(-1); }

// Accepts with no kind selected as well; choice() then carries -1.
void TTipoOPForm1::SpeedButton1Click() { accept(); }

void TTipoOPForm1::SpeedButton2Click()
{
    // Cleared before reject(), so that whatever the closing sets off already reads -1.
    setItemIndex(-1);
    reject();
}

void TTipoOPForm1::keyPressEvent(QKeyEvent* event)
{
    // Caught ahead of the base class, because a plain reject() would leave the selection standing.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        SpeedButton2Click();
        return;
    }
    ChromeDialog::keyPressEvent(event);
}

void TTipoOPForm1::PanelCloseClick()
{
    // The selection stays as it is.
    reject();
}
