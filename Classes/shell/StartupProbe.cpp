#include "StartupProbe.h"

#include "AppWindow.h"
#include "HomeViewController.h"
#include "QuillpostAppDelegate.h"
#include "TwitterController.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QTextStream>
#include <QTimer>

namespace {

// The process's peak resident memory so far (VmHWM), in KiB; 0 where the
// system does not tell.
qint64 peakResidentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').constFirst().toLongLong();
    }
    return 0;
}

// The marker the start-up measurement waits for, with the peak memory.
void report(const char *what)
{
    StartupProbe::markerReached();
    QTextStream(stdout) << what << " peak-rss-kib=" << peakResidentKiB() << Qt::endl;
}

// Quits after the first paint event of the watched widget.
class FirstPaintWatcher : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            // Quit once this paint has been delivered.
            QTimer::singleShot(0, qApp, [] {
                report("empty-window-painted");
                QCoreApplication::exit(0);
            });
        }
        return false;
    }
};

} // namespace

namespace StartupProbe {

void markerReached()
{
    // Nothing: a place an instruction counter can stop at
    // (valgrind --tool=callgrind --dump-before=StartupProbe::markerReached).
    static volatile int reached = 0;
    reached = reached + 1;
}

void quitOnFirstListPaint(QuillpostAppDelegate &delegate)
{
    QObject::connect(
        delegate.twitterController()->homeViewController(), &TimelineViewController::firstListPainted, qApp, [] {
            report("first-list-painted");
            QCoreApplication::exit(0);
        });
    QTimer::singleShot(60000, qApp, [] { QCoreApplication::exit(1); });
}

int runEmptyWindow()
{
    AppWindow window;
    FirstPaintWatcher watcher;
    window.installEventFilter(&watcher);
    window.show();
    QTimer::singleShot(60000, qApp, [] { QCoreApplication::exit(1); });
    return QApplication::exec();
}

} // namespace StartupProbe
