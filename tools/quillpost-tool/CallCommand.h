#pragma once

#include <QStringList>

class QTextStream;

// quillpost-tool call OPERATION [name=value ...] [--config FILE]
//     [--client plain|oauth|composer] [--account NAME | --token-data DATA]
//     [--user NAME --password-env VAR]
// Runs one operation through the real client and prints its callbacks.
// Exit status: 0 when the request succeeded, 1 when it failed or sent
// nothing, 2 on bad usage.
class CallCommand
{
public:
    static int run(const QStringList &arguments, QTextStream &out, QTextStream &err);
    static QString usage();
};
