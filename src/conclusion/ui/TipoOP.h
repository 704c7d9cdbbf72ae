#pragma once

#include "station/Interaction.h"
#include "widgets/ChromeDialog.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QPushButton;

// The operation-type dialog "Tipo da Operação": six kinds in two columns, "Trocar CFOP",
// "OK" and "Cancelar". "X" closes it keeping the selection, so a kind chosen before "X"
// counts as with "OK"; "Cancelar" clears the selection first. Esc is "Cancelar": a key
// meant to back out never concludes with the highlighted kind.
class TTipoOPForm1 : public ChromeDialog {
    Q_OBJECT
public:
    explicit TTipoOPForm1(QWidget* parent = nullptr);

    static QStringList itemTexts();

    // RadioGroup1's ItemIndex: the selected position, -1 for none.
    int itemIndex() const;
    void setItemIndex(int position);
    Interaction::OperationChoice choice() const;

    QGroupBox* RadioGroup1;
    QCheckBox* CheckBox1;
    QPushButton* SpeedButton1; // "OK"
    QPushButton* SpeedButton2; // "Cancelar"

    void SpeedButton1Click();
    void SpeedButton2Click();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void PanelCloseClick() override;

private:
    void FormShow();
    QButtonGroup* m_items;
};
