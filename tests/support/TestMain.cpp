// Test main: every test program runs with a QApplication on the offscreen platform, so window
// tests need no display.
#include "ModalResponder.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The local server's lock lives in the runtime folder: a folder of the test program's own keeps
    // the tests apart from a server the user (or another test program) is running.
    const QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // A modal window that a test has scripted no answer for fails that test instead of waiting.
    ScopedResponder unexpectedModals;
    return RUN_ALL_TESTS();
}
