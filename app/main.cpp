#include "DemoScreenshots.h"
#include "LoggingCategories.h"
#include "QuillpostAppDelegate.h"
#include "SingleInstance.h"
#include "StartupProbe.h"
#include "TimelineScreens.h"
#include "TwitterController.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>

int main(int argc, char **argv)
{
    // The web engine is loaded later, with the first sign-in page; it asks
    // for contexts shared from the start.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Quillpost"));
    QApplication::setApplicationName(QStringLiteral("Quillpost"));
    QApplication::setApplicationVersion(QStringLiteral(QUILLPOST_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QApplication::translate("main", "A micro-blogging client."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption screenshots(QStringLiteral("screenshots"),
        QApplication::translate("main", "Render the main screens into PNG files in <dir> and quit."),
        QStringLiteral("dir"));
    parser.addOption(screenshots);
    // Start-up measurements (bench/timelines/cold_start.sh).
    const QCommandLineOption firstPaintExit(QStringLiteral("first-paint-exit"),
        QApplication::translate("main", "Quit once the Home list has painted its first rows."));
    const QCommandLineOption emptyWindowExit(QStringLiteral("empty-window-exit"),
        QApplication::translate("main", "Show an empty window, quit once it has painted."));
    parser.addOption(firstPaintExit);
    parser.addOption(emptyWindowExit);
    // For developers, until the profile and list screens open these.
    const QCommandLineOption open(QStringLiteral("open"),
        QApplication::translate("main",
            "Open a screen of the open account: user:NAME, favorites:NAME, friends:NAME, followers:NAME, "
            "list:ID, search:QUERY, trends, public."),
        QStringLiteral("what"));
    parser.addOption(open);
    parser.addPositionalArgument(QStringLiteral("url"), QApplication::translate("main", "A quillpost: URL to open."));
    parser.process(app);

    if (parser.isSet(emptyWindowExit))
        return StartupProbe::runEmptyWindow();

    QUrl url;
    if (!parser.positionalArguments().isEmpty())
        url = QUrl::fromUserInput(parser.positionalArguments().constFirst());

    // A second start hands its URL to the running instance and ends.
    if (!parser.isSet(screenshots) && url.isValid() && SingleInstance::sendToRunningInstance(url))
        return 0;

    QuillpostAppDelegate delegate;
    SingleInstance instance;
    bool alone = true;
    if (!parser.isSet(screenshots)) {
        alone = instance.listen();
        QObject::connect(&instance, &SingleInstance::urlReceived, &delegate, &QuillpostAppDelegate::handleOpenURL);
    }
    // What a killed run left half-written goes, unless another instance is
    // writing beside us.
    if (alone)
        delegate.removeLeftOverCopies();
    // A first start with a URL records its tab before the shell is shown.
    if (url.isValid())
        delegate.handleOpenURL(url);
    QObject::connect(&app, &QApplication::aboutToQuit, &delegate, &QuillpostAppDelegate::applicationWillTerminate);
    delegate.applicationDidFinishLaunching();

    if (parser.isSet(firstPaintExit))
        StartupProbe::quitOnFirstListPaint(delegate);
    if (parser.isSet(open)) {
        const QString what = parser.value(open);
        QTimer::singleShot(0, &delegate, [&delegate, what] {
            if (!TimelineScreens::openFromArgument(delegate.twitterController(), what))
                qCWarning(lcShell) << "--open: nothing is called" << what;
        });
    }

    if (parser.isSet(screenshots)) {
        DemoScreenshots tour(delegate, parser.value(screenshots));
        QTimer::singleShot(0, &tour, &DemoScreenshots::run);
        QObject::connect(&tour, &DemoScreenshots::finished, &app, &QApplication::exit);
        return app.exec();
    }
    return app.exec();
}
