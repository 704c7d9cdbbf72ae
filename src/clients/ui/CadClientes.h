#pragma once

#include "clients/CadClientesEntry.h"
#include "clients/CadClientesRecorder.h"
#include "widgets/ChromeDialog.h"

#include <QHash>
#include <array>

class Interaction;
class MaskEdit;
class QComboBox;
class QGridLayout;
class QLineEdit;
class QNetworkAccessManager;
class QPushButton;
class QTabWidget;
class QToolButton;
class Station;

// "Cadastro de Clientes": registers a client (or updates the one with the same CPF or
// CNPJ) with its invoice address, and adds billing and delivery addresses. Each
// "Gravar" writes the tab on view and, when it succeeds, empties the screen.
class TCadClientesForm1 : public ChromeDialog {
    Q_OBJECT
public:
    TCadClientesForm1(
        Station& station, Interaction& ui, QNetworkAccessManager& network, QWidget* parent = nullptr);

    // Where "today" comes from (registration date).
    void setToday(std::function<QDate()> today) { m_recorder.setToday(std::move(today)); }
    // The longest wait for the postal-code service; its own default when 0.
    void setCepTimeoutMs(int ms) { m_cepTimeoutMs = ms; }

    void FormCreate();
    void FormShow();
    void Reset();
    void MaskEdit2Change();
    void MaskEdit3Change();
    void MaskEdit5Change();
    void MaskEdit6Change();
    // The exit checks; false when the salesperson chose to go back to the field.
    bool MaskEdit2Exit();
    bool MaskEdit3Exit();
    bool Edit4Exit();
    bool MaskEdit5Exit();
    bool MaskEdit6Exit();
    void BitBtn1Click();
    void SpeedButton11Click();
    void SpeedButton12Click();
    void SpeedButton13Click();

    // What is typed, as the core takes it.
    CadClientesEntry entry() const;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The fields of one address tab; the ones a tab lacks stay null.
    struct AddressFields {
        QLineEdit* nome = nullptr;
        MaskEdit* cpf = nullptr;
        MaskEdit* cnpj = nullptr;
        QLineEdit* inscEstadual = nullptr;
        QLineEdit* uf = nullptr;
        QLineEdit* cep = nullptr;
        QLineEdit* endereco = nullptr;
        QLineEdit* numero = nullptr;
        QLineEdit* complemento = nullptr;
        QLineEdit* bairro = nullptr;
        QLineEdit* cidade = nullptr;
        QLineEdit* codMunicipio = nullptr;
        QLineEdit* ddd1 = nullptr;
        QLineEdit* fone1 = nullptr;
        QLineEdit* ramal1 = nullptr;
        QLineEdit* ddd2 = nullptr;
        QLineEdit* fone2 = nullptr;
        QLineEdit* ramal2 = nullptr;
        QLineEdit* dddFax = nullptr;
        QLineEdit* fax = nullptr;
        QLineEdit* ramalFax = nullptr;
    };

    // The address block every tab has, in entry order: the field, the entry's text of it,
    // its caption, its column (the invoice address's carries "_NF" too), a limit of its own
    // tighter than the column's (0: none) and its cell (line under the tab's first, column,
    // span).
    struct AddressCell {
        QLineEdit* AddressFields::*field;
        QString CadClientesAddress::*value;
        const char* caption;
        const char* dbColumn;
        int maxLength;
        int line;
        int column;
        int span;
    };
    static const std::array<AddressCell, 17> kAddressCells;
    // The tab's fields in entry order, the ones it lacks left out.
    static QList<QLineEdit*> tabFields(const AddressFields& f);

    QWidget* buildStrip(QWidget* parent);
    QWidget* buildIdentity(QWidget* parent);
    QWidget* buildAddressTab(CadClientesEntry::Tab tab, int firstEdit, QWidget* parent);
    QLineEdit* textField(const QString& name, int maxLength, QWidget* parent);
    // A label over its field, in a cell of the grid; the label names the field in messages.
    void place(QGridLayout* grid, int row, int column, int span, const QString& label, QWidget* field);
    void clearTab(CadClientesEntry::Tab tab);
    void focusOnFirstTab(QWidget* field);
    using ExitCheck = bool (TCadClientesForm1::*)();
    // The check that runs when the focus leaves `field`, or null.
    ExitCheck exitCheckOf(const QObject* field) const;
    // The exit checks run once the focus has settled on the next field.
    void afterExit(ExitCheck check);
    // "Gravar" takes no focus from the field being typed in: that field's exit check runs
    // before the write. False when the salesperson went back to the field.
    bool pendingExitCheck();
    // Every text the tab on view would write can be stored; otherwise says which cannot.
    bool storable();

    Station& m_station;
    Interaction& m_ui;
    QNetworkAccessManager& m_network;
    CadClientesRecorder m_recorder;
    int m_cepTimeoutMs = 0;
    bool m_checkingOnSave = false;
    QHash<const QWidget*, QString> m_captions;

    QComboBox* ComboBox4;
    MaskEdit* MaskEdit7;
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    MaskEdit* MaskEdit2;
    MaskEdit* MaskEdit3;
    QLineEdit* MaskEdit1;
    QComboBox* ComboBox1;
    QLineEdit* Edit3;
    QLineEdit* Edit69;
    QTabWidget* PageControl1;
    std::array<AddressFields, 3> m_tabs;
    QToolButton* SpeedButton11;
    QToolButton* SpeedButton12;
    QToolButton* SpeedButton13;
    QPushButton* BitBtn1;
};
