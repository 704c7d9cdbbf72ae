#include "app/MenuPrincipal.h"

#include "app/Colors.h"
#include "app/HoverPanel.h"
#include "app/Station.h"
#include "app/WidgetInteraction.h"

#include <QLabel>
#include <QVBoxLayout>

TMenuPrincipalForm1::TMenuPrincipalForm1(Station& station, WidgetInteraction& ui, QWidget* parent)
    : QWidget(parent)
    , m_station(station)
    , m_ui(ui)
{
    setObjectName(QStringLiteral("MenuPrincipalForm1"));
    setWindowTitle(QStringLiteral("Menu Principal"));
    auto* layout = new QVBoxLayout(this);
    auto* total = new QLabel(m_station.labels.total(), this);
    total->setObjectName(QStringLiteral("Label2"));
    layout->addWidget(total);
    connect(&m_station.labels, &MainLabels::totalChanged, total, &QLabel::setText);
    auto* concluir = new HoverPanel(QStringLiteral("Panel15"), QStringLiteral("          Concluir"), Colors::TitleBar,
                                    Colors::Hover, this);
    concluir->setFixedSize(221, 75);
    layout->addWidget(concluir, 0, Qt::AlignRight);
    connect(concluir, &HoverPanel::clicked, this, [this] {
        if (onConcluir)
            onConcluir();
    });
}

void TMenuPrincipalForm1::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TMenuPrincipalForm1::FormShow()
{
    m_startedOk = m_station.startLocalStore();
}
