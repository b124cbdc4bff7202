#include "tests/support/SkippedExit.h"

#include <QApplication>
#include <QLocale>

#include <gtest/gtest.h>

// Fixes locale and scale so results do not depend on the machine the tests run on.
int main(int argc, char** argv)
{
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qputenv("QT_SCALE_FACTOR", "1");
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ::testing::InitGoogleTest(&argc, argv);
    // ctest lists the cases at build time, where there may be no display.
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    QApplication app(argc, argv);
    return testsupport::exitStatusAfterTests(RUN_ALL_TESTS());
}
