#pragma once

#include <QStringList>

class QTextStream;

// quillpost-tool upload-picture --endpoint URL --user NAME --password-env VAR
//     --file PATH --message TEXT [--config FILE]
// Sends one picture with the composers' uploader (the form the endpoint's
// host takes) and prints the host's answer and the <mediaurl> found in it.
// The password is read from the environment variable named, never from the
// command line. Exit status: 0 with an address, 1 without, 2 on bad usage.
class UploadPictureCommand
{
public:
    static int run(const QStringList &arguments, QTextStream &out, QTextStream &err);
    static QString usage();
};
