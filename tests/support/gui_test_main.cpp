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
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return testsupport::exitStatusAfterTests(RUN_ALL_TESTS());
}
