// Test entry point: a Qt application object (widgets when linked with the UI library) and gtest.

#include <QCoreApplication>
#include <QtGlobal>

#include <gtest/gtest.h>

#ifdef TELVANTA_TEST_GUI
#include <QApplication>
#endif

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                      : qgetenv("QT_QPA_PLATFORM"));
    ::testing::InitGoogleTest(&argc, argv);
#ifdef TELVANTA_TEST_GUI
    QApplication app(argc, argv);
#else
    QCoreApplication app(argc, argv);
#endif
    return RUN_ALL_TESTS();
}
