#include <gtest/gtest.h>

#include <QCoreApplication>

// The engine uses Qt Core (files, settings, timers): create the application before any test.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("bs419-tests");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
