#pragma once

#include <QByteArray>
#include <QString>

namespace TestEnvironment {

// Path of a fixture under tests/data.
QString dataPath(const QString &relative);
QByteArray readData(const QString &relative);

// Empties QUILLPOST_HOME so that a test starts as on a first run.
void resetHome();

// Points QUILLPOST_HOME at a folder of this run's own, named after the
// test cases it runs (CTest runs one case per process, in parallel), under
// QUILLPOST_TEST_HOMES or else beside the test executable. A QUILLPOST_HOME
// set from outside is kept. Called by the test mains, after Google Test has
// read its flags and before any test runs.
void choosePerTestHome();

// Runs the event loop until pred() holds or timeoutMs passes; returns pred().
template<typename Pred>
bool waitUntil(Pred pred, int timeoutMs = 5000);

void processEventsFor(int ms);

} // namespace TestEnvironment

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

template<typename Pred>
bool TestEnvironment::waitUntil(Pred pred, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!pred()) {
        if (deadline.hasExpired())
            return pred();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
    return true;
}
