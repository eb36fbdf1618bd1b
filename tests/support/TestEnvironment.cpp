/*
 * Shared support for the test executables. dataPath and readData find fixtures under
 * QUILLPOST_TEST_DATA or else the source tree. resetHome and choosePerTestHome manage the
 * QUILLPOST_HOME folder, the second only when nothing outside set it. processEventsFor runs the
 * event loop for a fixed time.
 */
#include "TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

namespace TestEnvironment {

QString dataPath(const QString &relative)
{
    QString base = qEnvironmentVariable("QUILLPOST_TEST_DATA");
    if (base.isEmpty())
        base = QStringLiteral(QUILLPOST_SOURCE_DIR "/tests/data");
    return base + QLatin1Char('/') + relative;
}

QByteArray readData(const QString &relative)
{
    QFile file(dataPath(relative));
    // A missing or unreadable file gives an empty array, the same as an empty file would.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void resetHome()
{
    const QString home = qEnvironmentVariable("QUILLPOST_HOME");
    // With QUILLPOST_HOME unset this does nothing, so no folder is removed except the one it
    // names.
    if (home.isEmpty())
        return;
    QDir(home).removeRecursively();
    QDir().mkpath(home);
}

void choosePerTestHome()
{
    if (qEnvironmentVariableIsSet("QUILLPOST_HOME"))
        return;
    QString base = qEnvironmentVariable("QUILLPOST_TEST_HOMES");
    if (base.isEmpty())
        base = QCoreApplication::applicationDirPath() + QStringLiteral("/test-homes");
    // The filter names the case CTest runs ("Suite.Case"); a run of the
    // whole executable gets "all".
    QString name = QString::fromStdString(GTEST_FLAG_GET(filter));
    // Example: the filter "HomeTimelineTest.First*" becomes the folder name
    // "HomeTimelineTest.First_"; letters, digits, '.', '-' and '_' are kept and anything else
    // becomes '_'.
    if (name.isEmpty() || name == QLatin1String("*"))
        name = QStringLiteral("all");
    for (QChar &c : name) {
        if (!c.isLetterOrNumber() && c != QLatin1Char('.') && c != QLatin1Char('-') && c != QLatin1Char('_'))
            c = QLatin1Char('_');
    }
    const QString home = base + QLatin1Char('/') + name;
    QDir().mkpath(home);
    qputenv("QUILLPOST_HOME", QFile::encodeName(home));
}

void processEventsFor(int ms)
{
    QElapsedTimer timer;
    timer.start();
    // The time is checked before each pass, so a zero or negative ms returns at once.
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
}

} // namespace TestEnvironment
