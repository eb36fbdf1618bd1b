// quillpost-tool: developer commands around the service client.

#include "CallCommand.h"
#include "ParseReplyCommand.h"
#include "RenderTweetCommand.h"
#include "ShortenCommand.h"
#include "UploadPictureCommand.h"
#include "UploadProfileImageCommand.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char *argv[])
{
    // The application object comes first, because the commands run local event loops and timers.
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);

    // The program name is dropped and the first word taken as the command, so each command
    // receives only its own words.
    QStringList arguments = app.arguments().mid(1);
    const QString command = arguments.isEmpty() ? QString() : arguments.takeFirst();
    // Status 2 stays for a missing or unknown command, which prints every command's usage instead.
    int status = 2;
    if (command == QLatin1String("parse-reply")) {
        status = ParseReplyCommand::run(arguments, out, err);
    } else if (command == QLatin1String("call")) {
        status = CallCommand::run(arguments, out, err);
    } else if (command == QLatin1String("render-tweet")) {
        status = RenderTweetCommand::run(arguments, out, err);
    } else if (command == QLatin1String("upload-picture")) {
        status = UploadPictureCommand::run(arguments, out, err);
    } else if (command == QLatin1String("shorten")) {
        status = ShortenCommand::run(arguments, out, err);
    } else if (command == QLatin1String("upload-profile-image")) {
        status = UploadProfileImageCommand::run(arguments, out, err);
    } else {
        err << "usage:\n  " << ParseReplyCommand::usage() << "\n  " << CallCommand::usage() << "\n  "
            << UploadPictureCommand::usage() << "\n  " << ShortenCommand::usage() << "\n  "
            << UploadProfileImageCommand::usage() << "\n  " << RenderTweetCommand::usage() << '\n';
    }
    // Both streams are flushed before returning, so buffered text reaches the console before the
    // process exits.
    out.flush();
    err.flush();
    return status;
}
