#include "DemoScreenshots.h"

#include "AccountViewController.h"
#include "AppWindow.h"
#include "RootViewController.h"
#include "QuillpostAppDelegate.h"
#include "ViewController.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPixmap>
#include <QTextStream>
#include <QThread>

namespace {

void settle(int ms)
{
    ViewController::finishRunningAnimations();
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
}

} // namespace

DemoScreenshots::DemoScreenshots(QuillpostAppDelegate &delegate, const QString &directory, QObject *parent)
    : QObject(parent)
    , m_delegate(delegate)
    , m_directory(directory)
{
}

bool DemoScreenshots::capture(const QString &name)
{
    settle(300);
    const QString path = QDir(m_directory).filePath(name + QStringLiteral(".png"));
    const bool saved = m_delegate.window()->grab().save(path);
    QTextStream(stdout) << (saved ? "wrote " : "FAILED to write ") << path << Qt::endl;
    if (!saved)
        ++m_failures;
    return saved;
}

void DemoScreenshots::run()
{
    QDir().mkpath(m_directory);
    RootViewController *root = m_delegate.rootViewController();
    AccountViewController *entry = root->accountViewController();
    if (root->modalViewController() == entry) {
        // First start: the entry screen is up; add the demo account through it.
        entry->idTextField()->setText(QStringLiteral("alice"));
        entry->passwordTextField()->setText(QStringLiteral("wonderland"));
        capture(QStringLiteral("01-add-account"));
        entry->addAccountButtonPressed();
    }
    capture(QStringLiteral("02-accounts"));
    emit finished(m_failures == 0 ? 0 : 1);
}
