/*
 * Checks the options, reads the password from the named environment variable and the picture from
 * disk, then has ORSTwitPicDispatcher send it and waits in a local event loop for uploadFinished
 * or a fallback timer. The host's answer is printed, followed by the media address extracted from
 * it.
 */
#include "UploadPictureCommand.h"

#include "AppConfig.h"
#include "ORSTwitPicDispatcher.h"
#include "ToolArguments.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <QTimer>

QString UploadPictureCommand::usage()
{
    return QStringLiteral("quillpost-tool upload-picture --endpoint URL --user NAME --password-env VAR\n"
                          "    --file PATH --message TEXT [--config FILE]");
}

int UploadPictureCommand::run(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    ToolArguments args;
    QString error;
    const QStringList options = {"endpoint", "user", "password-env", "file", "message", "config"};
    // --endpoint, --user, --password-env and --file are required, and no positional word is
    // allowed.
    if (!args.parse(arguments, options, &error) || !args.positional().isEmpty() || !args.has("endpoint")
        || !args.has("user") || !args.has("password-env") || !args.has("file")) {
        err << (error.isEmpty() ? QString() : error + QLatin1Char('\n')) << "usage: " << usage() << Qt::endl;
        return 2;
    }
    if (args.has("config"))
        AppConfig::setCurrent(AppConfig::load(args.value("config")));
    const QUrl endpoint(args.value("endpoint"));
    // An address without a host, such as a bare path, is rejected as bad usage.
    if (!endpoint.isValid() || endpoint.host().isEmpty()) {
        err << "not an address: " << args.value("endpoint") << Qt::endl;
        return 2;
    }
    // An unset variable yields an empty password here; it is not rejected.
    const QString password = qEnvironmentVariable(args.value("password-env").toLocal8Bit().constData());
    QFile file(args.value("file"));
    if (!file.open(QIODevice::ReadOnly)) {
        err << "cannot read " << file.fileName() << ": " << file.errorString() << Qt::endl;
        return 2;
    }
    const QByteArray picture = file.readAll();

    ORSTwitPicDispatcher dispatcher;
    dispatcher.setEndpoint(endpoint);
    QString answer;
    bool answered = false;
    QEventLoop loop;
    QObject::connect(&dispatcher, &ORSTwitPicDispatcher::uploadFinished, &loop, [&](const QString &text) {
        answer = text;
        answered = true;
        loop.quit();
    });
    const auto start = dispatcher.uploadData(
        picture, args.value("user"), password, QFileInfo(file.fileName()).fileName(), args.value("message"));
    // An insecure endpoint is refused before any wait, so the loop is never entered.
    if (start == ORSTwitPicDispatcher::Start::InsecureEndpoint) {
        err << "refused: the password would travel unencrypted to " << endpoint.host() << Qt::endl;
        return 1;
    }
    QTimer::singleShot(ORSTwitPicDispatcher::kTimeoutMs + 5000, &loop, &QEventLoop::quit);
    loop.exec();
    // answered stays false when the timer ends the loop, and a null answer text counts the same;
    // RemoveUserInfo keeps any user part of the address out of the message.
    if (!answered || answer.isNull()) {
        err << "no answer from " << endpoint.toDisplayString(QUrl::RemoveUserInfo) << Qt::endl;
        return 1;
    }
    out << answer;
    if (!answer.endsWith(QLatin1Char('\n')))
        out << '\n';
    const QString address = ORSTwitPicDispatcher::mediaURLFromAnswer(answer);
    out << "mediaurl: " << (address.isEmpty() ? QStringLiteral("(none)") : address) << Qt::endl;
    // The answer is printed in full either way, but the exit status is 1 when no media address was
    // found in it.
    return address.isEmpty() ? 1 : 0;
}
