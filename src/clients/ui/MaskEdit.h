#pragma once

#include <QLineEdit>

// A masked entry field with fixed separators: CPF NNN.NNN.NNN-NN, CNPJ NN.NNN.NNN/NNNN-NN
// or a date dd/mm/yyyy. Unfilled positions show as "_". The CNPJ takes letters A-Z
// (turned to upper case) in its 12 base positions, for the alphanumeric CNPJ; the other
// positions take digits only.
class MaskEdit : public QLineEdit {
    Q_OBJECT
public:
    enum class Layout { Cpf, Cnpj, Date };

    explicit MaskEdit(Layout layout, QWidget* parent = nullptr);

    Layout layout() const { return m_layout; }
    // The text with its separators, unfilled positions as spaces ("  .   .   /    -  " when empty).
    QString maskedText() const;
    // Some position is filled.
    bool holdsDigit() const;

private:
    Layout m_layout;
};
