#include "StartupProbe.h"

#include "AppWindow.h"
#include "HomeViewController.h"
#include "QuillpostAppDelegate.h"
#include "TwitterController.h"

#include <QApplication>
#include <QEvent>
#include <QTextStream>
#include <QTimer>

namespace {

void report(const char *what)
{
    QTextStream(stdout) << what << Qt::endl;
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
