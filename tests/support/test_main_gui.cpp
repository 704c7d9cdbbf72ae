#include "app/StationApplication.h"

#include <clocale>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv(
        "QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    // The station's own application object, so that its guard is what tests run under.
    StationApplication app(argc, argv);
#ifdef Q_OS_WIN
    // Qt takes the user's regional settings into the C library on Unix only: the Windows run
    // gets the same decimal commas, so that no conversion can lean on the "C" locale there.
    std::setlocale(LC_ALL, "");
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
