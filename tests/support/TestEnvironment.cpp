#include "TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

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
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void resetHome()
{
    const QString home = qEnvironmentVariable("QUILLPOST_HOME");
    if (home.isEmpty())
        return;
    QDir(home).removeRecursively();
    QDir().mkpath(home);
}

void processEventsFor(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
}

} // namespace TestEnvironment
