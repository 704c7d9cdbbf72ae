#pragma once

#include <QWidget>
#include <functional>

class Station;
class WidgetInteraction;

// The main sales screen.
class TMenuPrincipalForm1 : public QWidget
{
    Q_OBJECT
public:
    TMenuPrincipalForm1(Station& station, WidgetInteraction& ui, QWidget* parent = nullptr);

    // False when start-up must end (the local work file could not be used).
    bool startedOk() const { return m_startedOk; }

    // "Concluir" (Panel15Click): the conclusion, installed by main.
    std::function<void()> onConcluir;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();

    Station& m_station;
    WidgetInteraction& m_ui;
    bool m_shown = false;
    bool m_startedOk = true;
};
