#include "conclusion/ui/ConclusionProgressWindow.h"

#include "widgets/Colors.h"

#include <QGuiApplication>
#include <QScreen>

ConclusionProgressWindow::ConclusionProgressWindow(QWidget* parent)
    : QLabel(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("ConclusionProgress"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAlignment(Qt::AlignCenter);
    setFixedSize(320, 60);
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(18);
    f.setBold(true);
    setFont(f);
    setStyleSheet(QStringLiteral("color: white; background-color: %1; border: 1px solid black;")
                      .arg(Colors::TitleBar.name()));
}

QString ConclusionProgressWindow::text(int k, int n)
{
    return QStringLiteral("Concluindo item %1 de %2").arg(k).arg(n);
}

void ConclusionProgressWindow::progress(int k, int n)
{
    if (n <= 0) {
        hide();
        return;
    }
    setText(text(k, n));
    if (!isVisible()) {
        QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
        if (screen)
            move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
        show();
    }
    repaint();
}
