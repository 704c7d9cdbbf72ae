// The progress window while a call to the server waits long: it offers "Cancelar", alone
// taking input, and the click ends the wait.
#include "conclusion/ui/ConclusionProgressWindow.h"
#include "station/ServerCallWaiter.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace {

TEST(ConclusionProgressWindow, ALongWaitOffersCancelarWhichEndsIt)
{
    for (bool duringProgress : { false, true }) {
        SCOPED_TRACE(duringProgress ? "during a conclusion's progress" : "with no progress shown");
        QWidget main;
        main.show();
        ConclusionProgressWindow window(&main);
        if (duringProgress)
            window.progress(3, 100);
        std::atomic<bool> cancelled { false };
        ServerCallWaiter waiter([&] { cancelled = true; },
            { .show = [&](const std::function<void()>& cancel) { window.offerCancel(cancel); },
                .withdraw = [&] { window.withdrawCancel(); } },
            200);
        bool offered = false;
        Qt::WindowModality modality = Qt::NonModal;
        QString shown;
        QTimer::singleShot(600, &window, [&] {
            offered = window.isVisible() && window.cancelButton()->isVisible();
            modality = window.windowModality();
            shown = window.QLabel::text();
            QTest::mouseClick(window.cancelButton(), Qt::LeftButton);
        });
        waiter.run([&] {
            while (!cancelled)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        });
        EXPECT_TRUE(offered);
        EXPECT_EQ(modality, Qt::ApplicationModal) << "only the offer takes input";
        EXPECT_EQ(shown,
            duringProgress ? ConclusionProgressWindow::text(3, 100)
                           : ConclusionProgressWindow::waitingText());
        EXPECT_TRUE(cancelled);
        // Withdrawn: the window is back as it was.
        EXPECT_FALSE(window.cancelButton()->isVisible());
        EXPECT_EQ(window.isVisible(), duringProgress);
        EXPECT_EQ(window.windowModality(), Qt::NonModal);
    }
}

// A call that answers at once never lets a window event through, and its error reaches the
// caller.
TEST(ServerCallWaiterTest, AQuickCallHandlesNoEventAndPassesItsErrorOn)
{
    ServerCallWaiter waiter([] {}, {}, 200);
    bool timerRan = false;
    QTimer::singleShot(0, [&] { timerRan = true; });
    EXPECT_THROW(waiter.run([] { throw std::runtime_error("falhou"); }), std::runtime_error);
    waiter.run([] {});
    EXPECT_FALSE(timerRan);
}

}
