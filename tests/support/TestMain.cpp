// Test main: every test program runs with a QApplication on the offscreen platform, so window
// tests need no display.
#include "ModalResponder.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // A modal window that a test has scripted no answer for fails that test instead of waiting.
    ScopedResponder unexpectedModals;
    return RUN_ALL_TESTS();
}
