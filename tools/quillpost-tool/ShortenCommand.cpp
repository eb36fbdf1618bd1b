/*
 * Hands one URL to ORSTinyURLShortener and waits in a local event loop until its shortened signal
 * delivers a result or a fallback timer ends the wait, then prints the short address.
 */
#include "ShortenCommand.h"

#include "AppConfig.h"
#include "ORSTinyURLShortener.h"
#include "ToolArguments.h"

#include <QEventLoop>
#include <QTextStream>
#include <QTimer>

QString ShortenCommand::usage()
{
    return QStringLiteral("quillpost-tool shorten URL [--config FILE]");
}

int ShortenCommand::run(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    ToolArguments args;
    QString error;
    if (!args.parse(arguments, {"config"}, &error) || args.positional().size() != 1) {
        err << (error.isEmpty() ? QString() : error + QLatin1Char('\n')) << "usage: " << usage() << Qt::endl;
        return 2;
    }
    if (args.has("config"))
        AppConfig::setCurrent(AppConfig::load(args.value("config")));

    ORSTinyURLShortener shortener;
    QString shortURL;
    QEventLoop loop;
    // The lambda keeps the signal's second argument as the result and ignores the first.
    QObject::connect(&shortener, &ORSTinyURLShortener::shortened, &loop, [&](const QString &, const QString &result) {
        shortURL = result;
        loop.quit();
    });
    shortener.shortURLFromOriginalURL(args.positional().first());
    // The fallback fires five seconds after the shortener's own timeout, so the loop ends even if
    // shortened never arrives; shortURL then stays empty and the exit status is 1.
    QTimer::singleShot(ORSTinyURLShortener::kTimeoutMs + 5000, &loop, &QEventLoop::quit);
    loop.exec();
    if (shortURL.isEmpty()) {
        err << "no short address came back" << Qt::endl;
        return 1;
    }
    out << shortURL << Qt::endl;
    return 0;
}
