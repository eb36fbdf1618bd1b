/*
 * Uploads one picture file as the account's profile image through ProfileImageUploader, waiting in
 * a local event loop for its finished signal or a fallback timer, and prints the reply's status
 * and message.
 */
#include "UploadProfileImageCommand.h"

#include "AppConfig.h"
#include "ProfileImageUploader.h"
#include "ToolArguments.h"

#include <QEventLoop>
#include <QFile>
#include <QTextStream>
#include <QTimer>

QString UploadProfileImageCommand::usage()
{
    return QStringLiteral(
        "quillpost-tool upload-profile-image --user NAME --password-env VAR --file PATH [--config FILE]");
}

int UploadProfileImageCommand::run(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    ToolArguments args;
    QString error;
    if (!args.parse(arguments, {"user", "password-env", "file", "config"}, &error) || !args.positional().isEmpty()
        || !args.has("user") || !args.has("password-env") || !args.has("file")) {
        err << (error.isEmpty() ? QString() : error + QLatin1Char('\n')) << "usage: " << usage() << Qt::endl;
        return 2;
    }
    if (args.has("config"))
        AppConfig::setCurrent(AppConfig::load(args.value("config")));
    // The local 8-bit bytes are kept in one variable so the same name serves both the presence
    // check and the read below.
    const QByteArray variable = args.value("password-env").toLocal8Bit();
    // Only presence is checked: a variable that is set but empty passes and sends an empty
    // password.
    if (!qEnvironmentVariableIsSet(variable.constData())) {
        err << "the variable " << args.value("password-env") << " holds no password" << Qt::endl;
        return 2;
    }
    QFile file(args.value("file"));
    if (!file.open(QIODevice::ReadOnly)) {
        err << "cannot read " << file.fileName() << ": " << file.errorString() << Qt::endl;
        return 2;
    }
    const QByteArray picture = file.readAll();

    ProfileImageUploader uploader;
    uploader.setCredentials(args.value("user"), qEnvironmentVariable(variable.constData()));
    ProfileImageUploader::Result result;
    bool done = false;
    QEventLoop loop;
    QObject::connect(&uploader, &ProfileImageUploader::finished, &loop, [&](const ProfileImageUploader::Result &r) {
        result = r;
        done = true;
        loop.quit();
    });
    uploader.uploadData(picture);
    // The timer gives the uploader five seconds beyond its own timeout; if it fires first, done
    // stays false and the exit status is 1.
    QTimer::singleShot(ProfileImageUploader::kTimeoutMs + 5000, &loop, &QEventLoop::quit);
    loop.exec();
    if (!done) {
        err << "no answer from " << ProfileImageUploader::uploadUrl().toString() << Qt::endl;
        return 1;
    }
    out << result.status << ' ' << result.statusMessage << Qt::endl;
    // The status line is printed even on failure; the exit status follows the result's
    // succeeded(), not the printed status.
    return result.succeeded() ? 0 : 1;
}
