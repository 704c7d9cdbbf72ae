#pragma once

#include "options/LoginCheck.h"
#include "widgets/ChromeDialog.h"

class Interaction;
class QLabel;
class QLineEdit;
class QPushButton;
class Station;

// The login dialog "Usuário". It empties the seller when shown and cannot be closed, by "X",
// Escape or the window system, until a login has succeeded; then SellerName holds the user
// name as typed.
class TUsuarioForm1 : public ChromeDialog {
    Q_OBJECT
public:
    TUsuarioForm1(Station& station, Interaction& ui, QWidget* parent = nullptr);
    ~TUsuarioForm1() override;

    // Opens a fresh login without waiting for it: not modal, so the main screen stays
    // usable; the dialog destroys itself when it closes. With a login already open, that one
    // comes forward instead.
    static TUsuarioForm1* openWithoutWaiting(Station& station, Interaction& ui, QWidget* parent);

    // Opens a fresh login and waits until it closes (a conclusion, the pre-sale search). A
    // login already open without waiting becomes the one waited for, so two never stack.
    static void openAndWait(Station& station, Interaction& ui, QWidget* parent);

    // The single open instance, or null.
    static TUsuarioForm1* instance() { return s_instance; }

    QLabel* Label1;
    QLineEdit* Edit1;
    QLabel* Label2;
    QLineEdit* Edit2;
    QPushButton* BitBtn1;

    void BitBtn1Click();

public Q_SLOTS:
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    bool FormCloseQuery();
    void FormClose();

    Station& m_station;
    Interaction& m_ui;
    LoginCheck m_check;
    static TUsuarioForm1* s_instance;
};
