// Test entry point: a Qt application object and gtest. Widget tests get a QApplication, tests
// that paint (fonts, PDF) a QGuiApplication, the others a QCoreApplication.

#include <QCoreApplication>
#include <QtGlobal>

#include <gtest/gtest.h>

#if defined(TELVANTA_TEST_GUI)
#include <QApplication>
using TestApplication = QApplication;
#elif defined(TELVANTA_TEST_PAINTS)
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#else
using TestApplication = QCoreApplication;
#endif

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                    : qgetenv("QT_QPA_PLATFORM"));
    ::testing::InitGoogleTest(&argc, argv);
    TestApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
