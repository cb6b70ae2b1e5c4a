// Shared main of the test executables: a QApplication on the offscreen platform, and a
// temporary folder of each test process's own (the program empties its private folder in there
// at every start, which must reach neither the user's copies nor a parallel test's).
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    const QTemporaryDir temporary;
    if (temporary.isValid())
        qputenv("TMPDIR", QFile::encodeName(temporary.path()));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
