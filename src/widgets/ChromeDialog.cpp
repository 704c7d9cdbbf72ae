/*
 * Builds a frameless dialog from a title bar over a body panel, and supplies what the missing
 * system frame would have given: closing, placing and dragging. The constructor lays out the parts
 * and installs the dialog as event filter on the title bar and its label. Each show fits the
 * dialog to the screen and centres it. Drags go to the window system first, with manual moving as
 * the fallback.
 */
#include "widgets/ChromeDialog.h"

#include "widgets/Colors.h"
#include "widgets/HoverPanel.h"
#include "widgets/WidgetLook.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

ChromeDialog::ChromeDialog(
    const QString& title, QSize clientSize, Drag drag, QWidget* parent, int titlePixelSize)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog)
    , m_designSize(clientSize)
    , m_drag(drag)
{
    setWindowTitle(title);
    // Modal only where the opener waits for it (exec()); a dialog shown without waiting,
    // as the options menu's login, leaves the main screen usable.
    fillBackground(this, Qt::black);
    setFixedSize(clientSize);

    auto* outer = new QVBoxLayout(this);
    // These margins leave the outermost pixel uncovered, which is where the black background
    // shows.
    outer->setContentsMargins(1, 1, 1, 1);
    outer->setSpacing(0);

    m_titleBar = new QFrame(this);
    m_titleBar->setObjectName(QStringLiteral("PanelBlue"));
    m_titleBar->setFixedHeight(38);
    fillBackground(m_titleBar, Colors::TitleBar);
    auto* bar = new QHBoxLayout(m_titleBar);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(0);
    m_title = new QLabel(QStringLiteral("   ") + title, m_titleBar);
    m_title->setObjectName(QStringLiteral("PanelBlueCaption"));
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(titlePixelSize);
    f.setBold(true);
    m_title->setFont(f);
    m_title->setStyleSheet(QStringLiteral("color: white;"));
    // The stretch gives the title all the spare width, which keeps the close panel at the right
    // edge.
    bar->addWidget(m_title, 1);
    m_close = new HoverPanel(
        QStringLiteral("PanelClose"), QStringLiteral("X"), Colors::TitleBar, Colors::CloseHover, m_titleBar);
    QFont cf(QStringLiteral("Tahoma"));
    cf.setPixelSize(19);
    cf.setBold(true);
    m_close->setFont(cf);
    m_close->setStyleSheet(QStringLiteral("color: white;"));
    m_close->setFixedWidth(50);
    bar->addWidget(m_close);
    outer->addWidget(m_titleBar);

    m_body = new QFrame(this);
    m_body->setObjectName(QStringLiteral("PanelBody"));
    fillBackground(m_body, Colors::Body);
    // The body takes the height left over: a dialog 400 high gives it 400 - 2 - 38 = 360.
    outer->addWidget(m_body, 1);

    connect(m_close, &HoverPanel::clicked, this, [this] {
        // Listeners hear the signal before the virtual handler runs, so they act while the dialog
        // is still open.
        Q_EMIT closePanelClicked();
        PanelCloseClick();
    });
    // The label covers most of the bar and gets the mouse events there, so both are watched. The
    // close panel is not, so pressing it starts no drag.
    m_titleBar->installEventFilter(this);
    m_title->installEventFilter(this);
}

void ChromeDialog::PanelCloseClick() { reject(); }

QSize ChromeDialog::fittedSize(QSize designSize, QSize available)
{
    // Each side is limited on its own: a 1024x768 design on 1920x700 available gives 1024x700. An
    // empty area leaves the design size.
    return available.isEmpty() ? designSize : designSize.boundedTo(available);
}

void ChromeDialog::centreOnScreen()
{
    QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // Fitting starts from the design size, not the current one, so a dialog shrunk on a small
    // screen grows back on a larger one.
    const QSize fitted = fittedSize(m_designSize, area.size());
    if (fitted != size())
        setFixedSize(fitted);
    // The area's origin counts when a panel takes a screen edge: with y = 40 and height 1040, a
    // dialog 600 high goes to 40 + 220 = 260.
    move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
}

void ChromeDialog::showEvent(QShowEvent* event)
{
    centreOnScreen();
    QDialog::showEvent(event);
}

bool ChromeDialog::eventFilter(QObject* watched, QEvent* event)
{
    // With Drag::None the events pass straight to the base class.
    if (m_drag != Drag::None && (watched == m_titleBar || watched == m_title)) {
        // Only the three mouse events are QMouseEvents: the title bar sees paints and hovers too.
        const auto mouse = [event] { return static_cast<const QMouseEvent*>(event); };
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (const QMouseEvent* me = mouse(); me->button() == Qt::LeftButton) {
                // Let the window system move the window, as the title bar of a normal window would.
                if (windowHandle() && windowHandle()->startSystemMove())
                    return true;
                // Reached only when the system move was not started. The offset is the pointer's
                // place within the window: pressed at (500, 320) with the window at (400, 300) it
                // is (100, 20), so a pointer at (530, 330) moves the window to (430, 310).
                m_dragging = true;
                m_dragOffset = me->globalPosition().toPoint() - frameGeometry().topLeft();
            }
            break;
        case QEvent::MouseMove:
            // Testing the held button as well stops the window following the pointer if the
            // release never arrived.
            if (m_dragging && (mouse()->buttons() & Qt::LeftButton))
                move(mouse()->globalPosition().toPoint() - m_dragOffset);
            break;
        case QEvent::MouseButtonRelease:
            m_dragging = false;
            break;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}
