#pragma once

#include <QStringList>

class QTextStream;

// quillpost-tool upload-profile-image --user NAME --password-env VAR
//     --file PATH [--config FILE]
// Sends the picture in PATH as the account's new profile picture, with the
// uploader the profile screen uses, and prints the reply's status message.
// Exit status: 0 when the service took it, 1 when not, 2 on bad usage.
class UploadProfileImageCommand
{
public:
    static int run(const QStringList &arguments, QTextStream &out, QTextStream &err);
    static QString usage();
};
